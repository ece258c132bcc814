#pragma once

#include "help/helpfile.h"

#include <QTextBrowser>
#include <QWidget>

class QHelpEngine;
class QSplitter;
class QTabWidget;

// Shows the pages of a help file, the way a help viewer does: the Contents and the Index on the
// left, the page on the right. There is one such window at a time; it belongs to no other window,
// and no modal dialog keeps the user from it.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The window type that shows the page alone, without Contents and Index.
    static constexpr const char* ViewerWindowType = "viewer";

    // The help window showing this file, made or reused; none when the file can't be read as a
    // help file.
    static HelpWindow* forHelpFile(const QString& path);
    // The help window now open, if any.
    static HelpWindow* current();

    ~HelpWindow() override;

    QString helpFile() const { return m_helpFile; }
    // The namespace of the file's documentation, the host of its page addresses.
    QString helpNamespace() const { return m_namespace; }
    QHelpEngine* engine() const { return m_engine; }

    // Shows the topic and brings the window up: with the Contents for ShowContents, the Index
    // for ShowIndex, and alone for the "viewer" window type.
    void showTopic(const QString& topic, HelpFile::Command command);

    QUrl currentPage() const;
    bool navigationShown() const;
    // "Contents" or "Index": the navigation tab in front.
    QString currentNavigation() const;

protected:
    bool event(QEvent* event) override;

private:
    explicit HelpWindow(const QString& path);
    void joinModalWindow();
    bool setUp();
    void showPage(const QUrl& url);

    QString m_helpFile;
    QString m_namespace;
    // The views come first among the children, so they go before the engine whose models they show.
    QSplitter* m_splitter;
    QTabWidget* m_navigation;
    QHelpEngine* m_engine;
    QTextBrowser* m_browser;
};

// The page pane: reads pages, style sheets and pictures out of the help file; addresses outside
// it go to the web browser.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void follow(const QUrl& link);

    QHelpEngine* m_engine;
};
