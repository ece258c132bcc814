#include "frame/rightframe.h"

#include "forms/formmain.h"
#include "forms/formmisc.h"
#include "forms/formpass.h"
#include "forms/formreg.h"

#include <QStackedLayout>

CRightFrame::CRightFrame(QWidget* parent) : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The main form first, shown; the record forms wait hidden.
    m_formMain = new CFormMain(this);
    m_formPass = new CFormPass(this);
    m_formReg = new CFormReg(this);
    m_formMisc = new CFormMisc(this);
    for (QWidget* form : {static_cast<QWidget*>(m_formMain), static_cast<QWidget*>(m_formPass),
                          static_cast<QWidget*>(m_formReg), static_cast<QWidget*>(m_formMisc)})
        m_stack->addWidget(form);
    m_stack->setCurrentWidget(m_formMain);
    setFocusProxy(m_formMain);

    for (CRecordForm* form : {static_cast<CRecordForm*>(m_formPass), static_cast<CRecordForm*>(m_formReg),
                              static_cast<CRecordForm*>(m_formMisc)})
        connect(form, &CRecordForm::treeFocusRequested, this, &CRightFrame::treeFocusRequested);
}

CRightFrame::~CRightFrame() = default;

void CRightFrame::setSelectionSource(CHierarchyModel* model, QItemSelectionModel* selection)
{
    m_formPass->setSelectionSource(model, selection);
    m_formReg->setSelectionSource(model, selection);
    m_formMisc->setSelectionSource(model, selection);
}

void CRightFrame::LoadRecord(int formNumber)
{
    // A form that was never set up has no prompt edits to load into.
    if (!m_initialUpdateDone)
        OnInitialUpdate();
    switch (formNumber) {
    case FormPass:
        m_formPass->LoadRecord(false);
        break;
    case FormReg:
        m_formReg->LoadRecord();
        break;
    case FormMisc:
        m_formMisc->LoadRecord();
        break;
    default:
        break;
    }
}

void CRightFrame::ShowForm(int formNumber)
{
    QWidget* next = form(formNumber);
    if (!next || formNumber == m_formNumber)
        return;
    CRecordForm* previous = recordForm(m_formNumber);
    // The shown form takes the keyboard when the pane is entered.
    setFocusProxy(next);
    m_stack->setCurrentWidget(next);
    m_formNumber = formNumber;
    // A form out of sight holds no user names, passwords or notes.
    if (previous)
        previous->clearFields();
}

void CRightFrame::clearForms()
{
    m_formPass->clearFields();
    m_formReg->clearFields();
    m_formMisc->clearFields();
}

CRecordForm* CRightFrame::recordForm(int formNumber) const
{
    switch (formNumber) {
    case FormPass:
        return m_formPass;
    case FormReg:
        return m_formReg;
    case FormMisc:
        return m_formMisc;
    default:
        return nullptr;
    }
}

QWidget* CRightFrame::form(int formNumber) const
{
    switch (formNumber) {
    case FormMain:
        return m_formMain;
    case FormPass:
        return m_formPass;
    case FormReg:
        return m_formReg;
    case FormMisc:
        return m_formMisc;
    default:
        return nullptr;
    }
}

void CRightFrame::OnInitialUpdate()
{
    // A pane that is not on screen yet has no size of its own to give the card.
    const QSize client = isVisible() ? contentsRect().size() : QSize();
    m_formMain->OnInitialUpdate(client);
    m_formPass->OnInitialUpdate(client);
    m_formReg->OnInitialUpdate(client);
    m_formMisc->OnInitialUpdate(client);
    m_initialUpdateDone = true;
}
