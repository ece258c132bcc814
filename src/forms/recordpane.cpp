#include "forms/recordpane.h"

#include "forms/logoform.h"
#include "forms/miscellaneousform.h"
#include "forms/passwordform.h"
#include "forms/registrationform.h"

#include <QStackedLayout>

RecordPane::RecordPane(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Record"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The main form first, shown; the record forms wait hidden.
    m_logoForm = new LogoForm(this);
    m_passwordForm = new PasswordForm(this);
    m_registrationForm = new RegistrationForm(this);
    m_miscellaneousForm = new MiscellaneousForm(this);
    for (QWidget* form :
         {static_cast<QWidget*>(m_logoForm), static_cast<QWidget*>(m_passwordForm),
          static_cast<QWidget*>(m_registrationForm), static_cast<QWidget*>(m_miscellaneousForm)})
        m_stack->addWidget(form);
    m_stack->setCurrentWidget(m_logoForm);
    setFocusProxy(m_logoForm);

    for (RecordForm* form :
         {static_cast<RecordForm*>(m_passwordForm), static_cast<RecordForm*>(m_registrationForm),
          static_cast<RecordForm*>(m_miscellaneousForm)})
        connect(form, &RecordForm::treeFocusRequested, this, &RecordPane::treeFocusRequested);
}

RecordPane::~RecordPane() = default;

void RecordPane::setSelectionSource(HierarchyModel* model, QItemSelectionModel* selection)
{
    m_passwordForm->setSelectionSource(model, selection);
    m_registrationForm->setSelectionSource(model, selection);
    m_miscellaneousForm->setSelectionSource(model, selection);
}

void RecordPane::loadRecord(int formNumber)
{
    // A form that was never set up has no prompt edits to load into.
    if (!m_initialUpdateDone)
        prepareForDocument();
    switch (formNumber) {
    case FormPass:
        m_passwordForm->loadRecord(false);
        break;
    case FormReg:
        m_registrationForm->loadRecord();
        break;
    case FormMisc:
        m_miscellaneousForm->loadRecord();
        break;
    default:
        break;
    }
}

void RecordPane::showForm(int formNumber)
{
    QWidget* next = form(formNumber);
    if (!next || formNumber == m_formNumber)
        return;
    RecordForm* previous = recordForm(m_formNumber);
    // The shown form takes the keyboard when the pane is entered.
    setFocusProxy(next);
    m_stack->setCurrentWidget(next);
    m_formNumber = formNumber;
    // A form out of sight holds no user names, passwords or notes.
    if (previous)
        previous->clearFields();
}

void RecordPane::clearForms()
{
    m_passwordForm->clearFields();
    m_registrationForm->clearFields();
    m_miscellaneousForm->clearFields();
}

RecordForm* RecordPane::recordForm(int formNumber) const
{
    switch (formNumber) {
    case FormPass:
        return m_passwordForm;
    case FormReg:
        return m_registrationForm;
    case FormMisc:
        return m_miscellaneousForm;
    default:
        return nullptr;
    }
}

QWidget* RecordPane::form(int formNumber) const
{
    switch (formNumber) {
    case FormMain:
        return m_logoForm;
    case FormPass:
        return m_passwordForm;
    case FormReg:
        return m_registrationForm;
    case FormMisc:
        return m_miscellaneousForm;
    default:
        return nullptr;
    }
}

void RecordPane::prepareForDocument()
{
    // A pane that is not on screen yet has no size of its own to give the card.
    const QSize client = isVisible() ? contentsRect().size() : QSize();
    m_logoForm->prepareForDocument(client);
    m_passwordForm->prepareForDocument(client);
    m_registrationForm->prepareForDocument(client);
    m_miscellaneousForm->prepareForDocument(client);
    m_initialUpdateDone = true;
}
