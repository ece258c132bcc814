#pragma once

#include <QString>

#include <array>
#include <vector>

// The kinds a folder and its records can have, as the folder's data value stores them; a folder read
// from a file may hold any other value.
enum RecordKindNumber : qint32 { KindPassword = 1, KindRegistration = 2, KindMiscellaneous = 3 };

// A record carries this many texts: text1, text2, text3.
constexpr int RecordTextCount = 3;

// Find, in the program and in the tool, searches every text but this one, which holds the password
// or the key in the kinds that keep one secret, whatever kind the record is.
constexpr int NeverSearchedText = 2;

// The right pane's forms, by the number the tree asks for them with.
enum FormNumber : int { FormMain = 1, FormPass = 2, FormReg = 3, FormMisc = 4 };

// The tree's pictures, by their place in its image list; the view draws them.
enum class TreePicture : int {
    Keys = 2,
    FolderClosed = 4,
    FolderOpen = 5,
    RootClosed = 6,
    RootOpen = 7,
    Page = 8,
    BookPage = 20,
    Card = 26,
};

// One of a record's three texts as a kind presents it.
struct RecordText
{
    int number = 0; // 1 to RecordTextCount: text1, text2, text3
    bool shown = false;
    QString caption; // the group box around it on the form, the label the tool prints
    QString prompt;  // the grey word an empty field shows
    QString toolTip; // empty: none
};

// Everything that differs between the kinds of records, in one place: the views, the forms, the
// editing commands and the tool read it instead of switching on kind numbers.
struct RecordKind
{
    qint32 number = 0;  // 0 for the fall-back of values only a file can hold
    QString name;       // "Password"; empty for the fall-back
    QString folderType; // the New Folder dialog's choice; empty for the fall-back
    QString newRecordWord;
    TreePicture folderPicture = TreePicture::FolderClosed;
    TreePicture openFolderPicture = TreePicture::FolderOpen;
    TreePicture recordPicture = TreePicture::Page;
    FormNumber form = FormMain;
    std::array<RecordText, RecordTextCount> texts;
    int secretText = 0; // the text that holds the password or key, 0 for none

    const RecordText& text(int number) const { return texts.at(std::size_t(number - 1)); }
    bool isKnown() const { return number != 0; }
};

namespace RecordKinds {

// The kind of this number: its own row, or the fall-back.
const RecordKind& of(qint32 kind);
// Password, Registration and Miscellaneous, in this order.
const std::vector<RecordKind>& known();
const RecordKind& fallBack();

} // namespace RecordKinds
