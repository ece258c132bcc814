/*
 * Holds the one table of record kinds that the rest of the program reads, plus a fall-back for
 * kind numbers that only a file can hold. known() and fallBack() each build their data once, on
 * first call, in function-local statics, so the references they hand out stay valid for the rest
 * of the run. of() searches known() row by row and returns fallBack() when no row has the number.
 */
#include "document/recordkind.h"

namespace {

// A shown text. The captions given here are ASCII literals, so Latin-1 decoding is enough for
// them. A null toolTip gives an empty QString, which RecordText reads as no tooltip.
RecordText text(int number, const char* caption, const char* prompt, const char* toolTip = nullptr)
{
    return {number, true, QString::fromLatin1(caption), QString::fromLatin1(prompt),
            toolTip ? QString::fromLatin1(toolTip) : QString()};
}

// A text no form shows. It keeps its number so that texts[i].number stays i + 1, and its captions
// stay empty.
RecordText hidden(int number)
{
    return {number, false, {}, {}, {}};
}

} // namespace

namespace RecordKinds {

const std::vector<RecordKind>& known()
{
    // Folder pictures are left at the struct defaults, and the row order here is the order that
    // known() promises.
    static const std::vector<RecordKind> kinds = {
        {.number = KindPassword,
         .name = QStringLiteral("Password"),
         .folderType = QStringLiteral("Passwords"),
         .newRecordWord = QStringLiteral("Password"),
         .recordPicture = TreePicture::Keys,
         .form = FormPass,
         .texts = {text(1, "Username / Login Name", "Username", "Name"),
                   text(2, "Password", "Password", "Password"),
                   text(3, "Notes/URL/etc.", "Notes", "Login notes, web address, etc")},
         .secretText = 2},
        {.number = KindRegistration,
         .name = QStringLiteral("Registration"),
         .folderType = QStringLiteral("Registrations"),
         .newRecordWord = QStringLiteral("Registration"),
         .recordPicture = TreePicture::Card,
         .form = FormReg,
         .texts = {text(1, "Registration Name", "Registration Name", "Full name program is registered to"),
                   text(2, "Registration Key / Unlock Code", "Registration Code",
                        "Code supplied by software vendor"),
                   text(3, "Other Information", "Other Information", "Information to remember later")},
         .secretText = 2},
        // The first two texts stay empty: nothing shows them.
        {.number = KindMiscellaneous,
         .name = QStringLiteral("Miscellaneous"),
         .folderType = QStringLiteral("Miscellaneous"),
         .newRecordWord = QStringLiteral("Misc"),
         .recordPicture = TreePicture::BookPage,
         .form = FormMisc,
         .texts = {hidden(1), hidden(2), text(3, "Miscellaneous Information", "Misc. Information")},
         .secretText = 0},
    };
    return kinds;
}

// The number stays 0, so isKnown() is false. The prompts are empty strings.
const RecordKind& fallBack()
{
    // No form shows it; the tool lists its texts by their plain names, the second kept secret as
    // the known kinds keep theirs.
    static const RecordKind unknown = {
        .name = {},
        .folderType = {},
        .newRecordWord = QStringLiteral("Record"),
        .texts = {text(1, "text1", ""), text(2, "text2", ""), text(3, "text3", "")},
        .secretText = 2,
    };
    return unknown;
}

const RecordKind& of(qint32 kind)
{
    // A linear search over three rows: of(3) returns the Miscellaneous row, while of(0) or of(7)
    // finds no row and falls through.
    for (const RecordKind& each : known()) {
        if (each.number == kind)
            return each;
    }
    return fallBack();
}

} // namespace RecordKinds
