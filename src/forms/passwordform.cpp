#include "forms/passwordform.h"

#include "document/hierarchymodel.h"
#include "forms/formpictures.h"

#include <QPushButton>

#include <algorithm>

namespace {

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
    const int side = std::min(m_showHide->width(), m_showHide->height()) - 4;
    m_showHide->setIconSize(QSize(side, side));
    addToolTip(m_showHide, "Click here to show or hide your password");
    connect(m_showHide, &QPushButton::clicked, this, &PasswordForm::onShowHideClicked);
    setButtonImage();
}

void PasswordForm::loadRecord(bool showPassword)
{
    m_showPassword = showPassword;
    const QModelIndex record = loadSelectedRecord();
    if (!record.isValid()) {
        setNoRecord();
        loadMembers();
        return;
    }
    setTitleFrom(record);
    setMember(UserName, recordText(record, UserName));
    setMember(Notes, recordText(record, Notes));

    const QByteArray password = model()->recordData(record)->text2;
    if (password.isEmpty() || password == PasswordPrompt.toLatin1())
        m_showPassword = true;
    setMember(Password, m_showPassword ? recordText(record, Password) : QString());
    setButtonImage();

    loadMembers();
    passFocusOverFields();
}

void PasswordForm::afterInitialUpdate()
{
    setButtonImage();
}

void PasswordForm::fieldChanged(int index)
{
    if (index != Password || m_showPassword) {
        RecordForm::fieldChanged(index);
        return;
    }
    // Hidden: the record is never written, and nothing typed or pasted stays in the field, the
    // prompt's own word included.
    readControls();
    if (!member(Password).isEmpty()) {
        setMember(Password, QString());
        showMembers();
    }
}

void PasswordForm::recordTextChanged(int recordText)
{
    if (recordText == kind().secretText && !m_showPassword)
        return;
    RecordForm::recordTextChanged(recordText);
}

void PasswordForm::onShowHideClicked()
{
    m_showPassword = !m_showPassword;
    setButtonImage();
    loadRecord(m_showPassword);
}

void PasswordForm::setButtonImage()
{
    m_showHide->setIcon(m_showPassword ? FormPictures::openEye() : FormPictures::closedEye());
}
