/*
 * Builds a read-only dialog that shows one recommendation with an OK button, and decides whether a
 * recommendation is shown at all. The constructor puts the text area and a right-aligned button
 * into the branded dialog's content layout. ShowRecommendation does not build the dialog itself:
 * it checks the main window and the setting, then passes the text to the prompt service.
 */
#include "security/recommendationdlg.h"

#include "app/promptservice.h"
#include "app/settings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>

CRecommendationDlg::CRecommendationDlg(const QString& text, QWidget* parent)
    : CBrandedDialog(QStyle::SP_MessageBoxWarning, QStringLiteral("Recommendation"), parent), m_text(text),
      m_textArea(new QTextEdit(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    m_textArea->setObjectName(QStringLiteral("textArea"));
    m_textArea->setReadOnly(true);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->viewport()->setAutoFillBackground(false);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // CRLF pairs become single LF before display, while m_text keeps the text exactly as it was
    // given.
    m_textArea->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Fixed at about 50 average characters by 5 lines in the widget's own font, so long text
    // scrolls vertically instead of growing the dialog.
    m_textArea->setFixedSize(m_textArea->fontMetrics().averageCharWidth() * 50,
                             m_textArea->fontMetrics().lineSpacing() * 5);

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CRecommendationDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    contentLayout()->addWidget(m_textArea);
    contentLayout()->addLayout(buttons);

    setTabOrder(m_textArea, m_ok);
    // Focus starts on OK, the default button, so Enter closes the dialog at once.
    m_ok->setFocus();
}

int ShowRecommendation(const QString& text, const CSettings& settings, QWidget* mainWindow,
                       QWidget* dialogParent)
{
    if (!mainWindow || !settings.securityRecommendations)
        return -1;
    return CPromptService::showRecommendation(text, dialogParent ? dialogParent : mainWindow);
}
