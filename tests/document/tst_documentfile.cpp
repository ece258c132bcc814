/*
 * Tests DocumentFile, which turns a whole document file into a model, header and password and back
 * again, picking the cipher from the file's first four bytes. Loading takes a prompt callback that
 * is called only when the file needs a password; a std::nullopt answer stands for Cancel. Results
 * are checked against a known file from QUILLORY_TEST_DATA, against files saved here, and against
 * hand-made files from fileWithSignature. ScriptedMessages records every message shown. A document
 * that is saved, reloaded and saved again must give identical bytes, which also shows that saving
 * the same document twice produces the same file.
 */
#include "bodybuilder.h"
#include "cipherbytes.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"
#include "security/compatiblecipher.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// A document of `records` records of about 100 bytes of text each, in 7 folders; 4,000 make a
// body of over 300 KB, which is deciphered on a worker while it is read.
void fillModel(HierarchyModel& model, int records)
{
    // Seven folders whose kinds cycle through 1, 2 and 3; records are spread across them by r % 7.
    QModelIndex folders[7];
    for (int f = 0; f < 7; ++f)
        folders[f] = model.addFolder("Folder " + QByteArray::number(f), 1 + f % 3);
    for (int r = 0; r < records; ++r) {
        const QModelIndex record = model.addRecord(folders[r % 7], "Record " + QByteArray::number(r));
        model.setRecordText(record, 1, "user" + QByteArray::number(r) + "@mail.example.com");
        model.setRecordText(record, 2, "pw-" + QByteArray::number(r * 7919));
        model.setRecordText(record, 3, "Notes " + QByteArray::number(r) + "\r\nhttps://www.example.org/");
    }
}

QByteArray knownAnswerFile()
{
    // Reads the known file from the folder named by QUILLORY_TEST_DATA; any failure gives an empty
    // array, which the 124-byte size check then catches.
    QFile file(qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret.qly"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswerOpensAndSavesIdentically();
    void keyChoice_data();
    void keyChoice();
    void windowsPasswordOpens_data();
    void windowsPasswordOpens();
    void loadFailures_data();
    void loadFailures();
    void largeDocumentRoundTrip();
    void bodyReadWhileDeciphering_data();
    void bodyReadWhileDeciphering();
};

void TestDocumentFile::knownAnswerOpensAndSavesIdentically()
{
    const QByteArray file = knownAnswerFile();
    QCOMPARE(file.size(), 124);

    ScriptedMessages messages;
    HierarchyModel model;
    DocHeader header;
    QByteArray password;
    QString promptShown;
    // The prompt callback keeps the text it was shown and answers with the file's password.
    const auto outcome = DocumentFile::load(file, QStringLiteral("known.qly"), model, header, password,
                                            [&](const QString& prompt) {
                                                promptShown = prompt;
                                                return std::optional<QByteArray>("secret");
                                            });
    QVERIFY(outcome.ok);
    QVERIFY(!outcome.passPhraseSignature);
    // The prompt ends with the file name passed to load, after a CRLF.
    QCOMPARE(promptShown, QStringLiteral("Password required to open file\r\nknown.qly"));
    QCOMPARE(password, QByteArray("secret"));
    // Three items: the root, Mail and its record Web.
    QCOMPARE(header.itemCount(), 3u);
    const QModelIndex mail = model.findFolder("Mail", true, true, 0);
    QCOMPARE(model.folderKind(mail), 1);
    const RecordData* web = model.recordData(model.findRecord(mail, "Web", true, true, 0));
    QVERIFY(web);
    QCOMPARE(web->text1, QByteArray("a"));
    QVERIFY(web->text2.isEmpty() && web->text3.isEmpty());

    // Saving with the same password and the password option on reproduces the known file exactly.
    const auto saved = DocumentFile::save(model, header, password, true);
    QVERIFY(saved);
    QCOMPARE(saved->toHex(), file.toHex());
}

void TestDocumentFile::keyChoice_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("encryptWithPassword");
    QTest::addColumn<quint32>("signature");
    // Only a password with the option on gives the first signature; without a password the option
    // changes nothing.
    QTest::newRow("password, option on") << QByteArray("pw") << true << 0x11291997u;
    QTest::newRow("password, option off") << QByteArray("pw") << false << 0x02051988u;
    QTest::newRow("no password, option on") << QByteArray() << true << 0x02051988u;
}

void TestDocumentFile::keyChoice()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, encryptWithPassword);
    QFETCH(quint32, signature);

    ScriptedMessages messages;
    HierarchyModel model;
    model.setRecordText(model.addRecord(model.addFolder("F", KindPassword), "R"), 2, "key");
    DocHeader header;
    // The outer signature is the saved file's first four bytes, read little-endian.
    const auto saved = DocumentFile::save(model, header, password, encryptWithPassword);
    QVERIFY(saved);
    QCOMPARE(qFromLittleEndian<quint32>(saved->constData()), signature);

    // It opens again with the password only when the signature names one.
    HierarchyModel reopened;
    DocHeader readHeader;
    QByteArray readPassword;
    bool asked = false;
    // Whether the prompt is called shows which key the file needed.
    const auto outcome = DocumentFile::load(*saved, QStringLiteral("f.qly"), reopened, readHeader,
                                            readPassword, [&](const QString&) {
                                                asked = true;
                                                return std::optional<QByteArray>(password);
                                            });
    QVERIFY(outcome.ok);
    QCOMPARE(asked, signature == 0x11291997u);
    QCOMPARE(outcome.passPhraseSignature, signature == 0x02051988u);
    QCOMPARE(outcome.passwordSignature, signature == 0x11291997u);
    // Either way the password stored in the body comes back, empty when there was none.
    QCOMPARE(readPassword, password);
    QCOMPARE(reopened.recordData(reopened.findRecord({}, "R", true, true, 0))->text2, QByteArray("key"));
}

void TestDocumentFile::windowsPasswordOpens_data()
{
    QTest::addColumn<QByteArray>("fileKey"); // as the file was keyed
    QTest::addColumn<QByteArray>("typed");   // as typed here, UTF-8
    QTest::addColumn<bool>("opens");
    // The file is keyed with Windows-1252 bytes and the UTF-8 typed here opens it, so a typed
    // password is matched in its Windows-1252 form too.
    QTest::newRow("Windows-1252 umlaut")
        << QByteArray("p\xE4ss\x80") << QByteArray("p\xC3\xA4ss\xE2\x82\xAC") << true;
    QTest::newRow("UTF-8 key") << QByteArray("p\xC3\xA4ss") << QByteArray("p\xC3\xA4ss") << true;
    // Typed text with no Windows-1252 form cannot match a key made of Windows-1252 bytes.
    QTest::newRow("no Windows form") << QByteArray("p\xE4ss") << QByteArray("\xE6\x97\xA5") << false;
    // Only the encoding is bridged; letters in a different case still do not match.
    QTest::newRow("case still matters") << QByteArray("P\xE4SS") << QByteArray("p\xC3\xA4ss") << false;
}

void TestDocumentFile::windowsPasswordOpens()
{
    QFETCH(QByteArray, fileKey);
    QFETCH(QByteArray, typed);
    QFETCH(bool, opens);

    ScriptedMessages messages;
    HierarchyModel model;
    model.addFolder("Mail", KindPassword);
    DocHeader header;
    const auto file = DocumentFile::save(model, header, fileKey, true);
    QVERIFY(file);

    // A refused password shows one message, which is answered Ok here.
    if (!opens)
        messages.answerNext(MessageAnswer::Ok);
    HierarchyModel reopened;
    QByteArray password;
    const auto outcome = DocumentFile::load(*file, QStringLiteral("w.qly"), reopened, header, password,
                                            [&](const QString&) { return std::optional<QByteArray>(typed); });
    QCOMPARE(outcome.ok, opens);
    // A refused open leaves the new model without folders.
    QCOMPARE(reopened.folderCount(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(password, fileKey); // the stored password stays as the file has it
}

void TestDocumentFile::loadFailures_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("typed"); // "<cancel>" leaves the prompt with Cancel
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("messages");

    const QString decryption = QStringLiteral("Unable to open file.\nFile decryption failed.");
    // A 72-byte zero block with its first byte changed deciphers under CompatibleCipher but
    // carries the wrong inner signature.
    QByteArray wrongInner(72, '\0');
    wrongInner[0] = '\x42';
    CompatibleCipher().encipher(wrongInner);
    const QByteArray known = knownAnswerFile();

    // Three bytes are too few for a signature and fail as a read error.
    QTest::newRow("3 bytes") << QByteArray("\x88\x19\x05", 3) << QByteArray() << false
                             << QStringList{"Error reading file"};
    QTest::newRow("other signature") << QByteArray("QLRY and more") << QByteArray() << false
                                     << QStringList{"Not a valid Quillory file"};
    QTest::newRow("cancelled prompt")
        << known << QByteArray("<cancel>") << true << QStringList{"Unable to decrypt file"};
    // A pass-phrase file with an empty body fails without prompting and without any message.
    QTest::newRow("pass phrase, 4 bytes") << fileWithSignature(quint32(OuterSignature::PassPhrase), {})
                                          << QByteArray() << false << QStringList();
    // A password file with an empty body prompts first, then also fails without a message.
    QTest::newRow("password, 4 bytes") << fileWithSignature(quint32(OuterSignature::Password), {})
                                       << QByteArray("pw") << true << QStringList();
    QTest::newRow("wrong password") << known << QByteArray("wrong") << true << QStringList{decryption};
    // An empty typed password is tried like any other and fails to decrypt.
    QTest::newRow("empty password") << known << QByteArray("") << true << QStringList{decryption};
    // Five body bytes are not whole cipher blocks, so the failure is reported as decryption.
    QTest::newRow("body not whole blocks") << fileWithSignature(quint32(OuterSignature::PassPhrase), "12345")
                                           << QByteArray() << false << QStringList{decryption};
    QTest::newRow("wrong inner signature")
        << fileWithSignature(quint32(OuterSignature::PassPhrase), wrongInner) << QByteArray() << false
        << QStringList{"Invalid file signature.\nQuillory file is corrupt."};
}

void TestDocumentFile::loadFailures()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, typed);
    QFETCH(bool, asked);
    QFETCH(QStringList, messages);

    ScriptedMessages shown;
    // Every expected message is answered Ok ahead of time.
    shown.answerNext(MessageAnswer::Ok, int(messages.size()));
    HierarchyModel model;
    DocHeader header;
    QByteArray password;
    bool prompted = false;
    const auto outcome =
        DocumentFile::load(file, QStringLiteral("f.qly"), model, header, password, [&](const QString&) {
            prompted = true;
            return typed == "<cancel>" ? std::nullopt : std::optional<QByteArray>(typed);
        });
    QVERIFY(!outcome.ok);
    QCOMPARE(prompted, asked);
    QCOMPARE(shown.texts(), messages);
    for (const MessageRequest& request : shown.shown())
        QCOMPARE(request.icon, MessageIcon::Stop);
    QCOMPARE(model.folderCount(), 0);
}

void TestDocumentFile::largeDocumentRoundTrip()
{
    ScriptedMessages messages;
    HierarchyModel model;
    fillModel(model, 4000);
    DocHeader header;
    const auto file = DocumentFile::save(model, header, "pw", true);
    QVERIFY(file);
    // Over 300,000 bytes, so the load below takes the path where deciphering runs on a worker.
    QVERIFY(file->size() > 300'000);

    HierarchyModel reopened;
    DocHeader readHeader;
    QByteArray password;
    const auto outcome =
        DocumentFile::load(*file, QStringLiteral("large.qly"), reopened, readHeader, password,
                           [](const QString&) { return std::optional<QByteArray>("pw"); });
    QVERIFY(outcome.ok);
    QVERIFY(messages.shown().isEmpty());
    QCOMPARE(reopened.recordCount(), 4000);
    // A document that has just been loaded counts as modified.
    QVERIFY(reopened.isModified());
    QCOMPARE(password, QByteArray("pw"));
    // Every byte came back: the same document writes the same file.
    QCOMPARE(DocumentFile::save(reopened, readHeader, password, true), file);
}

void TestDocumentFile::bodyReadWhileDeciphering_data()
{
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<bool>("badPadding");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("folders");

    // A folder named twice stops the reader with its own messages, which are shown only for a
    // body that deciphers whole; a large body is read while its end is still being deciphered.
    const QStringList duplicate{
        QStringLiteral("Folder \"Mail\" already exists. Please try a different name."),
        QStringLiteral("Unable to add folder Mail")};
    const QStringList decryption{QStringLiteral("Unable to open file.\nFile decryption failed.")};
    QTest::newRow("small, deciphers") << 1000 << false << duplicate << 1;
    QTest::newRow("large, deciphers") << 400'000 << false << duplicate << 1;
    QTest::newRow("small, bad padding") << 1000 << true << decryption << 0;
    QTest::newRow("large, bad padding") << 400'000 << true << decryption << 0;
}

void TestDocumentFile::bodyReadWhileDeciphering()
{
    QFETCH(int, bodySize);
    QFETCH(bool, badPadding);
    QFETCH(QStringList, messages);
    QFETCH(int, folders);

    // Two folders named Mail make the reader stop at the second one with the model's duplicate
    // messages.
    QByteArray body = BodyBuilder().header().folder("Mail", 1).folder("Mail", 1);
    // Filler bytes bring the body up to bodySize; the reader stops at the duplicate before it
    // reaches them.
    body += QByteArray(bodySize - body.size(), 'x');
    QVERIFY(CompatibleCipher().encipher(body));
    // The enciphered body follows the pass-phrase signature, so no password prompt is needed.
    QByteArray file = fileWithSignature(quint32(OuterSignature::PassPhrase), body);
    if (badPadding)
        file = withBadPadding(file);

    ScriptedMessages shown;
    shown.answerNext(MessageAnswer::Ok, int(messages.size()));
    HierarchyModel model;
    DocHeader header;
    QByteArray password = "untouched";
    // {} passes an empty prompt callback, which a pass-phrase file is not expected to call.
    const auto outcome = DocumentFile::load(file, QStringLiteral("f.qly"), model, header, password, {});
    QVERIFY(!outcome.ok);
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(model.folderCount(), folders);
    // A body that did not decipher leaves the document as it was.
    QCOMPARE(model.isModified(), !badPadding);
    // A body that deciphers replaces the password with the empty one it stores; a failed one
    // leaves it untouched.
    QCOMPARE(password, badPadding ? QByteArray("untouched") : QByteArray());
    // The header, too, is set only from a body that deciphered.
    QCOMPARE(header.signature(), badPadding ? 0u : DocHeader::InnerSignature);
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
