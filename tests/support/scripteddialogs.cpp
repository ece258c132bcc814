/*
 * Each dialog reaching the runner is logged by class name, title and parent before the drive
 * function decides its result, so rejected dialogs are logged too.
 */
#include "scripteddialogs.h"

#include <QDialog>

ScriptedDialogs::ScriptedDialogs()
    : m_runner([this](QDialog& dialog) {
          m_shown << ShownDialog{QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(),
                                 dialog.parentWidget()};
          return m_drive ? m_drive(dialog) : int(QDialog::Rejected);
      })
{}

QStringList ScriptedDialogs::types() const
{
    QStringList result;
    for (const ShownDialog& dialog : m_shown)
        result << dialog.type;
    return result;
}

void ScriptedDialogs::showModally(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
}
