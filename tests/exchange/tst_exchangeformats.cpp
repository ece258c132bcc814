// The exchange library on its own: KeePass XML read back by keepassxc-cli, and imports into a
// document that already holds folders and records.
#include "document/hierarchymodel.h"
#include "document/recorddata.h"
#include "exchange/csvcodec.h"
#include "exchange/documentbuilder.h"
#include "exchange/jsonformat.h"
#include "exchange/keepassxmlformat.h"
#include "services/messageservice.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Adds a record to the given folder and sets texts 1, 2 and 3 in turn, so one call builds a whole
// record.
void addRecord(HierarchyModel& model, const QModelIndex& folder, const QByteArray& name,
               const QByteArray& text1, const QByteArray& text2, const QByteArray& text3)
{
    const QModelIndex record = model.addRecord(folder, name);
    model.setRecordText(record, 1, text1);
    model.setRecordText(record, 2, text2);
    model.setRecordText(record, 3, text3);
}

// Outcome of one run of the external program. exitCode stays -1 when it fails to start, runs past
// the wait, or does not exit normally. out and err stay empty in the first two cases.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The input is written to the program's standard input and the channel is then closed, so password
// prompts read their lines and then meet end of input instead of waiting. The wait for the program
// to finish is 120000 ms, two minutes.
Run runKeePassXcCli(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return run;
    // A crash counts as -1 whatever exit code the process reports, so a test that expects 0 fails.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Title -> tags, from KeePass XML.
QHash<QString, QString> tagsByTitle(const QByteArray& xml)
{
    QHash<QString, QString> tags;
    QXmlStreamReader reader(xml);
    QString tag;
    QString key;
    // Start elements are walked in document order. An Entry clears the tag, a Tags element sets
    // it, and each Key is remembered. A Value that follows a Title key records the title with the
    // tag seen so far in that entry. Tags must therefore come before the Title value, and an entry
    // without Tags maps to an empty string.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("Entry"))
            tag.clear();
        else if (reader.name() == QLatin1String("Tags"))
            tag = reader.readElementText();
        else if (reader.name() == QLatin1String("Key"))
            key = reader.readElementText();
        else if (reader.name() == QLatin1String("Value") && key == QLatin1String("Title"))
            tags.insert(reader.readElementText(), tag);
    }
    return tags;
}

} // namespace

class TestExchangeFormats : public QObject
{
    Q_OBJECT

private slots:
    void keePassXmlReadByKeePassXc();
    void importIntoDocumentWithTakenNames();
};

// Skipped when keepassxc-cli is not on the path. The document mixes markup characters, quotes, a
// CDATA end marker, CRLF and lone CR breaks, control characters, empty texts, non-ASCII names and
// a folder with no records. It is written as KeePass XML, imported into a new database, then
// exported as CSV and as XML to compare what came back.
void TestExchangeFormats::keePassXmlReadByKeePassXc()
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("keepassxc-cli"));
    if (cli.isEmpty())
        QSKIP("keepassxc-cli is not installed");

    HierarchyModel model;
    const QModelIndex web = model.addFolder("Web & <mail> \"x\"", KindPassword);
    addRecord(model, web, "Zo\xc3\xab's <b>&amp;</b>", "us\"er", "p<a>&ss]]>x",
              "line 1\r\nline 2\r\n\ttabbed");
    addRecord(model, web, "Empty texts", "", "", "");
    addRecord(model, web, "Controls", "a\x01z", "b\x1b[0m", "bell\x07 and \x7f del\xc2\x85");
    const QModelIndex keys = model.addFolder("\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x94\x91", KindRegistration);
    addRecord(model, keys, "Editor", "Tobble Smith\r\n239 Apple way", "QRT-640195-KD57", "a lone\rCR");
    // Windows-1252 bytes, as files from earlier Quillory versions hold them.
    addRecord(model, model.addFolder("Misc", KindMiscellaneous), "Caf\xe9", "\x80 100", "", "");
    // An empty folder gives no CSV row, so it is absent from the expected list below.
    model.addFolder("No records", KindPassword);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString xml = dir.filePath(QStringLiteral("export.xml"));
    const QString database = dir.filePath(QStringLiteral("moved.kdbx"));
    {
        QFile file(xml);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(KeePassXmlFormat::write(model));
    }
    // Import asks for the new database password twice and each export asks once; the lines of
    // input answer those prompts.
    Run run =
        runKeePassXcCli(cli, {QStringLiteral("import"), QStringLiteral("-p"), xml, database}, "pw\npw\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    run = runKeePassXcCli(
        cli, {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv"), database}, "pw\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());

    QList<CsvCodec::Row> rows;
    QString error;
    QVERIFY2(CsvCodec::parse(QString::fromUtf8(run.out), rows, error), qPrintable(error));
    QVERIFY(!rows.isEmpty());
    QList<QStringList> entries;
    // The first CSV row is the header and is dropped. Both lists are sorted so the order of the
    // export does not matter.
    for (const CsvCodec::Row& row : rows.mid(1))
        entries.append(row.fields.mid(0, 6)); // Group, Title, Username, Password, URL, Notes
    std::sort(entries.begin(), entries.end());
    // Line breaks as LF; control characters XML cannot carry are left out, tab kept.
    QList<QStringList> expected{
        {"Quillory/Misc", "Caf\u00e9", "\u20ac 100", "", "", ""},
        {"Quillory/Web & <mail> \"x\"", "Controls", "az", "b[0m", "", "bell and  del"},
        {"Quillory/Web & <mail> \"x\"", "Empty texts", "", "", "", ""},
        {"Quillory/Web & <mail> \"x\"", "Zo\u00eb's <b>&amp;</b>", "us\"er", "p<a>&ss]]>x", "",
         "line 1\nline 2\n\ttabbed"},
        {QStringLiteral("Quillory/\u65e5\u672c \U0001F511"), "Editor", "Tobble Smith\n239 Apple way",
         "QRT-640195-KD57", "", "a lone\nCR"},
    };
    std::sort(expected.begin(), expected.end());
    QCOMPARE(entries, expected);

    run = runKeePassXcCli(
        cli, {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("xml"), database}, "pw\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The kinds travel as tags. Each entry's tag names the kind of the folder it came from:
    // password, registration or miscellaneous.
    const QHash<QString, QString> tags = tagsByTitle(run.out);
    QCOMPARE(tags.value(QStringLiteral("Controls")), QStringLiteral("Password"));
    QCOMPARE(tags.value(QStringLiteral("Editor")), QStringLiteral("Registration"));
    QCOMPARE(tags.value(QStringLiteral("Caf\u00e9")), QStringLiteral("Miscellaneous"));
}

// The JSON import meets a model that already has a password folder Mail holding Web, and a
// registration folder Keys. AddToSame puts records for a taken folder name into the existing
// folder.
void TestExchangeFormats::importIntoDocumentWithTakenNames()
{
    HierarchyModel model;
    const QModelIndex mail = model.addFolder("Mail", KindPassword);
    addRecord(model, mail, "Web", "old", "old", "old");
    model.addFolder("Keys", KindRegistration);

    ExchangeDocument imported;
    QString error;
    QVERIFY2(JsonFormat::read(R"({"folders": [
        {"name": "Mail", "kind": 1, "records": [{"name": "Web", "text1": "new"}, {"name": "Shop", "text1": "s"}]},
        {"name": "Keys", "kind": 1, "records": [{"name": "k"}]},
        {"name": "New", "kind": 3, "records": [{"name": "n", "text3": "x"}]}]})",
                              imported, error),
             qPrintable(error));

    // The model's own refusals are reported too; the builder's lines say what was left out.
    class Quiet : public MessageService::Handler
    {
    public:
        // Every message is answered with Ok, so the build runs through without a user.
        MessageAnswer answer(const MessageRequest&) override { return MessageAnswer::Ok; }
    } quiet;
    // The handler stays installed for as long as this object lives, which covers the build below.
    const ScopedMessageHandler scope(&quiet);
    const DocumentBuilder::Counts counts =
        DocumentBuilder::build(imported, model, DocumentBuilder::TakenFolders::AddToSame);
    // One new folder (New) and two new records (Shop and n). Three are skipped: the clashing Web,
    // plus Keys, which the JSON gives kind 1 while the model has it as a registration folder,
    // counted with its one record. The skipped lines name only the two items.
    QCOMPARE(counts.folders, 1);
    QCOMPARE(counts.records, 2);
    QCOMPARE(counts.skipped, 3);
    QCOMPARE(counts.skippedItems,
             QStringList({QStringLiteral("Skipped record \"Web\" in folder \"Mail\" (folder 1, record 1)"),
                          QStringLiteral("Skipped folder \"Keys\" with its 1 record (folder 2)")}));
    // The taken name keeps its old texts, and the new record lands beside it in Mail.
    QCOMPARE(model.recordData(model.findRecord(mail, "Web", true, true, 0))->text1, QByteArray("old"));
    QCOMPARE(model.recordData(model.findRecord(mail, "Shop", true, true, 0))->text1, QByteArray("s"));
    // Kind 3 in the JSON becomes the miscellaneous kind of the new folder.
    QCOMPARE(model.folderKind(model.findFolder("New", true, true, 0)), qint32(KindMiscellaneous));
}

QTEST_GUILESS_MAIN(TestExchangeFormats)
#include "tst_exchangeformats.moc"
