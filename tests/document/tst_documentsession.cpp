/*
 * Tests DocumentSession, which turns file bytes into a HierarchyModel and DocHeader and builds
 * enciphered bytes back from them. open takes the file bytes or a path together with a prompt
 * callback, which is called only for files carrying the password signature; on success the session
 * takes on the model, header, format and signature and writes the unlock password into the
 * variable it was built with, while the failure cases expect none of these to change. image builds
 * the enciphered file from the current document, and save writes that image to disk, optionally
 * building it through a job runner. The cases cover a known-answer file, the choice of key and
 * signature, passwords from earlier versions, every open error, large bodies read on a worker, and
 * write failures.
 */
#include "bodybuilder.h"
#include "cipherbytes.h"
#include "document/documentfile.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"
#include "security/compatiblecipher.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <thread>

namespace {

// Signatures as plain 32-bit values, as read from the first four bytes of an image.
constexpr quint32 PassPhraseSignature = quint32(OuterSignature::PassPhrase);
constexpr quint32 PasswordSignature = quint32(OuterSignature::Password);

// A document of `records` records of about 100 bytes of text each, in 7 folders; 4,000 make a
// body of over 300 KB, which is deciphered on a worker while it is read.
void fillModel(HierarchyModel& model, int records)
{
    QModelIndex folders[7];
    for (int f = 0; f < 7; ++f)
        folders[f] = model.addFolder("Folder " + QByteArray::number(f), 1 + f % 3);
    for (int r = 0; r < records; ++r) {
        const QModelIndex record = model.addRecord(folders[r % 7], "Record " + QByteArray::number(r));
        model.setRecordText(record, 1, "user" + QByteArray::number(r) + "@mail.example.com");
        model.setRecordText(record, 2, "pw-" + QByteArray::number(r * 7919));
        // Each note holds a CRLF break, so line endings must survive the round trip as stored
        // bytes.
        model.setRecordText(record, 3, "Notes " + QByteArray::number(r) + "\r\nhttps://www.example.org/");
    }
}

QByteArray knownAnswerFile()
{
    // The fixture folder comes from QUILLORY_TEST_DATA; a missing file gives an empty array, which
    // the test's size check then rejects.
    QFile file(qEnvironmentVariable("QUILLORY_TEST_DATA") + QStringLiteral("/known-secret.qly"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A body enciphered with the pass phrase, or with `key` under the password signature.
QByteArray fileOf(QByteArray body, const QByteArray& key = {})
{
    // Without a key the cipher is built keyless, matching the pass-phrase signature under which
    // open never prompts.
    if (key.isEmpty())
        CompatibleCipher().encipher(body);
    else
        CompatibleCipher(key).encipher(body);
    // The signature follows the key choice, so open reads the body back with the same key.
    return fileWithSignature(key.isEmpty() ? PassPhraseSignature : PasswordSignature, body);
}

// A body padded with filler to `size` bytes, which the reader never reaches past its first error.
QByteArray padded(QByteArray body, qsizetype size)
{
    // The filler length never goes below zero: a body already past size comes back unchanged.
    return body + QByteArray(std::max<qsizetype>(0, size - body.size()), 'x');
}

// A session with its own unlock password, which starts as "untouched".
struct Session
{
    // Declared before session, so it already exists when the session binds to it; a successful
    // open writes the document's password here.
    QByteArray password = "untouched";
    DocumentSession session{password};
};

} // namespace

class TestDocumentSession : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswerOpensAndSavesIdentically();
    void keyChoice_data();
    void keyChoice();
    void earlierVersionPasswordOpens_data();
    void earlierVersionPasswordOpens();
    void openResults_data();
    void openResults();
    void openReadsTheFile();
    void saveResults();
    void saveThroughRunner();
    void largeDocumentRoundTrip();
};

void TestDocumentSession::knownAnswerOpensAndSavesIdentically()
{
    const QByteArray file = knownAnswerFile();
    // The fixture must be present and exactly 124 bytes; an empty read fails here.
    QCOMPARE(file.size(), 124);

    ScriptedMessages messages;
    Session s;
    QString promptShown;
    // The callback records the prompt it was shown and answers with the password.
    const OpenResult result = s.session.open(file, QStringLiteral("known.qly"), [&](const QString& prompt) {
        promptShown = prompt;
        return std::optional<QByteArray>("secret");
    });
    QVERIFY(result.ok());
    QCOMPARE(result.signature, std::optional(OuterSignature::Password));
    QCOMPARE(s.session.format(), std::optional(DocumentSession::Format::Compatible));
    // The prompt joins a fixed line and the file name with CRLF.
    QCOMPARE(promptShown, QStringLiteral("Password required to open file\r\nknown.qly"));
    QCOMPARE(s.password, QByteArray("secret"));
    QCOMPARE(s.session.header().itemCount(), 3u);
    const HierarchyModel& model = s.session.model();
    const QModelIndex mail = model.findFolder("Mail", true, true, 0);
    QCOMPARE(model.folderCount(), 1);
    QCOMPARE(model.folderKind(mail), 1);
    const RecordData* web = model.recordData(model.findRecord(mail, "Web", true, true, 0));
    QVERIFY(web);
    QCOMPARE(web->text1, QByteArray("a"));
    QVERIFY(web->text2.isEmpty() && web->text3.isEmpty());

    // Seeded with a failure value, so the later check shows image really sets None.
    SaveError error = SaveError::EncipherFailed;
    const auto saved = s.session.image(true, error);
    QVERIFY(saved);
    QCOMPARE(error, SaveError::None);
    // Saving the unchanged document must reproduce the fixture byte for byte; hex makes any
    // difference readable in the failure output.
    QCOMPARE(saved->toHex(), file.toHex());
    QVERIFY(messages.shown().isEmpty());
}

void TestDocumentSession::keyChoice_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("encryptWithPassword");
    QTest::addColumn<quint32>("signature");
    QTest::newRow("password, option on") << QByteArray("pw") << true << PasswordSignature;
    QTest::newRow("password, option off") << QByteArray("pw") << false << PassPhraseSignature;
    // With no password the pass-phrase signature is used even when the option is on.
    QTest::newRow("no password, option on") << QByteArray() << true << PassPhraseSignature;
}

void TestDocumentSession::keyChoice()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, encryptWithPassword);
    QFETCH(quint32, signature);

    ScriptedMessages messages;
    QByteArray unlockPassword = password;
    DocumentSession session(unlockPassword);
    HierarchyModel& model = session.model();
    // One record whose text2 is set, so the reopened document can be checked for its content.
    model.setRecordText(model.addRecord(model.addFolder("F", KindPassword), "R"), 2, "key");
    SaveError error = SaveError::None;
    const auto saved = session.image(encryptWithPassword, error);
    QVERIFY(saved);
    // The first four bytes of the image, read little-endian, are the outer signature, and
    // signatureFor must predict them from the same two inputs.
    QCOMPARE(qFromLittleEndian<quint32>(saved->constData()), signature);
    QCOMPARE(quint32(DocumentSession::signatureFor(password, encryptWithPassword)), signature);

    // It opens again with the password only when the signature names one.
    Session reopened;
    bool asked = false;
    // Answers with the original password, which is empty in the no-password row.
    const OpenResult result = reopened.session.open(*saved, QStringLiteral("f.qly"), [&](const QString&) {
        asked = true;
        return std::optional<QByteArray>(password);
    });
    QVERIFY(result.ok());
    // The prompt is called only for a file signed for a password.
    QCOMPARE(asked, signature == PasswordSignature);
    QCOMPARE(quint32(result.signature.value()), signature);
    QCOMPARE(reopened.session.signature(), result.signature);
    // In the option-off row nobody is asked, yet the password still comes back, so it travels
    // inside the document itself.
    QCOMPARE(reopened.password, password);
    const HierarchyModel& read = reopened.session.model();
    // text2 must hold the value set before saving.
    QCOMPARE(read.recordData(read.findRecord({}, "R", true, true, 0))->text2, QByteArray("key"));
}

void TestDocumentSession::earlierVersionPasswordOpens_data()
{
    QTest::addColumn<QByteArray>("fileKey"); // as the file was keyed
    QTest::addColumn<QByteArray>("typed");   // as typed here, UTF-8
    QTest::addColumn<bool>("opens");
    // Each row keys a file with raw bytes and types UTF-8: the first two rows expect a match, the
    // last two expect none, one for a character the row's name says has no Windows-1252 form and
    // one for a difference in case.
    QTest::newRow("Windows-1252 umlaut")
        << QByteArray("p\xE4ss\x80") << QByteArray("p\xC3\xA4ss\xE2\x82\xAC") << true;
    QTest::newRow("UTF-8 key") << QByteArray("p\xC3\xA4ss") << QByteArray("p\xC3\xA4ss") << true;
    QTest::newRow("no Windows-1252 form") << QByteArray("p\xE4ss") << QByteArray("\xE6\x97\xA5") << false;
    QTest::newRow("case still matters") << QByteArray("P\xE4SS") << QByteArray("p\xC3\xA4ss") << false;
}

void TestDocumentSession::earlierVersionPasswordOpens()
{
    QFETCH(QByteArray, fileKey);
    QFETCH(QByteArray, typed);
    QFETCH(bool, opens);

    ScriptedMessages messages;
    HierarchyModel model;
    model.addFolder("Mail", KindPassword);
    DocHeader header;
    // The file is keyed with fileKey exactly as given, with no conversion.
    const auto file = DocumentFile::save(model, header, fileKey, true);
    QVERIFY(file);

    Session reopened;
    const OpenResult result = reopened.session.open(
        *file, QStringLiteral("w.qly"), [&](const QString&) { return std::optional<QByteArray>(typed); });
    // A key that does not match ends as DecipherFailed and leaves the new session's model empty.
    QCOMPARE(result.error, opens ? OpenError::None : OpenError::DecipherFailed);
    QCOMPARE(reopened.session.model().folderCount(), opens ? 1 : 0);
    // The stored password stays as the file has it.
    QCOMPARE(reopened.password, opens ? fileKey : QByteArray("untouched"));
}

void TestDocumentSession::openResults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("typed"); // "<cancel>" leaves the prompt with Cancel
    // True where the cipher modules are hidden for the case.
    QTest::addColumn<bool>("withoutRc2");
    // Whether the prompt must be called.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<OpenError>("error");
    // detail names the refused item; refusal is the message text the session would have shown.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<quint32>("signature"); // 0: none known
    QTest::addColumn<int>("folders");

    const QByteArray known = knownAnswerFile();
    // A minimal valid body, a header and one folder, shared by several rows.
    const QByteArray mail = BodyBuilder().header().folder("Mail", 1);
    const QString folderTwice =
        QStringLiteral("Folder \"Mail\" already exists. Please try a different name.");
    const QString recordTwice = QStringLiteral("Record \"R\" already exists. Please try a different name.");
    // Large enough to be read on a worker while it is deciphered.
    constexpr int Large = 400'000;

    // An empty file opens as an empty document with no signature and therefore no format.
    QTest::newRow("empty file") << QByteArray() << QByteArray() << false << false << OpenError::None
                                << QString() << QString() << 0u << 0;
    // Three bytes cannot hold a four-byte outer signature.
    QTest::newRow("short file") << QByteArray("\x88\x19\x05", 3) << QByteArray() << false << false
                                << OpenError::TooShort << QString() << QString() << 0u << 0;
    QTest::newRow("bad outer signature") << QByteArray("QLRY and more") << QByteArray() << false << false
                                         << OpenError::UnknownSignature << QString() << QString() << 0u << 0;
    QTest::newRow("RC2 unavailable, pass phrase")
        << fileOf(mail) << QByteArray() << true << false << OpenError::CipherUnavailable << QString()
        << QString() << PassPhraseSignature << 0;
    // Without RC2 a password file is refused before the prompt, so nobody is asked for a password
    // that could not be used.
    QTest::newRow("RC2 unavailable, password: not asked")
        << known << QByteArray("secret") << true << false << OpenError::CipherUnavailable << QString()
        << QString() << PasswordSignature << 0;
    // Answering nullopt counts as cancelling the prompt.
    QTest::newRow("cancelled password")
        << known << QByteArray("<cancel>") << false << true << OpenError::PasswordCancelled << QString()
        << QString() << PasswordSignature << 0;
    QTest::newRow("wrong password") << known << QByteArray("wrong") << false << true
                                    << OpenError::DecipherFailed << QString() << QString()
                                    << PasswordSignature << 0;
    // An empty password fails the same way as a wrong one.
    QTest::newRow("empty password") << known << QByteArray("") << false << true << OpenError::DecipherFailed
                                    << QString() << QString() << PasswordSignature << 0;
    // Five body bytes cannot be deciphered as whole blocks, so the failure comes before any
    // parsing.
    QTest::newRow("body not whole blocks")
        << fileWithSignature(PassPhraseSignature, "12345") << QByteArray() << false << false
        << OpenError::DecipherFailed << QString() << QString() << PassPhraseSignature << 0;
    // The signature with nothing after it gives NoBody; the password row below still prompts
    // before finding that.
    QTest::newRow("pass phrase, no body")
        << fileWithSignature(PassPhraseSignature) << QByteArray() << false << false << OpenError::NoBody
        << QString() << QString() << PassPhraseSignature << 0;
    QTest::newRow("password, no body")
        << fileWithSignature(PasswordSignature) << QByteArray("pw") << false << true << OpenError::NoBody
        << QString() << QString() << PasswordSignature << 0;
    // The header carries an inner signature value other than the default.
    QTest::newRow("bad inner signature")
        << fileOf(BodyBuilder().header(0, 0x08251998).folder("F", 1)) << QByteArray() << false << false
        << OpenError::BadInnerSignature << QString() << QString() << PassPhraseSignature << 0;
    // The header claims a 50-byte password, but only three bytes follow.
    QTest::newRow("damaged password length")
        << fileOf(BodyBuilder().header(50).raw("abc")) << QByteArray() << false << false
        << OpenError::BadPasswordLength << QString() << QString() << PassPhraseSignature << 0;
    // The length word says 10, but only five bytes follow.
    QTest::newRow("text past end")
        << fileOf(BodyBuilder().header().folder("F", 1).raw("\x02").text("R").u32(10).raw("short"))
        << QByteArray() << false << false << OpenError::BodyEndsEarly << QString() << QString()
        << PassPhraseSignature << 0;
    // A record comes before any folder to hold it.
    QTest::newRow("record before folder")
        << fileOf(BodyBuilder().header().record("R")) << QByteArray() << false << false
        << OpenError::RecordBeforeFolder << QString() << QString() << PassPhraseSignature << 0;
    // A tag the reader does not know follows a valid folder.
    QTest::newRow("unknown tag") << fileOf(BodyBuilder().header().folder("F", 1).raw("\x03")) << QByteArray()
                                 << false << false << OpenError::UnknownTag << QString() << QString()
                                 << PassPhraseSignature << 0;
    // Duplicate names are refused: detail names the item and refusal carries the message, while
    // nothing is shown and no folder is kept.
    QTest::newRow("folder twice") << fileOf(BodyBuilder().header().folder("Mail", 1).folder("Mail", 2))
                                  << QByteArray() << false << false << OpenError::FolderRefused
                                  << QStringLiteral("Mail") << folderTwice << PassPhraseSignature << 0;
    QTest::newRow("record twice") << fileOf(BodyBuilder().header().folder("F", 1).record("R").record("R"))
                                  << QByteArray() << false << false << OpenError::RecordRefused
                                  << QStringLiteral("R") << recordTwice << PassPhraseSignature << 0;
    QTest::newRow("ok pass phrase") << fileOf(mail) << QByteArray() << false << false << OpenError::None
                                    << QString() << QString() << PassPhraseSignature << 1;
    // header(2).raw("pw") stores the two-byte password inside the body, and the file is keyed with
    // the same "pw".
    QTest::newRow("ok password") << fileOf(BodyBuilder().header(2).raw("pw").folder("Mail", 1), "pw")
                                 << QByteArray("pw") << false << true << OpenError::None << QString()
                                 << QString() << PasswordSignature << 1;

    // A large body is read on a worker while its end is still being deciphered; what it finds
    // counts only for a body that deciphers whole.
    const QByteArray largeTwice = padded(BodyBuilder().header().folder("Mail", 1).folder("Mail", 1), Large);
    BodyBuilder largeBody;
    largeBody.header().folder("Mail", 1);
    // Records are added until the body reaches Large bytes.
    for (int r = 0; largeBody.size() < Large; ++r)
        largeBody.record("Record " + QByteArray::number(r), "user@mail.example.com", "pw", "Notes");
    QTest::newRow("large, threaded, ok")
        << fileOf(largeBody) << QByteArray() << false << false << OpenError::None << QString() << QString()
        << PassPhraseSignature << 1;
    // A zero tag right after the folder, then filler.
    QTest::newRow("large, threaded, unknown tag")
        << fileOf(padded(BodyBuilder().header().folder("Mail", 1).raw(QByteArray(1, '\0')), Large))
        << QByteArray() << false << false << OpenError::UnknownTag << QString() << QString()
        << PassPhraseSignature << 0;
    QTest::newRow("large, threaded, folder twice")
        << fileOf(largeTwice) << QByteArray() << false << false << OpenError::FolderRefused
        << QStringLiteral("Mail") << folderTwice << PassPhraseSignature << 0;
    // The folder-twice body with broken padding: the decipher failure wins over the parse error
    // the worker finds first.
    QTest::newRow("large, threaded, bad padding")
        << withBadPadding(fileOf(largeTwice)) << QByteArray() << false << false << OpenError::DecipherFailed
        << QString() << QString() << PassPhraseSignature << 0;
    // A small body with broken padding reports the same failure.
    QTest::newRow("small, bad padding")
        << withBadPadding(fileOf(padded(mail + mail, 1000))) << QByteArray() << false << false
        << OpenError::DecipherFailed << QString() << QString() << PassPhraseSignature << 0;
}

void TestDocumentSession::openResults()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, typed);
    QFETCH(bool, withoutRc2);
    QFETCH(bool, asked);
    QFETCH(OpenError, error);
    QFETCH(QString, detail);
    QFETCH(QString, refusal);
    QFETCH(quint32, signature);
    QFETCH(int, folders);

    // The session shows nothing: a message box would fail the test.
    ScriptedMessages messages;
    // Pointing the cipher modules at an empty temporary folder makes RC2 unavailable while modules
    // lives; optional lets it exist only in the rows that ask for it.
    QTemporaryDir noModules;
    std::optional<ScopedCipherModules> modules;
    if (withoutRc2)
        modules.emplace(noModules.path());
    Session s;
    bool prompted = false;
    const OpenResult result = s.session.open(file, QStringLiteral("f.qly"), [&](const QString&) {
        prompted = true;
        // "<cancel>" becomes nullopt, the prompt's cancel answer.
        return typed == "<cancel>" ? std::nullopt : std::optional<QByteArray>(typed);
    });
    QCOMPARE(result.error, error);
    QCOMPARE(result.ok(), error == OpenError::None);
    QCOMPARE(result.detail, detail);
    QCOMPARE(result.refusal, refusal);
    // A missing signature compares as 0.
    QCOMPARE(result.signature ? quint32(*result.signature) : 0u, signature);
    QCOMPARE(prompted, asked);
    QVERIFY(messages.shown().isEmpty());
    QCOMPARE(s.session.model().folderCount(), folders);
    if (result.ok()) {
        QCOMPARE(s.session.signature(), result.signature);
        QCOMPARE(s.session.format().has_value(), signature != 0);
        // Only a password file leaves the typed password; the pass-phrase bodies here store none,
        // so the password becomes empty.
        QCOMPARE(s.password, signature == PasswordSignature ? typed : QByteArray());
    } else {
        // Nothing of a file that did not open reaches the document.
        QVERIFY(!s.session.format());
        QVERIFY(!s.session.signature());
        // A failed open leaves the header at its default value.
        QCOMPARE(s.session.header(), DocHeader());
        QCOMPARE(s.password, QByteArray("untouched"));
    }
}

void TestDocumentSession::openReadsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qly"));
    ScriptedMessages messages;

    // A file that is not there leaves the session as it was and says why.
    Session s;
    // A folder already in the document shows whether a failed open keeps it.
    s.session.model().addFolder("Kept", KindPassword);
    bool letGo = false;
    const auto noPrompt = [](const QString&) { return std::optional<QByteArray>(); };
    // This overload reads the path itself and calls its third argument to release the current
    // document; a failed read must not call it.
    OpenResult result = s.session.open(path, noPrompt, [&] { letGo = true; });
    QCOMPARE(result.error, OpenError::Unreadable);
    QVERIFY(!result.detail.isEmpty());
    QVERIFY(!letGo);
    QCOMPARE(s.session.model().folderCount(), 1);

    // A file read whole lets the document go before it is opened.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileOf(BodyBuilder().header().folder("Mail", 1)));
    file.close();
    result = s.session.open(path, noPrompt, [&] {
        letGo = true;
        // Inside the callback the old document is still present with its one folder, Kept.
        QCOMPARE(s.session.model().folderCount(), 1);
    });
    QVERIFY(result.ok());
    QVERIFY(letGo);
    // Afterwards the only folder is the file's Mail; Kept is gone.
    QCOMPARE(s.session.model().folderCount(), 1);
    QVERIFY(s.session.model().findFolder("Mail", true, true, 0).isValid());
    QVERIFY(messages.shown().isEmpty());
}

void TestDocumentSession::saveResults()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    Session s;
    // The bound password is what save keys the file with.
    s.password = "pw";
    s.session.model().addFolder("Mail", KindPassword);

    const QString path = dir.filePath(QStringLiteral("doc.qly"));
    SaveResult result = s.session.save(path, true);
    QVERIFY(result.ok());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    SaveError error = SaveError::EncipherFailed;
    // The file on disk equals an image built in memory from the same inputs.
    QCOMPARE(written.readAll(), s.session.image(true, error).value());

    // A folder that is not there: the system's reason, and no file.
    const QString nowhere = dir.filePath(QStringLiteral("missing/doc.qly"));
    result = s.session.save(nowhere, true);
    QCOMPARE(result.error, SaveError::WriteFailed);
    QVERIFY(!result.detail.isEmpty());
    // A failed write leaves no file behind, and detail carries the system's reason.
    QVERIFY(!QFile::exists(nowhere));

    // Without RC2 nothing is enciphered, and the file on disk stays as it was.
    QVERIFY(written.seek(0));
    // The first save's bytes, to show that a refused save leaves the file alone.
    const QByteArray before = written.readAll();
    written.close();
    {
        QTemporaryDir noModules;
        const ScopedCipherModules modules(noModules.path());
        // The new folder means a save that went through would change the bytes.
        s.session.model().addFolder("Web", KindPassword);
        result = s.session.save(path, true);
    }
    QCOMPARE(result.error, SaveError::CipherUnavailable);
    // CipherUnavailable has no system reason, so detail stays empty.
    QVERIFY(result.detail.isEmpty());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), before);
    QVERIFY(messages.shown().isEmpty());
}

void TestDocumentSession::saveThroughRunner()
{
    ScriptedMessages messages;
    Session s;
    s.password = "pw";
    fillModel(s.session.model(), 500);
    SaveError error = SaveError::EncipherFailed;
    const auto here = s.session.image(true, error);
    QVERIFY(here);

    // The runner decides where the image is built: here, on a thread of its own.
    int jobs = 0;
    bool elsewhere = false;
    // Counts calls and runs the job on a separate std::thread, joining it before returning so save
    // sees a finished image.
    const DocumentSession::JobRunner onThread = [&](const std::function<void()>& job) {
        ++jobs;
        std::thread worker([&] {
            elsewhere = QThread::currentThread() != qApp->thread();
            job();
        });
        worker.join();
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qly"));
    QVERIFY(s.session.save(path, true, onThread).ok());
    // save hands exactly one job to the runner.
    QCOMPARE(jobs, 1);
    QVERIFY(elsewhere);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Building on another thread changes nothing: the bytes equal the image built here.
    QCOMPARE(written.readAll(), *here);
}

void TestDocumentSession::largeDocumentRoundTrip()
{
    ScriptedMessages messages;
    Session s;
    s.password = "pw";
    // 4,000 records give a file over 300 KB, large enough to be read on a worker while it is
    // deciphered.
    fillModel(s.session.model(), 4000);
    SaveError error = SaveError::None;
    const auto file = s.session.image(true, error);
    QVERIFY(file);
    QVERIFY(file->size() > 300'000);

    Session reopened;
    const OpenResult result = reopened.session.open(
        *file, QStringLiteral("large.qly"), [](const QString&) { return std::optional<QByteArray>("pw"); });
    QVERIFY(result.ok());
    QVERIFY(messages.shown().isEmpty());
    QCOMPARE(reopened.session.model().recordCount(), 4000);
    QVERIFY(reopened.session.model().isModified());
    QCOMPARE(reopened.password, QByteArray("pw"));
    // Every byte came back: the same document writes the same file.
    QCOMPARE(reopened.session.image(true, error), file);
}

QTEST_GUILESS_MAIN(TestDocumentSession)
#include "tst_documentsession.moc"
