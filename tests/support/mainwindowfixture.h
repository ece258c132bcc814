#pragma once

#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"

#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QApplication>
#include <QTest>

#include <memory>

// The real main window as the main-window tests start it: a settings store of its own, every
// message, prompt and dialog scripted, the window shown and active. Taken down the other way
// round: the window first, then the scripts, which must have no answer left over.
class MainWindowFixture
{
public:
    MainWindowFixture() : m_frame(std::make_unique<MainWindow>()) {}
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    MainWindow& frame() { return *m_frame; }
    ScriptedMessages& messages() { return m_messages; }
    ScriptedPrompts& prompts() { return m_prompts; }
    ScriptedDialogs& dialogs() { return *m_dialogs; }

    // On screen and active; false when the window never showed.
    bool show()
    {
        m_frame->show();
        if (!QTest::qWaitForWindowExposed(m_frame.get()))
            return false;
        QApplication::setActiveWindow(m_frame.get());
        return true;
    }

    // Closes the window without a question about unsaved changes; every scripted answer must
    // have been taken by then.
    void close()
    {
        if (m_frame)
            m_frame->document().setModified(false);
        m_frame.reset();
        m_dialogs.reset();
        QCOMPARE(m_prompts.pendingAnswers(), 0);
        QCOMPARE(m_messages.pendingAnswers(), 0);
    }

private:
    TemporarySettings m_settings;
    ScriptedMessages m_messages;
    ScriptedPrompts m_prompts;
    std::unique_ptr<ScriptedDialogs> m_dialogs = std::make_unique<ScriptedDialogs>();
    std::unique_ptr<MainWindow> m_frame;
};
