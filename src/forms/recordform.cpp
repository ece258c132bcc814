#include "forms/recordform.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "forms/cardgroupbox.h"
#include "forms/formcolours.h"
#include "forms/greyedit.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

struct CRecordForm::Field
{
    FieldDesign design;
    QWidget* control = nullptr; // a child of the form
    std::unique_ptr<CGreyEdit> edit = std::make_unique<CGreyEdit>();
    QString member;
};

CRecordForm::CRecordForm(QWidget* parent) : CFormBase(parent) {}

CRecordForm::~CRecordForm() = default;

void CRecordForm::setSelectionSource(CHierarchyModel* model, QItemSelectionModel* selection)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_selection = selection;
    m_record = QPersistentModelIndex();
    if (!model)
        return;
    // The record's texts are dropped with the record: deleted, or the whole document emptied.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CRecordForm::forgetLostRecord);
    connect(model, &QAbstractItemModel::modelReset, this, &CRecordForm::forgetLostRecord);
}

CGreyEdit* CRecordForm::field(int index) const
{
    return m_fields.at(std::size_t(index))->edit.get();
}

QString CRecordForm::member(int index) const
{
    return m_fields.at(std::size_t(index))->member;
}

void CRecordForm::setMember(int index, const QString& text)
{
    m_fields.at(std::size_t(index))->member = text;
}

CHierarchyModel* CRecordForm::model() const
{
    return m_model;
}

void CRecordForm::addTitleLine(const QRect& units)
{
    m_titleLine = new QLineEdit(this);
    m_titleLine->setObjectName(QStringLiteral("title"));
    m_titleLine->setReadOnly(true);
    m_titleLine->setEnabled(false);
    m_titleLine->setFrame(false);
    m_titleLine->setAlignment(Qt::AlignHCenter);
    m_titleLine->setMaxLength(std::numeric_limits<int>::max());
    m_titleLine->setFocusPolicy(Qt::NoFocus);
    paintOnCard(m_titleLine);
    place(m_titleLine, units);
}

void CRecordForm::addGroupBox(const char* caption, const QRect& units)
{
    place(new CCardGroupBox(QString::fromLatin1(caption), this), units);
}

int CRecordForm::addField(const FieldDesign& design)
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
    place(field->control, design.units);

    const int index = int(m_fields.size());
    // Only the user's own changes arrive: what a load puts in the field is no edit.
    connect(field->edit.get(), &CGreyEdit::textChanged, this, [this, index] { fieldChanged(index); });
    // Entering the pane puts the keyboard in the first field.
    if (index == 0)
        setFocusProxy(field->control);
    m_fields.push_back(std::move(field));
    return index;
}

void CRecordForm::addToolTip(QWidget* control, const char* tip)
{
    m_toolTips.emplace_back(control, QString::fromLatin1(tip));
}

void CRecordForm::setUpOnce()
{
    for (const auto& field : m_fields) {
        field->edit->SetUpPrompt(QString::fromLatin1(field->design.objectName), this,
                                 QString::fromLatin1(field->design.prompt), FormColours::card());
        if (field->design.toolTip)
            field->control->setToolTip(QString::fromLatin1(field->design.toolTip));
    }
    for (const auto& [control, tip] : m_toolTips) {
        if (control)
            control->setToolTip(tip);
    }
}

QModelIndex CRecordForm::loadSelectedRecord()
{
    m_record = selectedRecord();
    m_holdsRecord = m_record.isValid();
    return m_record;
}

QModelIndex CRecordForm::writableRecord() const
{
    if (!m_record.isValid() || !m_model || !m_selection || isHidden())
        return {};
    if (m_selection->currentIndex() != m_record || !m_model->IsRecord(m_record))
        return {};
    return m_record;
}

void CRecordForm::forgetLostRecord()
{
    if (m_holdsRecord && !m_record.isValid())
        clearFields();
}

void CRecordForm::clearFields()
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

QModelIndex CRecordForm::selectedRecord() const
{
    if (!m_model || !m_selection)
        return {};
    const QModelIndex current = m_selection->currentIndex();
    if (current.model() != m_model || !m_model->IsRecord(current))
        return {};
    return current;
}

void CRecordForm::loadAllTexts()
{
    const QModelIndex record = loadSelectedRecord();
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

void CRecordForm::setNoRecord()
{
    m_record = QPersistentModelIndex();
    m_holdsRecord = false;
    m_title = QString::fromLatin1(NoRecordTitle);
    for (const auto& field : m_fields)
        field->member.clear();
}

void CRecordForm::setTitleFrom(const QModelIndex& record)
{
    m_title = Texts::decode(m_model->label(record));
}

QString CRecordForm::recordText(const QModelIndex& record, int index) const
{
    const CRecordData* data = m_model->recordData(record);
    if (!data)
        return {};
    switch (m_fields.at(std::size_t(index))->design.recordText) {
    case 1:
        return Texts::decode(data->text1);
    case 2:
        return Texts::decode(data->text2);
    case 3:
        return Texts::decode(data->text3);
    default:
        return {};
    }
}

void CRecordForm::showMembers()
{
    if (m_titleLine && m_titleLine->text() != m_title)
        m_titleLine->setText(m_title);
    for (const auto& field : m_fields) {
        if (field->edit->text() != field->member)
            field->edit->setText(field->member);
    }
}

void CRecordForm::loadMembers()
{
    if (m_titleLine)
        m_titleLine->setText(m_title);
    for (const auto& field : m_fields)
        field->edit->setText(field->member);
}

void CRecordForm::passFocusOverFields()
{
    for (const auto& field : m_fields)
        field->edit->passFocus();
    emit treeFocusRequested();
}

void CRecordForm::readControls()
{
    if (m_titleLine)
        m_title = m_titleLine->text();
    for (const auto& field : m_fields) {
        if (field->edit->isAttached())
            field->member = field->edit->text();
    }
}

void CRecordForm::fieldChanged(int index)
{
    readControls();
    storeField(index);
}

void CRecordForm::storeField(int index)
{
    const QModelIndex record = writableRecord();
    if (!record.isValid())
        return;
    const Field& field = *m_fields.at(std::size_t(index));
    m_model->setRecordText(record, field.design.recordText, Texts::encode(field.member));
}
