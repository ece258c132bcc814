/*
 * Exports the model as KeePass XML. A root Group named after the model's root holds one Group per
 * folder, and each of these holds one Entry per record. Each Group and Entry gets a fresh random
 * UUID, and every label and text goes through forXml. An entry's Tags carry its folder's kind
 * name. QXmlStreamWriter builds the output in memory, and its start and end calls must pair up in
 * the nesting shown.
 */
#include "exchange/keepassxmlformat.h"

#include "document/hierarchymodel.h"
#include "document/recorddata.h"
#include "document/texts.h"
#include "exchange/recordkinds.h"

#include <QUuid>
#include <QXmlStreamWriter>

namespace {

// XML 1.0 forbids most C0 controls; KeePassXC drops DEL and the C1 controls as well.
bool carried(char32_t c)
{
    // For example, TAB, LF and CR pass, while ESC (0x1B) and NEL (0x85) do not, nor do surrogates
    // or U+FFFE and U+FFFF.
    const bool control = (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || (c >= 0x7F && c <= 0x9F);
    return !control && (c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF));
}

// A text as XML can carry it: CR LF and a lone CR become LF, which a reader keeps as it is (a
// literal CR would be folded into LF anyway), and characters XML 1.0 forbids are dropped.
QString forXml(const QByteArray& text)
{
    QString decoded = Texts::decode(text);
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString kept;
    kept.reserve(decoded.size());
    // Working on code points keeps a character outside the Basic Multilingual Plane whole, where a
    // check on UTF-16 units would see two surrogates and drop both.
    for (const char32_t c : decoded.toUcs4()) {
        if (carried(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

void writeUuid(QXmlStreamWriter& xml)
{
    // 16 bytes in RFC 4122 order, Base64-encoded to 24 characters.
    xml.writeTextElement(QStringLiteral("UUID"),
                         QString::fromLatin1(QUuid::createUuid().toRfc4122().toBase64()));
}

void writeString(QXmlStreamWriter& xml, const QString& key, const QString& value, bool secret = false)
{
    xml.writeStartElement(QStringLiteral("String"));
    xml.writeTextElement(QStringLiteral("Key"), key);
    xml.writeStartElement(QStringLiteral("Value"));
    // The attribute must come before writeCharacters, while the Value start tag is still open.
    if (secret)
        xml.writeAttribute(QStringLiteral("ProtectInMemory"), QStringLiteral("True"));
    xml.writeCharacters(value);
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeEntry(QXmlStreamWriter& xml, const HierarchyModel& model, const QModelIndex& record, qint32 kind,
                bool withSecrets)
{
    const QString tag = RecordKinds::name(kind);
    const RecordData* data = model.recordData(record);
    xml.writeStartElement(QStringLiteral("Entry"));
    writeUuid(xml);
    xml.writeTextElement(QStringLiteral("Tags"), tag);
    writeString(xml, QStringLiteral("Title"), forXml(model.label(record)));
    writeString(xml, QStringLiteral("UserName"),
                forXml(RecordKinds::exportedText(kind, *data, 1, withSecrets)));
    writeString(xml, QStringLiteral("Password"),
                forXml(RecordKinds::exportedText(kind, *data, 2, withSecrets)), true);
    // Records have no URL, so the key is written with an empty value.
    writeString(xml, QStringLiteral("URL"), QString());
    writeString(xml, QStringLiteral("Notes"), forXml(RecordKinds::exportedText(kind, *data, 3, withSecrets)));
    xml.writeEndElement();
}

void writeGroup(QXmlStreamWriter& xml, const HierarchyModel& model, const QModelIndex& folder,
                bool withSecrets)
{
    xml.writeStartElement(QStringLiteral("Group"));
    writeUuid(xml);
    xml.writeTextElement(QStringLiteral("Name"), forXml(model.label(folder)));
    const qint32 kind = model.folderKind(folder);
    for (int row = 0; row < model.rowCount(folder); ++row)
        writeEntry(xml, model, model.index(row, 0, folder), kind, withSecrets);
    xml.writeEndElement();
}

} // namespace

QByteArray KeePassXmlFormat::write(const HierarchyModel& model, SecretTexts secrets)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    // Declares XML version 1.0 and a standalone document.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("KeePassFile"));
    xml.writeStartElement(QStringLiteral("Meta"));
    xml.writeTextElement(QStringLiteral("Generator"), QStringLiteral("Quillory"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Root"));
    xml.writeStartElement(QStringLiteral("Group"));
    writeUuid(xml);
    const QModelIndex root = model.root();
    // With no valid root, the outer group has an empty name and holds no folders.
    xml.writeTextElement(QStringLiteral("Name"), root.isValid() ? forXml(model.label(root)) : QString());
    if (root.isValid()) {
        for (int row = 0; row < model.rowCount(root); ++row)
            writeGroup(xml, model, model.index(row, 0, root), secrets == SecretTexts::Include);
    }
    xml.writeEndElement(); // Group
    xml.writeEndElement(); // Root
    xml.writeEndElement(); // KeePassFile
    xml.writeEndDocument();
    return out;
}
