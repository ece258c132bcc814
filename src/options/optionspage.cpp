#include "options/optionspage.h"

#include "app/help/helpfile.h"

#include <QCheckBox>

COptionsPage::COptionsPage(QWidget* parent) : QWidget(parent) {}

void COptionsPage::showHelp() const
{
    CHelpFile().open(helpTopic());
}

void COptionsPage::showEvent(QShowEvent* event)
{
    m_wasShown = true;
    QWidget::showEvent(event);
}

QCheckBox* COptionsPage::makeCheckBox(const char* name, const QString& caption, const QString& toolTip,
                                      bool checked)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(toolTip);
    box->setChecked(checked);
    return box;
}
