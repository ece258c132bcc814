#pragma once

#include "widgets/brandeddialog.h"

#include <QByteArray>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Create new folder": a folder name and one of the three folder types. OK refuses an empty name
// and keeps the dialog open. Making the dialog pauses the idle lock.
class NewFolderDialog : public BrandedDialog
{
    Q_OBJECT

public:
    // The radio buttons, in order; a folder's kind is its type plus 1.
    enum FolderType { Passwords = 0, Registrations = 1, Miscellaneous = 2 };

    explicit NewFolderDialog(QWidget* parent = nullptr);
    ~NewFolderDialog() override;

    // What OK read from the controls.
    QByteArray folderName() const { return m_folderName; }
    int folderType() const { return m_folderType; }
    qint32 folderKind() const { return m_folderType + 1; }

    void accept() override;

private:
    QLineEdit* m_nameEdit;
    QButtonGroup* m_types;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QByteArray m_folderName;
    int m_folderType = Passwords;
};
