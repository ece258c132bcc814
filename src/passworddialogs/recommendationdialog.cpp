/*
 * Lays out one recommendation's text in a read-only, frameless area above a single OK button. It
 * also offers a helper that shows the recommendation only when there is a main window and
 * recommendations are on.
 */
#include "passworddialogs/recommendationdialog.h"

#include "services/promptservice.h"
#include "services/settings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>

RecommendationDialog::RecommendationDialog(const QString& text, QWidget* parent)
    : BrandedDialog(QStyle::SP_MessageBoxWarning, QStringLiteral("Recommendation"), parent), m_text(text),
      m_textArea(new QTextEdit(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    m_textArea->setObjectName(QStringLiteral("textArea"));
    m_textArea->setReadOnly(true);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->viewport()->setAutoFillBackground(false);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // CR LF line breaks are turned into plain line feeds for the area.
    m_textArea->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Fixed at about 50 average characters wide and five lines high.
    m_textArea->setFixedSize(m_textArea->fontMetrics().averageCharWidth() * 50,
                             m_textArea->fontMetrics().lineSpacing() * 5);

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &RecommendationDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    contentLayout()->addWidget(m_textArea);
    contentLayout()->addLayout(buttons);

    setTabOrder(m_textArea, m_ok);
    m_ok->setFocus();
}

int showRecommendationDialog(const QString& text, const Settings& settings, QWidget* mainWindow,
                             QWidget* dialogParent)
{
    if (!mainWindow || !settings.securityRecommendations)
        return -1;
    // Shown through PromptService rather than built here directly.
    return PromptService::showRecommendation(text, dialogParent ? dialogParent : mainWindow);
}
