#pragma once

#include "document/docheader.h"

#include <QString>

#include <optional>

// Why a document did not open. Every code but Unreadable is the file's content: the program and
// the tool each say so in their own words, then that the format was unexpected.
enum class OpenError {
    None,
    Unreadable,         // detail: why, as the system says it
    TooShort,           // not even an outer signature
    UnknownSignature,   // the outer signature names no key this program knows
    CipherUnavailable,  // the cipher of this format is missing from the system
    PasswordCancelled,  // the user left the password prompt
    NoBody,             // a signature and nothing after it
    DecipherFailed,     // wrong key, or a body that is no cipher text
    BadInnerSignature,  // deciphered, but not a Quillory body
    BadPasswordLength,  // the header's password length runs past the body
    BodyEndsEarly,      // an item is cut short
    RecordBeforeFolder, // a record that no folder holds
    UnknownTag,         // an item of no known kind
    FolderRefused,      // detail: the folder's name; refusal: the model's reason
    RecordRefused,      // detail: the record's name; refusal: the model's reason
};

struct OpenResult
{
    OpenError error = OpenError::None;
    QString detail;
    // What the model said when it refused an item (a name given twice), in its own words.
    QString refusal;
    // The key the file names, known once its signature is read, also when opening fails later:
    // a file is saved with the kind of key it was opened with.
    std::optional<OuterSignature> signature;

    bool ok() const { return error == OpenError::None; }
};

// Why a document was not saved. The file on disk is unchanged after each of them.
enum class SaveError {
    None,
    CipherUnavailable, // the cipher is missing from the system
    EncipherFailed,
    WriteFailed, // detail: why, as the system says it
};

struct SaveResult
{
    SaveError error = SaveError::None;
    QString detail;

    bool ok() const { return error == SaveError::None; }
};
