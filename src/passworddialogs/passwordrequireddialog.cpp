/*
 * Shows the prompt above a password box. On OK it either accepts the typed text or, when checking,
 * accepts it only if it matches the unlock password. The expected password is copied from the
 * settings each time the dialog is shown, and the typed text is encoded into m_entered on every
 * OK. Both are passed to wipeSecret when the dialog is destroyed. A wrong password keeps the
 * dialog open with the box cleared.
 */
#include "passworddialogs/passwordrequireddialog.h"

#include "document/texts.h"
#include "security/secretcompare.h"
#include "security/secretwipe.h"
#include "services/activity.h"
#include "services/messageservice.h"
#include "services/settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

PasswordRequiredDialog::PasswordRequiredDialog(const Settings& settings, QWidget* parent)
    : PasswordRequiredDialog(settings, true, QString(), parent)
{}

PasswordRequiredDialog::PasswordRequiredDialog(const Settings& settings, bool check, const QString& prompt,
                                               QWidget* parent)
    : BrandedDialog(QStyle::SP_MessageBoxQuestion, QStringLiteral("Password Required"), parent),
      m_settings(settings), m_check(check),
      m_prompt(prompt.isEmpty() ? QString::fromLatin1(DefaultPrompt) : prompt),
      m_promptArea(new QTextEdit(this)), m_password(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    // The prompt's line breaks are CR LF; the area wants plain line feeds.
    m_promptArea->setObjectName(QStringLiteral("promptArea"));
    m_promptArea->setAccessibleName(QStringLiteral("Prompt"));
    m_promptArea->setReadOnly(true);
    m_promptArea->setFrameShape(QFrame::NoFrame);
    m_promptArea->viewport()->setAutoFillBackground(false);
    m_promptArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_promptArea->setPlainText(QString(m_prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Selecting all and then aligning centres every paragraph of the prompt; moving to the start
    // drops the selection.
    m_promptArea->selectAll();
    m_promptArea->setAlignment(Qt::AlignHCenter);
    m_promptArea->moveCursor(QTextCursor::Start);
    // Four lines high, whatever the prompt's length.
    m_promptArea->setFixedHeight(m_promptArea->fontMetrics().lineSpacing() * 4);

    auto* label = new QLabel(QStringLiteral("Password:"), this);
    label->setObjectName(QStringLiteral("passwordLabel"));
    label->setBuddy(m_password);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &PasswordRequiredDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &PasswordRequiredDialog::reject);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(label);
    passwordRow->addWidget(m_password, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    contentLayout()->addWidget(m_promptArea);
    contentLayout()->addLayout(passwordRow);
    contentLayout()->addLayout(buttons);

    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, m_cancel);
    // The prompt area comes last, so tabbing starts from the password box and the buttons.
    setTabOrder(m_cancel, m_promptArea);
    m_password->setFocus();
}

PasswordRequiredDialog::~PasswordRequiredDialog()
{
    wipeSecret(m_expected);
    wipeSecret(m_entered);
}

void PasswordRequiredDialog::showEvent(QShowEvent* event)
{
    // Read at show time rather than at construction, so a password set in between is the one
    // checked. The idle timer is stopped while the user is asked.
    m_expected = m_settings.unlockPassword;
    Activity::instance().stopIdleTimer();
    BrandedDialog::showEvent(event);
}

bool PasswordRequiredDialog::matchesExpected() const
{
    if (secretsEqual(m_entered, m_expected))
        return true;
    // A password read from a file from an earlier Quillory version may be in Windows-1252 rather
    // than UTF-8; what the user types for it is its decoded text, still compared exactly.
    QByteArray expectedAsTyped = Texts::encode(Texts::decode(m_expected));
    // The second compare runs only when re-encoding changed the bytes, because otherwise it would
    // repeat the first. An empty expected password never matches here.
    const bool matches =
        !m_expected.isEmpty() && expectedAsTyped != m_expected && secretsEqual(m_entered, expectedAsTyped);
    wipeSecret(expectedAsTyped);
    return matches;
}

void PasswordRequiredDialog::accept()
{
    const QString typed = m_password->text();
    // The bytes from the previous attempt are wiped before the new ones take their place.
    wipeSecret(m_entered);
    m_entered = Texts::encode(typed);
    // With checking off, any text is accepted, empty included, and left for the caller.
    if (m_check && !matchesExpected()) {
        MessageService::show(QStringLiteral("Incorrect password entered"), MessageIcon::Exclamation);
        m_password->clear();
        m_password->setFocus();
        return;
    }
    BrandedDialog::accept();
}
