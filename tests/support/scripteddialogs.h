#pragma once

#include "widgets/modaldialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A modal dialog as it reached the runner.
struct ShownDialog
{
    QString type;
    QString title;
    QWidget* parent;
};

// Stands in for the modal loop of the program's dialogs while it lives: notes every dialog shown,
// hands it to the drive function of the test, and rejects it when there is none.
class ScriptedDialogs
{
public:
    using Drive = std::function<int(QDialog& dialog)>;

    ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void drive(Drive drive) { m_drive = std::move(drive); }
    // Puts the dialog on screen as exec() does, application modal, but leaves the loop to the
    // drive function: what the dialog opens meets the same modal state as in the program.
    static void showModally(QDialog& dialog);
    const QList<ShownDialog>& shown() const { return m_shown; }
    // The class names of the dialogs shown, in order.
    QStringList types() const;
    void clear() { m_shown.clear(); }

private:
    Drive m_drive;
    QList<ShownDialog> m_shown;
    ScopedModalRunner m_runner;
};
