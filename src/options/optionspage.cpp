/*
 * Supplies what every options page shares: opening its help topic, remembering whether it was
 * shown, and making named check boxes owned by the page.
 */
#include "options/optionspage.h"

#include "help/helpfile.h"

#include <QCheckBox>

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {}

void OptionsPage::showHelp() const
{
    HelpFile().open(helpTopic());
}

void OptionsPage::showEvent(QShowEvent* event)
{
    // Stays true once set, so a page hidden again by a tab switch is still applied.
    m_wasShown = true;
    QWidget::showEvent(event);
}

QCheckBox* OptionsPage::makeCheckBox(const char* name, const QString& caption, const QString& toolTip,
                                     bool checked)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(toolTip);
    box->setChecked(checked);
    return box;
}
