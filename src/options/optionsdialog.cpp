/*
 * Puts a General and a Security page in a tab widget above an OK, Cancel and Apply box. Apply and
 * OK both run applyShownPages, which applies only pages that have been on screen, and each page's
 * changed signal enables Apply again. The Security page gets the main window as well as its tab
 * parent.
 */
#include "options/optionsdialog.h"

#include "options/generalpage.h"
#include "options/securitypage.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The initializers run in the members' declared order, so m_buttons exists before m_apply takes
// its Apply button from it.
OptionsDialog::OptionsDialog(Settings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), m_tabs(new QTabWidget(this)), m_general(new GeneralPage(settings, m_tabs)),
      m_security(new SecurityPage(settings, mainWindow, m_tabs)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)),
      m_apply(m_buttons->button(QDialogButtonBox::Apply))
{
    setWindowTitle(QStringLiteral("Quillory Options"));
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_general->setObjectName(QStringLiteral("general"));
    m_security->setObjectName(QStringLiteral("security"));
    m_tabs->addTab(m_general, m_general->title());
    m_tabs->addTab(m_security, m_security->title());
    // With General current it is shown, and so applied, as soon as the sheet appears; Security is
    // applied only once its tab has been opened.
    m_tabs->setCurrentWidget(m_general);

    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    m_apply->setObjectName(QStringLiteral("apply"));
    // Apply stays grey until a page reports a change.
    m_apply->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &OptionsDialog::applyShownPages);
    for (OptionsPage* page : pages())
        connect(page, &OptionsPage::changed, this, [this] { m_apply->setEnabled(true); });
    connect(m_general, &GeneralPage::toolbarBitmapChanged, this, &OptionsDialog::toolbarBitmapChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
}

OptionsDialog::~OptionsDialog() = default;

std::array<OptionsPage*, 2> OptionsDialog::pages() const
{
    return {m_general, m_security};
}

OptionsPage* OptionsDialog::currentPage() const
{
    return qobject_cast<OptionsPage*>(m_tabs->currentWidget());
}

void OptionsDialog::applyShownPages()
{
    for (OptionsPage* page : pages()) {
        if (page->wasShown())
            page->apply();
    }
    // Greyed after every run, also when OK runs it with Apply already grey, since shown pages are
    // applied again whether or not anything changed.
    m_apply->setEnabled(false);
    emit applied();
}

void OptionsDialog::accept()
{
    applyShownPages();
    QDialog::accept();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 anywhere in the sheet asks for the help of the page in front.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (OptionsPage* page = currentPage())
            page->showHelp();
        // F1 is consumed here and not passed to the base; with no current page nothing opens.
        return;
    }
    QDialog::keyPressEvent(event);
}
