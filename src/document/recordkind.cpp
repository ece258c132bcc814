#include "document/recordkind.h"

namespace {

RecordText text(int number, const char* caption, const char* prompt, const char* toolTip = nullptr)
{
    return {number, true, QString::fromLatin1(caption), QString::fromLatin1(prompt),
            toolTip ? QString::fromLatin1(toolTip) : QString()};
}

RecordText hidden(int number)
{
    return {number, false, {}, {}, {}};
}

std::vector<RecordKind> makeKnown()
{
    RecordKind password;
    password.number = KindPassword;
    password.name = QStringLiteral("Password");
    password.folderType = QStringLiteral("Passwords");
    password.newRecordWord = QStringLiteral("Password");
    password.recordPicture = TreePicture::Keys;
    password.form = FormPass;
    password.texts = {text(1, "Username / Login Name", "Username", "Name"),
                      text(2, "Password", "Password", "Password"),
                      text(3, "Notes/URL/etc.", "Notes", "Login notes, web address, etc")};
    password.secretText = 2;

    RecordKind registration;
    registration.number = KindRegistration;
    registration.name = QStringLiteral("Registration");
    registration.folderType = QStringLiteral("Registrations");
    registration.newRecordWord = QStringLiteral("Registration");
    registration.recordPicture = TreePicture::Card;
    registration.form = FormReg;
    registration.texts = {
        text(1, "Registration Name", "Registration Name", "Full name program is registered to"),
        text(2, "Registration Key / Unlock Code", "Registration Code", "Code supplied by software vendor"),
        text(3, "Other Information", "Other Information", "Information to remember later")};
    registration.secretText = 2;

    RecordKind miscellaneous;
    miscellaneous.number = KindMiscellaneous;
    miscellaneous.name = QStringLiteral("Miscellaneous");
    miscellaneous.folderType = QStringLiteral("Miscellaneous");
    miscellaneous.newRecordWord = QStringLiteral("Misc");
    miscellaneous.recordPicture = TreePicture::BookPage;
    miscellaneous.form = FormMisc;
    // The first two texts stay empty: nothing shows them.
    miscellaneous.texts = {hidden(1), hidden(2), text(3, "Miscellaneous Information", "Misc. Information")};

    return {password, registration, miscellaneous};
}

RecordKind makeFallBack()
{
    // No form shows it; the tool lists its texts by their plain names, the second kept secret as
    // the known kinds keep theirs.
    RecordKind unknown;
    unknown.newRecordWord = QStringLiteral("Record");
    unknown.texts = {text(1, "text1", ""), text(2, "text2", ""), text(3, "text3", "")};
    unknown.secretText = 2;
    return unknown;
}

} // namespace

namespace RecordKinds {

const std::vector<RecordKind>& known()
{
    static const std::vector<RecordKind> kinds = makeKnown();
    return kinds;
}

const RecordKind& fallBack()
{
    static const RecordKind unknown = makeFallBack();
    return unknown;
}

const RecordKind& of(qint32 kind)
{
    for (const RecordKind& each : known()) {
        if (each.number == kind)
            return each;
    }
    return fallBack();
}

} // namespace RecordKinds
