#pragma once

#include <QString>

// The document type's strings: seven fields separated by line feeds, as the program registers its
// one document type.
namespace DocStrings {

enum Field {
    WindowTitle,
    DocumentName,
    FileNewName,
    FilterName,
    FilterExtension,
    FileTypeId,
    FileTypeName,
    FieldCount
};

// "Quillory\n\nQuillory\nQuillory Files (*.qly)\n.qly\nIdQllry.Document\nQuillory Document"
const QString& all();
QString field(Field field);

} // namespace DocStrings
