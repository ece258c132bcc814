/*
 * PasswordForm lays out user name, password and notes fields, a show/hide button, a Generate
 * button and a strength line. m_showPassword decides whether loadRecord puts the record's password
 * in the field. While the password is hidden, fieldChanged empties whatever reaches the field and
 * recordTextChanged skips the record's secret text, so nothing is written or reloaded. Generate
 * and enterPassword first show the password by the same path as the eye button, then enter text as
 * the user's own.
 */
#include "forms/passwordform.h"

#include "document/hierarchymodel.h"
#include "forms/formpictures.h"
#include "forms/promptedit.h"
#include "passworddialogs/passwordgeneratordialog.h"
#include "passworddialogs/strengthline.h"
#include "widgets/modaldialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Compared as Latin-1 bytes with the record's stored second text.
const QString PasswordPrompt = QStringLiteral("Password");

} // namespace

PasswordForm::PasswordForm(QWidget* parent) : RecordForm(KindPassword, parent)
{
    setObjectName(QStringLiteral("passwordForm"));
    addTitleLine({45, 4, 141, 12});
    addGroupBox(1, {35, 24, 160, 31});
    addField({"userName", false, {45, 34, 141, 12}, 1});
    addGroupBox(2, {35, 63, 160, 31});
    addField({"password", false, {45, 74, 141, 12}, 2});
    addGroupBox(3, {35, 103, 160, 39});
    addField({"notes", true, {45, 113, 141, 23}, 3});

    m_showHide = new QPushButton(this);
    m_showHide->setObjectName(QStringLiteral("showHide"));
    m_showHide->setAccessibleName(QStringLiteral("Show/Hide"));
    place(m_showHide, {201, 72, 16, 16});
    // The icon is 4 pixels smaller than the button's shorter side: a 24 by 24 button gives a 20 by
    // 20 icon.
    const int side = std::min(m_showHide->width(), m_showHide->height()) - 4;
    m_showHide->setIconSize(QSize(side, side));
    addToolTip(m_showHide, "Click here to show or hide your password");
    connect(m_showHide, &QPushButton::clicked, this, &PasswordForm::onShowHideClicked);
    // m_showPassword starts false, so the button starts with the closed eye.
    setButtonImage();

    // Right of the card, under Show/Hide; the rating in the gap below the password's box.
    m_generate = new QPushButton(QStringLiteral("Generate..."), this);
    m_generate->setObjectName(QStringLiteral("generate"));
    place(m_generate, {196, 90, 40, 13});
    addToolTip(m_generate, "Make a new random password for this record");
    connect(m_generate, &QPushButton::clicked, this, &PasswordForm::onGenerateClicked);
    m_strength = new StrengthLine(this);
    m_strength->setObjectName(QStringLiteral("strengthLine"));
    paintOnCard(m_strength);
    place(m_strength, {45, 94, 150, 9});
    // Rated on every change of the field, the program's own loads included.
    if (auto* passwordField = findChild<QLineEdit*>(QStringLiteral("password")))
        connect(passwordField, &QLineEdit::textChanged, this, &PasswordForm::rateField);
}

void PasswordForm::loadRecord(bool showPassword)
{
    m_showPassword = showPassword;
    const QModelIndex record = loadSelectedRecord();
    // Without a valid record the form is cleared and nothing passes the focus over the fields.
    if (!record.isValid()) {
        setNoRecord();
        loadMembers();
        return;
    }
    setTitleFrom(record);
    setMember(UserName, recordText(record, UserName));
    setMember(Notes, recordText(record, Notes));

    const QByteArray password = model()->recordData(record)->text2;
    // Forces the password to be shown, so an empty password or the old placeholder never leaves
    // the field locked.
    if (password.isEmpty() || password == PasswordPrompt.toLatin1())
        m_showPassword = true;
    // Hidden: the field gets an empty string, so the record's password never reaches the control.
    setMember(Password, m_showPassword ? recordText(record, Password) : QString());
    setButtonImage();

    loadMembers();
    // After loadMembers, so the focus passes over fields that already hold the record's texts.
    passFocusOverFields();
}

void PasswordForm::afterInitialUpdate()
{
    setButtonImage();
}

void PasswordForm::fieldChanged(int index)
{
    // Other fields, and the password while shown, take the usual path that writes the record.
    if (index != Password || m_showPassword) {
        RecordForm::fieldChanged(index);
        return;
    }
    // Hidden: the record is never written, and nothing typed or pasted stays in the field, the
    // prompt's own word included.
    readControls();
    // Empties the member only when something reached it, then redraws the fields from the members.
    if (!member(Password).isEmpty()) {
        setMember(Password, QString());
        showMembers();
    }
}

void PasswordForm::recordTextChanged(int recordText)
{
    // While hidden, a change to the secret text is not loaded into the form.
    if (recordText == kind().secretText && !m_showPassword)
        return;
    RecordForm::recordTextChanged(recordText);
}

void PasswordForm::onShowHideClicked()
{
    // loadRecord reloads with the new state and may force it back to shown for a record without a
    // password.
    m_showPassword = !m_showPassword;
    setButtonImage();
    loadRecord(m_showPassword);
}

void PasswordForm::rateField()
{
    // The entry only: neither the prompt's word nor a hidden password is rated.
    m_strength->rate(field(Password)->text());
}

void PasswordForm::onGenerateClicked()
{
    if (!loadedRecord().isValid())
        return;
    PasswordGeneratorDialog generator(m_generatorOptions, window());
    const bool use = ModalDialogs::run(generator) == QDialog::Accepted;
    // The options are kept even when the dialog is cancelled.
    m_generatorOptions = generator.options();
    // The record may have gone or locked while the generator was open: then nothing goes in.
    if (!use || generator.password().isEmpty() || !loadedRecord().isValid())
        return;
    // The generator's password is read as UTF-8 bytes.
    enterPassword(QString::fromUtf8(generator.password().view()));
}

void PasswordForm::enterPassword(const QString& password)
{
    if (!loadedRecord().isValid())
        return;
    // A hidden field takes no entry: show the record's password first, as the eye button does.
    if (!m_showPassword)
        onShowHideClicked();
    // Goes in as typing, so the form writes it to the record.
    field(Password)->enterText(password);
}

void PasswordForm::setButtonImage()
{
    // Both icons are drawn anew each time this runs.
    m_showHide->setIcon(m_showPassword ? FormPictures::openEye() : FormPictures::closedEye());
}
