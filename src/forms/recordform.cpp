/*
 * Binds one record's texts to the form's prompt edits and keeps both in step. A load decodes each
 * text into the field's member and pushes the members into the edits. A user edit arrives through
 * fieldChanged, which reads the controls and writes that one member back, encoded, with setData.
 * Changes made elsewhere arrive as dataChanged, and m_storing keeps the form's own writes from
 * echoing back. Group boxes and fields must be added before setUpOnce, and setSelectionSource must
 * run before a load can find a record.
 */
#include "forms/recordform.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "forms/cardgroupbox.h"
#include "forms/formcolours.h"
#include "forms/promptedit.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

// Each field owns its prompt edit, which is attached in setUpOnce; the control is parented to the
// form, which deletes it.
struct RecordForm::Field
{
    FieldDesign design;
    QWidget* control = nullptr; // a child of the form
    std::unique_ptr<PromptEdit> edit = std::make_unique<PromptEdit>();
    QString member;
};

RecordForm::RecordForm(qint32 kind, QWidget* parent) : FormBase(parent), m_kind(RecordKinds::of(kind)) {}

RecordForm::~RecordForm() = default;

void RecordForm::setSelectionSource(HierarchyModel* model, QItemSelectionModel* selection)
{
    // Drops every connection from the old model so it no longer drives this form; the record index
    // belonged to that model and is reset too.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_selection = selection;
    m_record = QPersistentModelIndex();
    if (!model)
        return;
    // The record's texts are dropped with the record: deleted, or the whole document emptied.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RecordForm::forgetLostRecord);
    connect(model, &QAbstractItemModel::modelReset, this, &RecordForm::forgetLostRecord);
    connect(model, &QAbstractItemModel::dataChanged, this, &RecordForm::onDataChanged);
}

void RecordForm::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles)
{
    // Skips the form's own write-back and any change whose rows miss the record: with topLeft row
    // 2 and bottomRight row 5 under the record's parent, a record at row 4 is handled and one at
    // row 6 is not.
    if (m_storing || !m_record.isValid() || m_record.parent() != topLeft.parent() ||
        m_record.row() < topLeft.row() || m_record.row() > bottomRight.row())
        return;
    // Only the record on show follows: one whose selection is moving away is left to the tree.
    if (!writableRecord().isValid())
        return;
    // An empty roles list means every role may have changed, so it counts as each of them.
    const auto has = [&roles](int role) { return roles.isEmpty() || roles.contains(role); };
    // A rename reloads the whole record, which rereads every text, so the text loop is skipped.
    if (has(HierarchyModel::LabelRole)) {
        reloadRecord();
        return;
    }
    for (int number = 1; number <= RecordTextCount; ++number) {
        if (has(HierarchyModel::textRole(number)))
            recordTextChanged(number);
    }
}

// Only the fields bound to that text whose decoded value differs from their member are updated and
// shown.
void RecordForm::recordTextChanged(int recordText)
{
    bool changed = false;
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields[std::size_t(i)]->design.recordText != recordText)
            continue;
        const QString text = this->recordText(m_record, i);
        if (text != member(i)) {
            setMember(i, text);
            changed = true;
        }
    }
    if (changed)
        showMembers();
}

PromptEdit* RecordForm::field(int index) const
{
    return m_fields.at(std::size_t(index))->edit.get();
}

QString RecordForm::member(int index) const
{
    return m_fields.at(std::size_t(index))->member;
}

void RecordForm::setMember(int index, const QString& text)
{
    m_fields.at(std::size_t(index))->member = text;
}

HierarchyModel* RecordForm::model() const
{
    return m_model;
}

// Disabled, read-only and unable to take focus, the line only displays the name; the raised
// maximum length keeps a long name from being cut.
void RecordForm::addTitleLine(const QRect& units)
{
    m_titleLine = new QLineEdit(this);
    m_titleLine->setObjectName(QStringLiteral("title"));
    m_titleLine->setAccessibleName(QStringLiteral("Record name"));
    m_titleLine->setReadOnly(true);
    m_titleLine->setEnabled(false);
    m_titleLine->setFrame(false);
    m_titleLine->setAlignment(Qt::AlignHCenter);
    m_titleLine->setMaxLength(std::numeric_limits<int>::max());
    m_titleLine->setFocusPolicy(Qt::NoFocus);
    paintOnCard(m_titleLine);
    place(m_titleLine, units);
}

// The caption is kept for the fields added next, so each group box must come before its fields.
void RecordForm::addGroupBox(int recordText, const QRect& units)
{
    m_caption = m_kind.text(recordText).caption;
    place(new CardGroupBox(m_caption, this), units);
}

int RecordForm::addField(const FieldDesign& design)
{
    auto field = std::make_unique<Field>();
    field->design = design;
    if (design.multiLine) {
        auto* edit = new QPlainTextEdit(this);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Enter starts a new line; Tab moves on to the next control.
        edit->setTabChangesFocus(true);
        field->control = edit;
    } else {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(std::numeric_limits<int>::max());
        field->control = edit;
    }
    field->control->setObjectName(QString::fromLatin1(design.objectName));
    // The caption drawn around the field is what a screen reader says for it.
    field->control->setAccessibleName(m_caption);
    place(field->control, design.units);

    // The index is the field's place in m_fields, so the first field gets 0; the lambda keeps that
    // number for the field's write-back.
    const int index = int(m_fields.size());
    // Only the user's own changes arrive: what a load puts in the field is no edit.
    connect(field->edit.get(), &PromptEdit::textChanged, this, [this, index] { fieldChanged(index); });
    // Entering the pane puts the keyboard in the first field.
    if (index == 0)
        setFocusProxy(field->control);
    m_fields.push_back(std::move(field));
    return index;
}

void RecordForm::addToolTip(QWidget* control, const char* tip)
{
    m_toolTips.emplace_back(control, QString::fromLatin1(tip));
}

// Attaches each prompt edit by the object name addField gave its control, so every addField must
// come first.
void RecordForm::setUpOnce()
{
    for (const auto& field : m_fields) {
        const RecordText& text = m_kind.text(field->design.recordText);
        field->edit->setUpPrompt(QString::fromLatin1(field->design.objectName), this, text.prompt,
                                 FormColours::card());
        if (!text.toolTip.isEmpty())
            field->control->setToolTip(text.toolTip);
    }
    for (const auto& [control, tip] : m_toolTips) {
        if (control)
            control->setToolTip(tip);
    }
}

QModelIndex RecordForm::loadSelectedRecord()
{
    m_record = selectedRecord();
    // m_holdsRecord lets forgetLostRecord tell a record that vanished from a form that never had
    // one.
    m_holdsRecord = m_record.isValid();
    return m_record;
}

QModelIndex RecordForm::writableRecord() const
{
    // Edits go to the loaded record only while it is still the tree's current item and still a
    // record, and while the form is not hidden.
    if (!m_record.isValid() || !m_model || !m_selection || isHidden())
        return {};
    if (m_selection->currentIndex() != m_record || !m_model->isRecord(m_record))
        return {};
    return m_record;
}

void RecordForm::forgetLostRecord()
{
    // The persistent index turns invalid only when its own row goes or the model resets; removing
    // another record leaves the fields alone.
    if (m_holdsRecord && !m_record.isValid())
        clearFields();
}

void RecordForm::clearFields()
{
    m_record = QPersistentModelIndex();
    m_holdsRecord = false;
    m_title.clear();
    if (m_titleLine)
        m_titleLine->clear();
    for (const auto& field : m_fields) {
        field->member.clear();
        field->edit->clear();
    }
}

QModelIndex RecordForm::selectedRecord() const
{
    if (!m_model || !m_selection)
        return {};
    const QModelIndex current = m_selection->currentIndex();
    // An index from another model, or a current item that is not a record, gives no record.
    if (current.model() != m_model || !m_model->isRecord(current))
        return {};
    return current;
}

void RecordForm::loadAllTexts()
{
    const QModelIndex record = loadSelectedRecord();
    // Without a record the title reads NoRecordTitle, the fields are emptied and the focus is not
    // passed over them.
    if (!record.isValid()) {
        setNoRecord();
        loadMembers();
        return;
    }
    setTitleFrom(record);
    for (int i = 0; i < fieldCount(); ++i)
        setMember(i, recordText(record, i));
    loadMembers();
    passFocusOverFields();
}

void RecordForm::setNoRecord()
{
    m_record = QPersistentModelIndex();
    m_holdsRecord = false;
    m_title = QString::fromLatin1(NoRecordTitle);
    for (const auto& field : m_fields)
        field->member.clear();
}

void RecordForm::setTitleFrom(const QModelIndex& record)
{
    m_title = Texts::decode(m_model->label(record));
}

QString RecordForm::recordText(const QModelIndex& record, int index) const
{
    const RecordData* data = m_model->recordData(record);
    return data ? Texts::decode(data->text(m_fields.at(std::size_t(index))->design.recordText)) : QString();
}

void RecordForm::showMembers()
{
    // Unlike loadMembers, this sets only the controls whose text differs from their member.
    if (m_titleLine && m_titleLine->text() != m_title)
        m_titleLine->setText(m_title);
    for (const auto& field : m_fields) {
        if (field->edit->text() != field->member)
            field->edit->setText(field->member);
    }
}

void RecordForm::loadMembers()
{
    if (m_titleLine)
        m_titleLine->setText(m_title);
    for (const auto& field : m_fields)
        field->edit->setText(field->member);
}

void RecordForm::passFocusOverFields()
{
    for (const auto& field : m_fields)
        field->edit->passFocus();
    emit treeFocusRequested();
}

void RecordForm::readControls()
{
    if (m_titleLine)
        m_title = m_titleLine->text();
    for (const auto& field : m_fields) {
        // A field whose edit never attached keeps its member rather than taking an empty text.
        if (field->edit->isAttached())
            field->member = field->edit->text();
    }
}

void RecordForm::fieldChanged(int index)
{
    // Every member is refreshed first; only the changed field is written.
    readControls();
    storeField(index);
}

void RecordForm::storeField(int index)
{
    const QModelIndex record = writableRecord();
    if (!record.isValid())
        return;
    const Field& field = *m_fields.at(std::size_t(index));
    // A dataChanged emitted during setData finds this set and is ignored, so the form does not
    // reload its own write.
    m_storing = true;
    m_model->setData(record, Texts::encode(field.member), HierarchyModel::textRole(field.design.recordText));
    m_storing = false;
}
