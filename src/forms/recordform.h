#pragma once

#include "forms/formbase.h"

#include <QModelIndex>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CGreyEdit;
class CHierarchyModel;
class QItemSelectionModel;
class QLineEdit;

// A form that shows one record: a title line with the record's name, data fields inside captioned
// group boxes, each field a prompt edit bound to one of the record's texts. Every counted change
// of a field is written into that text at once and marks the document modified.
class CRecordForm : public CFormBase
{
    Q_OBJECT

public:
    static constexpr const char* NoRecordTitle = "Invalid Entry";

    ~CRecordForm() override;

    // The document's model, and the tree's selection whose current item is "the selected record".
    void setSelectionSource(CHierarchyModel* model, QItemSelectionModel* selection);

    QLineEdit* titleLine() const { return m_titleLine; }
    QString title() const { return m_title; }
    int fieldCount() const { return int(m_fields.size()); }
    CGreyEdit* field(int index) const;
    // The member that holds a field's text between loads.
    QString member(int index) const;

signals:
    // The form is done with the keyboard focus: the tree takes it back.
    void treeFocusRequested();

protected:
    struct FieldDesign
    {
        const char* objectName;
        bool multiLine;
        QRect units;
        const char* prompt;
        const char* toolTip; // null: none
        int recordText;      // 1 to 3: text1, text2 or text3 of the record
    };

    explicit CRecordForm(QWidget* parent = nullptr);

    // The template: made in the order the focus should visit them.
    void addTitleLine(const QRect& units);
    void addGroupBox(const char* caption, const QRect& units);
    int addField(const FieldDesign& design);
    // A tip for a control that is not a field, made with the fields' tips at set-up.
    void addToolTip(QWidget* control, const char* tip);

    void setUpOnce() override;

    CHierarchyModel* model() const;
    // The selected item when it is a record, otherwise an invalid index.
    QModelIndex selectedRecord() const;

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
    // Each field gains and loses the focus in turn, top to bottom; then the tree takes it.
    void passFocusOverFields();

    // Controls into members.
    void readControls();
    // Write-back of one field; the password form adds its own rule.
    virtual void fieldChanged(int index);
    void storeField(int index);

private:
    struct Field;

    QPointer<CHierarchyModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    QLineEdit* m_titleLine = nullptr;
    QString m_title;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::pair<QPointer<QWidget>, QString>> m_toolTips;
    bool m_showingMembers = false;
};
