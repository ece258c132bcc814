/*
 * Holds the document type's strings in one text and splits out a field by its index.
 */
#include "services/docstrings.h"

#include <QStringList>

namespace DocStrings {

const QString& all()
{
    static const QString strings = QStringLiteral(
        "Quillory\n\nQuillory\nQuillory Files (*.qly)\n.qly\nIdQllry.Document\nQuillory Document");
    return strings;
}

QString field(Field field)
{
    const QStringList fields = all().split(u'\n');
    // An index out of range gives an empty string.
    return (field >= 0 && field < fields.size()) ? fields.at(field) : QString();
}

} // namespace DocStrings
