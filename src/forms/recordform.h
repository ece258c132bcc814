#pragma once

#include "document/recordkind.h"
#include "forms/formbase.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class PromptEdit;
class HierarchyModel;
class QItemSelectionModel;
class QLineEdit;

// A form that shows one record: a title line with the record's name, data fields inside captioned
// group boxes, each field a prompt edit bound to one of the record's texts. Every change the user
// makes to a field is written into that text at once and marks the document modified, but only
// into the record the form was loaded from, while that record is still the selected item and the
// form is on show: a selection that moves under a field never receives its text.
class RecordForm : public FormBase
{
    Q_OBJECT

public:
    static constexpr const char* NoRecordTitle = "Invalid Entry";

    ~RecordForm() override;

    // The document's model, and the tree's selection whose current item is "the selected record".
    void setSelectionSource(HierarchyModel* model, QItemSelectionModel* selection);

    QLineEdit* titleLine() const { return m_titleLine; }
    QString title() const { return m_title; }
    int fieldCount() const { return int(m_fields.size()); }
    PromptEdit* field(int index) const;
    // The member that holds a field's text between loads.
    QString member(int index) const;
    // The record the last load showed; invalid after a load without one, after the record went and
    // after clearFields().
    QModelIndex loadedRecord() const { return m_record; }

    // Forgets the record shown: the title, the members and every field emptied, the fields' undo
    // histories with them, and the prompts shown. Nothing is written to the record.
    void clearFields();

signals:
    // The form is done with the keyboard focus: the tree takes it back.
    void treeFocusRequested();

protected:
    // Where a field stands; its caption, prompt and tip are the kind's.
    struct FieldDesign
    {
        const char* objectName;
        bool multiLine;
        QRect units;
        int recordText; // 1 to 3: text1, text2 or text3 of the record
    };

    // A form for the records of this kind.
    explicit RecordForm(qint32 kind, QWidget* parent = nullptr);

    const RecordKind& kind() const { return m_kind; }

    // The template: made in the order the focus should visit them.
    void addTitleLine(const QRect& units);
    // The group box captioned for one of the record's texts.
    void addGroupBox(int recordText, const QRect& units);
    int addField(const FieldDesign& design);
    // A tip for a control that is not a field, made with the fields' tips at set-up.
    void addToolTip(QWidget* control, const char* tip);

    void setUpOnce() override;

    HierarchyModel* model() const;
    // Takes the selected item, when it is a record, as the record this form shows and writes to;
    // otherwise an invalid index, and the form has no record.
    QModelIndex loadSelectedRecord();

    // The steps every load shares: reading the titles and texts (or "Invalid Entry" without a
    // record), showing them and passing the focus over the fields. Forms with their own steps use
    // the pieces.
    void loadAllTexts();
    void setNoRecord();
    void setTitleFrom(const QModelIndex& record);
    void setMember(int index, const QString& text);
    QString recordText(const QModelIndex& record, int index) const;
    // Members into the controls; the changes this causes are not edits.
    void showMembers();
    // The same as a load does it: every field set anew, which drops its undo history too, so no
    // undo step reaches back into the record shown before.
    void loadMembers();
    // Each field gains and loses the focus in turn, top to bottom; then the tree takes it.
    void passFocusOverFields();

    // Controls into members.
    void readControls();
    // Write-back of one field; the password form adds its own rule.
    virtual void fieldChanged(int index);
    void storeField(int index);

    // The shown record was renamed: the form loads it again.
    virtual void reloadRecord() = 0;
    // One of the shown record's texts changed elsewhere: the field that shows it follows. The
    // password form keeps a hidden password hidden.
    virtual void recordTextChanged(int recordText);

private:
    struct Field;

    QModelIndex selectedRecord() const;
    // The loaded record while edits may go to it, otherwise an invalid index.
    QModelIndex writableRecord() const;
    // Run when records go or the model is reset: a form whose record went keeps nothing of it.
    void forgetLostRecord();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    const RecordKind& m_kind;
    QPointer<HierarchyModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    QLineEdit* m_titleLine = nullptr;
    // The caption of the group box added last, which names the fields inside it.
    QString m_caption;
    QString m_title;
    QPersistentModelIndex m_record;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::pair<QPointer<QWidget>, QString>> m_toolTips;
    // Whether the fields hold a record's texts, which go with the record.
    bool m_holdsRecord = false;
    // Set while a field writes its text back: the change that comes back is the form's own.
    bool m_storing = false;
};
