#pragma once

#include "document/recordkind.h"
#include "widgets/brandeddialog.h"

#include <QByteArray>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Create new folder": a folder name and one of the kinds of folder, a radio button each. OK refuses an empty
// name and keeps the dialog open. Making the dialog pauses the idle lock.
class NewFolderDialog : public BrandedDialog
{
    Q_OBJECT

public:
    explicit NewFolderDialog(QWidget* parent = nullptr);
    ~NewFolderDialog() override;

    // What OK read from the controls.
    QByteArray folderName() const { return m_folderName; }
    qint32 folderKind() const { return m_folderKind; }

    void accept() override;

private:
    QLineEdit* m_nameEdit;
    QButtonGroup* m_types;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QByteArray m_folderName;
    qint32 m_folderKind = KindPassword;
};
