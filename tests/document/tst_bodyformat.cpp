/*
 * Tests BodyFormat, which turns a HierarchyModel, a DocHeader and a password into a plain document
 * body, and reads such a body back. Bodies are built either by BodyFormat::write from a model or
 * by hand through BodyBuilder. That lets the tests pin the exact bytes written and how the reader
 * reacts to each kind of damage. Reading goes through load, which gathers the OpenResult, header
 * and password from one call. ScriptedMessages answers each message box with Ok and records its
 * text and icon. Several tests write the model they read back and compare it with the first body,
 * so any byte the reader drops shows up as a difference.
 */
#include "bodybuilder.h"
#include "document/bodyformat.h"
#include "document/documentmessages.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"

#include <QTest>
#include <QtEndian>

#include <limits>

namespace {

// Everything one BodyFormat::read call hands back: the outcome, the password stored in the body
// and the header as read.
struct Loaded
{
    OpenResult result;
    QByteArray password;
    DocHeader header;
};

// Runs BodyFormat::read into a fresh Loaded, so each case gets its result, header and password
// from a single call.
Loaded load(const QByteArray& body, HierarchyModel& model)
{
    Loaded result;
    result.result = BodyFormat::read(body, model, result.header, result.password);
    return result;
}

} // namespace

class TestBodyFormat : public QObject
{
    Q_OBJECT

private slots:
    void emptyDocumentIsBareHeader();
    void writesItemsExactly();
    void roundTripKeepsEverything();
    void reservedHeaderBytesPassThrough();
    void readerCases_data();
    void readerCases();
};

void TestBodyFormat::emptyDocumentIsBareHeader()
{
    HierarchyModel model;
    DocHeader header;
    const QByteArray body = BodyFormat::write(model, header, {});
    // The expected bytes add up to 72: four signature bytes, two single bytes, an item count of 1
    // at offset 6 that counts the root alone, 58 zero bytes and four more zero bytes.
    const QByteArray expected = QByteArray::fromHex("99192508"
                                                    "01"
                                                    "00"
                                                    "01000000") +
                                QByteArray(58, '\0') + QByteArray::fromHex("00000000");
    // Comparing hex makes a mismatch print as readable digits rather than raw bytes.
    QCOMPARE(body.toHex(), expected.toHex());
}

void TestBodyFormat::writesItemsExactly()
{
    ScriptedMessages messages;
    HierarchyModel model;
    const QModelIndex mail = model.addFolder("Mail", KindPassword);
    model.setRecordText(model.addRecord(mail, "Web"), 1, "a");
    model.addFolder("Empty", KindMiscellaneous);
    DocHeader header;
    // Writing with a password also fills in the header's item count and password length, which are
    // checked at the end.
    const QByteArray body = BodyFormat::write(model, header, "secret");

    // The expected body starts with a header declaring a password length of 6, followed by the six
    // password bytes themselves.
    QByteArray expected = BodyBuilder().header(6).raw("secret");
    qToLittleEndian<quint32>(4, expected.data() + 6); // root, two folders, one record
    // Each folder is a tag byte, a little-endian name length, the name and a four-byte kind;
    // "Empty" is written ahead of "Mail" even though it was added after it.
    expected += QByteArray::fromHex("01"
                                    "05000000") +
                "Empty" + QByteArray::fromHex("03000000");
    expected += QByteArray::fromHex("01"
                                    "04000000 4D61696C 01000000");
    // A record is its own tag, then its name and its three texts, each with a length in front; the
    // two empty texts are just zero lengths.
    expected += QByteArray::fromHex("02 03000000 576562 01000000 61 00000000 00000000");
    QCOMPARE(body.toHex(), expected.toHex());
    QCOMPARE(header.itemCount(), 4u);
    QCOMPARE(header.passwordLength(), 6u);
}

void TestBodyFormat::roundTripKeepsEverything()
{
    ScriptedMessages messages;
    HierarchyModel original;
    const QModelIndex passwords = original.addFolder("Passw\xC3\xB6rter", KindPassword);
    // Kind 258 is chosen so the test can show what the round trip does to it: it reads back as 2.
    const QModelIndex odd = original.addFolder("Odd", 258);
    original.addFolder("No records", KindRegistration);
    const QModelIndex bank = original.addRecord(passwords, "Bank");
    original.setRecordText(bank, 1, "jo\xE9");                   // Windows-1252 byte kept as is
    original.setRecordText(bank, 2, "p\xC3\xA4ss");              // UTF-8
    original.setRecordText(bank, 3, "line one\r\nline two\r\n"); // CRLF kept
    original.addRecord(passwords, "Empty texts");
    original.setRecordText(original.addRecord(odd, "Key"), 2, QByteArray(5000, 'k'));

    DocHeader header;
    const QByteArray body = BodyFormat::write(original, header, "pa\xE9ss");
    // Seven items: the root, three folders and three records.
    QCOMPARE(header.itemCount(), 7u);

    HierarchyModel copy;
    const Loaded loaded = load(body, copy);
    QVERIFY(loaded.result.ok());
    QCOMPARE(loaded.password, QByteArray("pa\xE9ss"));
    // The header read back equals the one the writer filled in, item count and password length
    // included.
    QCOMPARE(loaded.header, header);
    QCOMPARE(copy.folderKind(copy.findFolder("Odd", true, true, 0)), 2);
    const RecordData* data = copy.recordData(copy.findRecord({}, "Bank", true, true, 0));
    QVERIFY(data);
    QCOMPARE(data->text1, QByteArray("jo\xE9"));
    QCOMPARE(data->text2, QByteArray("p\xC3\xA4ss"));
    QCOMPARE(data->text3, QByteArray("line one\r\nline two\r\n"));
    // Each record here reads back with its folder's kind: Bank, under the password folder, as
    // KindPassword, and Key, under Odd, as 2.
    QCOMPARE(data->kind, KindPassword);
    QCOMPARE(copy.recordData(copy.findRecord({}, "Key", true, true, 0))->kind, 2);

    DocHeader again;
    // Writing the copy with the password read back reproduces the first body byte for byte, so the
    // reader lost and reordered nothing.
    QCOMPARE(BodyFormat::write(copy, again, loaded.password).toHex(), body.toHex());
}

void TestBodyFormat::reservedHeaderBytesPassThrough()
{
    // A header with no password and one folder; the bytes at offsets 5, 10 and 67 are then set to
    // nonzero values that the writer must keep.
    QByteArray body = BodyBuilder().header().folder("F", 1);
    body[5] = '\x5A';
    body[10] = '\x11';
    body[67] = '\x7F';
    qToLittleEndian<quint32>(99, body.data() + 6); // a stale count is replaced on save
    HierarchyModel model;
    Loaded loaded = load(body, model);
    QVERIFY(loaded.result.ok());
    // The reader notices the nonzero reserved bytes but still accepts the body.
    QVERIFY(!loaded.header.reservedBytesZero());

    // Saving the header as read gives the same body, except that the count at offset 6 becomes 2,
    // the root plus folder F.
    const QByteArray saved = BodyFormat::write(model, loaded.header, {});
    QByteArray expected = body;
    qToLittleEndian<quint32>(2, expected.data() + 6);
    QCOMPARE(saved.toHex(), expected.toHex());
}

void TestBodyFormat::readerCases_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<OpenError>("error");
    QTest::addColumn<QStringList>("messages"); // the model's own, then what the error says
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("items"); // tree items left, root included

    const QStringList none;
    const QString corrupt = QStringLiteral("File is corrupt.");
    const quint32 huge = std::numeric_limits<quint32>::max();

    // A header with nothing after it is a valid empty document holding only the root.
    QTest::newRow("header only") << QByteArray(BodyBuilder().header()) << OpenError::None << none
                                 << QByteArray() << 1;
    QTest::newRow("wrong inner signature")
        << QByteArray(BodyBuilder().header(0, 0x08251998).folder("F", 1)) << OpenError::BadInnerSignature
        << QStringList{"Invalid file signature.\nQuillory file is corrupt."} << QByteArray() << 1;
    // An empty body fails the same way as a wrong signature, and like it is shown with the Stop
    // icon.
    QTest::newRow("empty body") << QByteArray() << OpenError::BadInnerSignature
                                << QStringList{"Invalid file signature.\nQuillory file is corrupt."}
                                << QByteArray() << 1;
    // Five bytes, only the signature and one more byte, are still accepted as an empty document,
    // unlike the header cut inside a nonzero password length below.
    QTest::newRow("short header") << QByteArray::fromHex("9919250801") << OpenError::None << none
                                  << QByteArray() << 1;
    QTest::newRow("password") << QByteArray(BodyBuilder().header(3).raw("abc").folder("F", 1))
                              << OpenError::None << none << QByteArray("abc") << 2;
    // The stored password stops at its first zero byte, yet all four declared bytes are skipped,
    // so nothing is left to read as items.
    QTest::newRow("password cut at zero") << QByteArray(BodyBuilder().header(4).raw(QByteArray("ab\0c", 4)))
                                          << OpenError::None << none << QByteArray("ab") << 1;
    // A password that ends exactly at the end of the body is accepted.
    QTest::newRow("password up to the end") << QByteArray(BodyBuilder().header(3).raw("abc"))
                                            << OpenError::None << none << QByteArray("abc") << 1;
    // A damaged length must not swallow the items as the password and pass for an empty document.
    QTest::newRow("password longer than body")
        << QByteArray(BodyBuilder().header(50).raw("abc")) << OpenError::BadPasswordLength
        << QStringList{corrupt} << QByteArray() << 1;
    // A length of 2^32-1 is refused even though a folder and a record follow; none of them is
    // added.
    QTest::newRow("password length 2^32-1")
        << QByteArray(BodyBuilder().header(huge).folder("F", 1).record("R", "1", "2", "3"))
        << OpenError::BadPasswordLength << QStringList{corrupt} << QByteArray() << 1;
    // A header cut three bytes short while declaring a nonzero length is refused, unlike the bare
    // five-byte header above.
    QTest::newRow("password length cut short in the header")
        << QByteArray(BodyBuilder().header(0x0101)).left(DocHeader::Size - 3) << OpenError::BadPasswordLength
        << QStringList{corrupt} << QByteArray() << 1;
    // Three items: the root, F and R.
    QTest::newRow("ends after complete item")
        << QByteArray(BodyBuilder().header().folder("F", 1).record("R", "1", "2", "3")) << OpenError::None
        << none << QByteArray() << 3;
    // Bodies that end early raise no message at all and keep the items read before the cut: here
    // the root and F.
    QTest::newRow("ends after a tag") << QByteArray(BodyBuilder().header().folder("F", 1).raw("\x02"))
                                      << OpenError::BodyEndsEarly << none << QByteArray() << 2;
    QTest::newRow("ends inside a length")
        << QByteArray(BodyBuilder().header().folder("F", 1).raw("\x01\x04\x00")) << OpenError::BodyEndsEarly
        << none << QByteArray() << 2;
    // Without its kind the folder is not added, which leaves only the root.
    QTest::newRow("folder kind missing")
        << QByteArray(BodyBuilder().header().raw("\x01").text("F").raw("\x01")) << OpenError::BodyEndsEarly
        << none << QByteArray() << 1;
    // A name length of 2^32-1 counts as running past the end rather than as a huge name.
    QTest::newRow("name length 2^32-1") << QByteArray(BodyBuilder().header().raw("\x01").u32(huge).raw("abc"))
                                        << OpenError::BodyEndsEarly << none << QByteArray() << 1;
    // R is already in the model when its text turns out to be cut, so it still counts among the
    // three items.
    QTest::newRow("text length past end")
        << QByteArray(BodyBuilder().header().folder("F", 1).raw("\x02").text("R").u32(10).raw("short"))
        << OpenError::BodyEndsEarly << none << QByteArray() << 3;
    QTest::newRow("record text missing")
        << QByteArray(BodyBuilder().header().folder("F", 1).raw("\x02").text("R").text("t1").text("t2"))
        << OpenError::BodyEndsEarly << none << QByteArray() << 3;
    // A tag that is neither folder nor record stops the read with a corruption message; the items
    // before it stay.
    QTest::newRow("unknown tag after items")
        << QByteArray(BodyBuilder().header().folder("F", 1).record("R").raw("\x03")) << OpenError::UnknownTag
        << QStringList{corrupt} << QByteArray() << 3;
    // A zero byte is not a valid tag either.
    QTest::newRow("zero tag") << QByteArray(BodyBuilder().header().raw(QByteArray(1, '\0')))
                              << OpenError::UnknownTag << QStringList{corrupt} << QByteArray() << 1;
    QTest::newRow("record before any folder")
        << QByteArray(BodyBuilder().header().record("R")) << OpenError::RecordBeforeFolder
        << QStringList{corrupt} << QByteArray() << 1;
    // The model refuses the second Mail with its own message, and notOpened then adds its own; the
    // first Mail and Web stay.
    QTest::newRow("duplicate folder")
        << QByteArray(BodyBuilder().header().folder("Mail", 1).folder("Web", 1).folder("Mail", 2))
        << OpenError::FolderRefused
        << QStringList{"Folder \"Mail\" already exists. Please try a different name.",
                       "Unable to add folder Mail"}
        << QByteArray() << 3;
    QTest::newRow("duplicate record")
        << QByteArray(BodyBuilder().header().folder("F", 1).record("R").record("R"))
        << OpenError::RecordRefused
        << QStringList{"Record \"R\" already exists. Please try a different name.", "Failed to add record"}
        << QByteArray() << 3;
    // Names are cut at their first zero byte and still load, so the folder and the record both
    // count.
    QTest::newRow("names cut at zero")
        << QByteArray(BodyBuilder().header().folder(QByteArray("Ma\0il", 5), 1).record(QByteArray("R\0x", 3)))
        << OpenError::None << none << QByteArray() << 3;
}

void TestBodyFormat::readerCases()
{
    QFETCH(QByteArray, body);
    QFETCH(OpenError, error);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, password);
    QFETCH(int, items);

    ScriptedMessages shown;
    // Each expected message is answered Ok in advance, so the count given here must match how many
    // will be shown.
    shown.answerNext(MessageAnswer::Ok, int(messages.size()));
    HierarchyModel model;
    const Loaded loaded = load(body, model);
    QCOMPARE(loaded.result.error, error);
    QStringList said = shown.texts();
    QList<MessageRequest> requests = shown.shown();
    // Messages for the failed open come after the model's own, the order the data column lists
    // them in.
    for (const MessageRequest& request : DocumentMessages::notOpened(loaded.result)) {
        said.append(request.text);
        requests.append(request);
    }
    QCOMPARE(said, messages);
    QCOMPARE(loaded.password, password);
    QCOMPARE(model.itemCount(), items);
    // Signature failures carry the Stop icon; every other message carries the Exclamation icon.
    for (const MessageRequest& request : requests) {
        const bool stop = request.text.startsWith(QStringLiteral("Invalid file signature"));
        QCOMPARE(request.icon, stop ? MessageIcon::Stop : MessageIcon::Exclamation);
    }
}

QTEST_GUILESS_MAIN(TestBodyFormat)
#include "tst_bodyformat.moc"
