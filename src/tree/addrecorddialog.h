#pragma once

#include "widgets/brandeddialog.h"

#include <QByteArray>
#include <QList>

class AutoCompleteCombo;
class HierarchyModel;
class QLineEdit;
class QPushButton;

// "Add new record": a folder, typed or picked from the sorted list of the document's folders with
// completion, and the new record's name. OK refuses an empty folder or record name and keeps the
// dialog open; the folder is looked up by the caller, since the box also takes names that match
// no folder.
class AddRecordDialog : public BrandedDialog
{
    Q_OBJECT

public:
    static constexpr const char* NoFolderMessage =
        "You need to create at least one folder before you can add records.";

    explicit AddRecordDialog(const HierarchyModel& model, QWidget* parent = nullptr);
    ~AddRecordDialog() override;

    // The dialog's opening: fills the list with the folders and pauses the idle lock. Without any
    // folder it says so and ends as cancelled; false then, and the dialog must not be shown.
    bool initDialog();
    // Opens the dialog, unless its opening already ended it.
    int exec() override;

    // What OK read. The folder name keeps the bytes of the listed folder it names exactly, so a
    // label read from a file in another encoding still finds its folder.
    QByteArray folderName() const { return m_folderName; }
    QByteArray recordName() const { return m_recordName; }

    void accept() override;

private:
    QByteArray folderBytes(const QString& text) const;

    const HierarchyModel& m_model;
    AutoCompleteCombo* m_folderCombo;
    QLineEdit* m_recordEdit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    // The folders' labels as stored.
    QList<QByteArray> m_folderLabels;
    QByteArray m_folderName;
    QByteArray m_recordName;
    bool m_initialised = false;
    bool m_endedOnOpening = false;
};
