/*
 * Asks for a new unlock password twice, shows its strength as it is typed, and can fill both boxes
 * from the password generator. On OK it encodes both boxes, asks before taking a blank password,
 * refuses a mismatch, and shows a recommendation for a short password before accepting. On Cancel
 * it may ask before giving up. The two encoded copies are passed to wipeSecret before each new
 * attempt and when the dialog is destroyed, and every prompt depends on the settings'
 * securityRecommendations flag.
 */
#include "passworddialogs/unlockpassworddialog.h"

#include "document/texts.h"
#include "passworddialogs/passwordgeneratordialog.h"
#include "passworddialogs/recommendationdialog.h"
#include "passworddialogs/strengthline.h"
#include "security/secretwipe.h"
#include "services/activity.h"
#include "services/messageservice.h"
#include "services/settings.h"
#include "widgets/modaldialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Counted in bytes of the encoded password, because accept compares it with m_password.size().
constexpr qsizetype RecommendedLength = 6;

const QString NoPasswordQuestion = QStringLiteral("\nDo you want to continue with no password?");

} // namespace

UnlockPasswordDialog::UnlockPasswordDialog(const Settings& settings, bool warnOnCancel, QWidget* parent)
    : BrandedDialog(QStyle::SP_MessageBoxInformation, QStringLiteral("Unlock Password"), parent),
      m_settings(settings), m_warnOnCancel(warnOnCancel), m_passwordEdit(new QLineEdit(this)),
      m_verifyEdit(new QLineEdit(this)), m_generate(new QPushButton(QStringLiteral("Generate..."), this)),
      m_strength(new StrengthLine(this)), m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    auto* text = new QLabel(QStringLiteral("It is recommended that you create an unlock password.  "
                                           "This will prevent others from opening your folders."),
                            this);
    text->setObjectName(QStringLiteral("introLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);

    auto* group = new QGroupBox(QStringLiteral("Unlock Password"), this);
    group->setObjectName(QStringLiteral("unlockGroup"));
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_verifyEdit->setObjectName(QStringLiteral("verifyEdit"));
    m_verifyEdit->setEchoMode(QLineEdit::Password);
    auto* passwordLabel = new QLabel(QStringLiteral("Password:"), group);
    passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    passwordLabel->setBuddy(m_passwordEdit);
    auto* verifyLabel = new QLabel(QStringLiteral("Verify:"), group);
    verifyLabel->setObjectName(QStringLiteral("verifyLabel"));
    verifyLabel->setBuddy(m_verifyEdit);
    m_generate->setObjectName(QStringLiteral("generateButton"));
    // Not auto-default, so focusing Generate does not make Enter run it; Enter stays with OK.
    m_generate->setAutoDefault(false);
    m_strength->setObjectName(QStringLiteral("strengthLine"));
    // The strength line follows only the first box; the verify box is not rated.
    m_strength->follow(m_passwordEdit);
    auto* passwordLine = new QHBoxLayout;
    passwordLine->addWidget(m_passwordEdit, 1);
    passwordLine->addWidget(m_generate);
    auto* form = new QFormLayout(group);
    form->addRow(passwordLabel, passwordLine);
    form->addRow(verifyLabel, m_verifyEdit);
    form->addRow(QString(), m_strength);
    connect(m_generate, &QPushButton::clicked, this, &UnlockPasswordDialog::generate);

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &UnlockPasswordDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &UnlockPasswordDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    contentLayout()->addWidget(text);
    contentLayout()->addWidget(group);
    contentLayout()->addLayout(buttons);

    setTabOrder(m_passwordEdit, m_verifyEdit);
    setTabOrder(m_verifyEdit, m_ok);
    setTabOrder(m_ok, m_cancel);
    // Last, so the boxes and buttons keep the order users know.
    setTabOrder(m_cancel, m_generate);
    m_passwordEdit->setFocus();
}

UnlockPasswordDialog::~UnlockPasswordDialog()
{
    wipeSecret(m_password);
    wipeSecret(m_verify);
}

void UnlockPasswordDialog::showEvent(QShowEvent* event)
{
    // Stops the idle timer each time the dialog is shown.
    Activity::instance().stopIdleTimer();
    BrandedDialog::showEvent(event);
}

QWidget* UnlockPasswordDialog::mainWindow() const
{
    // The top-level window of the parent, or none without a parent. With none,
    // showRecommendationDialog shows nothing.
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void UnlockPasswordDialog::generate()
{
    PasswordGeneratorDialog generator({}, this);
    // Cancelling the generator, or getting no password from it, leaves both boxes as they were.
    if (ModalDialogs::run(generator) != QDialog::Accepted || generator.password().isEmpty())
        return;
    // The generator showed it; both boxes take it, so nobody has to type it blind to verify.
    const QString password = QString::fromUtf8(generator.password().view());
    m_passwordEdit->setText(password);
    m_verifyEdit->setText(password);
    m_ok->setFocus();
}

void UnlockPasswordDialog::accept()
{
    wipeSecret(m_password);
    wipeSecret(m_verify);
    m_password = Texts::encode(m_passwordEdit->text());
    m_verify = Texts::encode(m_verifyEdit->text());

    // A blank password is asked about before the match is checked. Any answer but Yes keeps the
    // dialog open with the boxes as typed.
    if (m_password.isEmpty() && m_settings.securityRecommendations) {
        const MessageAnswer answer = MessageService::ask(
            QStringLiteral("You left the password blank.  It is recommended you have an unlock password.") +
            NoPasswordQuestion);
        if (answer != MessageAnswer::Yes)
            return;
    }
    // A mismatch clears both boxes, so the password is typed again from the start.
    if (m_password != m_verify) {
        MessageService::show(QStringLiteral("Verify password does not match!"), MessageIcon::Stop);
        m_passwordEdit->clear();
        m_verifyEdit->clear();
        m_passwordEdit->setFocus();
        return;
    }
    // This is advice only, and the dialog is accepted either way. Example: "abc12" is five bytes
    // and gets the recommendation. A blank password that got past the question above is also under
    // six bytes and gets it too.
    if (m_password.size() < RecommendedLength && m_settings.securityRecommendations) {
        showRecommendationDialog(
            QStringLiteral("Passwords that are less than 6 characters are not very secure.  "
                           "It is recommended that you have a password greater than 6 "
                           "characters long.  "),
            m_settings, mainWindow(), this);
    }
    BrandedDialog::accept();
}

void UnlockPasswordDialog::reject()
{
    // Cancel asks only when the caller wants the warning and recommendations are on. Any answer
    // but Yes keeps the dialog open.
    if (m_warnOnCancel && m_settings.securityRecommendations) {
        const MessageAnswer answer = MessageService::ask(
            QStringLiteral("It is recommended you have an unlock password.") + NoPasswordQuestion);
        if (answer != MessageAnswer::Yes)
            return;
    }
    BrandedDialog::reject();
}
