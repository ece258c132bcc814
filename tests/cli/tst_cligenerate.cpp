// quillory-cli generate, run as a program: what it prints for each set of options, and its usage
// errors.
#include "security/passwordgenerator.h"
#include "security/wordlist.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Outcome of one CLI run. When the process fails to start, times out or does not exit normally,
// exitCode stays -1 and both streams stay empty, so every check on exitCode then fails.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the executable at QUILLORY_CLI_PATH with args and collects its exit code and both output
// streams after it ends.
Result runCli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUILLORY_CLI_PATH), args);
    Result result;
    if (!process.waitForStarted())
        return result;
    // Standard input is closed at once, so any read of it by the CLI sees end of input instead of
    // waiting; generate is given no input here.
    process.closeWriteChannel();
    // Waits at most 60 seconds; a crash is treated like a timeout.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

class TestCliGenerate : public QObject
{
    Q_OBJECT

private slots:
    void passwords_data();
    void passwords();
    void passPhrases_data();
    void passPhrases();
    void usageErrors_data();
    void usageErrors();
    void help();
    void eachRunDiffers();
};

void TestCliGenerate::passwords_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("shape"); // the whole output line

    // Each kind at least once: a look-ahead for each.
    const QString upper = QStringLiteral("(?=.*[A-Z])");
    const QString lower = QStringLiteral("(?=.*[a-z])");
    const QString digit = QStringLiteral("(?=.*[0-9])");
    // A symbol is any character outside letters and digits. Combined with the [!-~] body, which
    // covers every printable ASCII character except space, that means printable punctuation.
    const QString symbol = QStringLiteral("(?=.*[^A-Za-z0-9])");
    // Each shape anchors the whole line: the look-aheads each demand one character of their kind,
    // and the body fixes the length and alphabet. So "defaults" expects 20 printable non-space
    // ASCII characters holding all four kinds.
    QTest::newRow("defaults") << QStringList{}
                              << QString("^" + upper + lower + digit + symbol + "[!-~]{20}$");
    QTest::newRow("length") << QStringList{"--length", "64"}
                            << QString("^" + upper + lower + digit + symbol + "[!-~]{64}$");
    // Length 4 is the shortest that can hold one of each of the four kinds; the usage-error rows
    // show 3 is refused.
    QTest::newRow("short options") << QStringList{"-l", "4"}
                                   << QString("^" + upper + lower + digit + symbol + "[!-~]{4}$");
    QTest::newRow("no symbols") << QStringList{"--no-symbols", "--length=12"}
                                << QString("^" + upper + lower + digit + "[A-Za-z0-9]{12}$");
    // With three kinds left out only digits remain, so no look-ahead is needed.
    QTest::newRow("digits only") << QStringList{"--no-upper", "--no-lower", "--no-symbols", "--length", "6"}
                                 << QStringLiteral("^[0-9]{6}$");
    // The class leaves out exactly the double quote, single quote, 0, 1, I, O, backtick, l, o and
    // vertical bar. 128 is the top of the accepted length range.
    QTest::newRow("no look-alikes") << QStringList{"--no-lookalikes", "--length", "128"}
                                    << QString("^" + upper + lower + digit + symbol +
                                               "[!#-&(-/2-9:-HJ-NP-_a-km-np-{}~]{128}$");
    // One character, taken from the only kind left.
    QTest::newRow("one symbol") << QStringList{"--no-upper", "--no-lower", "--no-digits", "-l", "1"}
                                << QStringLiteral("^[^A-Za-z0-9]$");
}

void TestCliGenerate::passwords()
{
    QFETCH(QStringList, args);
    QFETCH(QString, shape);

    const Result result = runCli(QStringList{QStringLiteral("generate")} + args);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // There must be exactly one newline, at the end: the password is printed as one line with
    // nothing else on standard output.
    QVERIFY2(result.out.endsWith('\n') && result.out.count('\n') == 1, result.out.constData());
    // chopped(1) drops that newline before matching.
    const QString line = QString::fromUtf8(result.out.chopped(1));
    QVERIFY2(QRegularExpression(shape).match(line).hasMatch(), qPrintable(line));
}

void TestCliGenerate::passPhrases_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("separator");

    QTest::newRow("six") << QStringList{"--words", "6"} << 6 << QStringLiteral(" ");
    QTest::newRow("one") << QStringList{"-w", "1"} << 1 << QStringLiteral(" ");
    QTest::newRow("separator") << QStringList{"--words=4", "--separator", "."} << 4 << QStringLiteral(".");
    // 32 words is the top of the --words range checked in usageErrors; the multi-character
    // separator shows the whole string is used between words.
    QTest::newRow("longest") << QStringList{"--words", "32", "--separator", " + "} << 32
                             << QStringLiteral(" + ");
}

void TestCliGenerate::passPhrases()
{
    QFETCH(QStringList, args);
    QFETCH(int, words);
    QFETCH(QString, separator);

    const Result result = runCli(QStringList{QStringLiteral("generate")} + args);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.endsWith('\n'));
    // Splitting on the separator gives back the drawn words.
    const QStringList drawn = QString::fromUtf8(result.out.chopped(1)).split(separator);
    QCOMPARE(drawn.size(), words);
    // Every drawn word must appear in the built-in list; words are compared as Latin-1 bytes
    // because the list holds QByteArray entries.
    const QList<QByteArray>& list = WordList::builtIn().words();
    for (const QString& word : drawn)
        QVERIFY2(list.contains(word.toLatin1()), qPrintable(word));
}

void TestCliGenerate::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");

    // Adds one data row, reading as name, arguments and the exact standard error expected.
    const auto row = [](const char* name, const QStringList& args, const QString& err) {
        QTest::newRow(name) << args << err;
    };
    const QString who = QStringLiteral("quillory-cli generate: ");
    const QString usage = QStringLiteral("Usage: quillory-cli generate [options]\n"
                                         "Try 'quillory-cli generate --help'.\n");
    // Range errors print only the message, without the usage hint that parse errors such as a
    // missing value or an unknown option add.
    const QString lengthRange = who + "--length takes a whole number from 1 to 128\n";
    const QString wordsRange = who + "--words takes a whole number from 1 to 32\n";
    row("length 0", {"--length", "0"}, lengthRange);
    row("length 129", {"--length", "129"}, lengthRange);
    row("length not a number", {"--length", "ten"}, lengthRange);
    row("length without value", {"--length"}, who + "option '--length' needs a value\n" + usage);
    // Four kinds at one each need at least four characters, so length 3 is rejected.
    row("too short for the classes", {"--length", "3"},
        who + "3 characters cannot hold one of each of the 4 kinds chosen\n");
    row("every class left out", {"--no-upper", "--no-lower", "--no-digits", "--no-symbols"},
        who + "every kind of character is left out\n");
    row("words 0", {"--words", "0"}, wordsRange);
    row("words 33", {"--words", "33"}, wordsRange);
    // --words asks for a pass phrase, so options that shape a password are refused with it.
    row("words with length", {"--words", "5", "--length", "10"}, who + "--words does not go with --length\n");
    row("words with a class", {"--no-digits", "--words", "5"},
        who + "--words does not go with --no-digits\n");
    row("separator without words", {"--separator", "-"}, who + "--separator works with --words only\n");
    row("unknown option", {"--pin"}, who + "unknown option '--pin'\n" + usage);
    row("argument", {"20"}, who + "unexpected argument '20'\n" + usage);
}

void TestCliGenerate::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);

    const Result result = runCli(QStringList{QStringLiteral("generate")} + args);
    // The whole of standard error must match exactly; usage errors exit with 2 and print nothing
    // on standard output.
    QCOMPARE(QString::fromUtf8(result.err), err);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 2);
}

void TestCliGenerate::help()
{
    const Result result = runCli({QStringLiteral("generate"), QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    // The generate help starts with the usage line and a blank line, and must then mention every
    // option the data rows use.
    QVERIFY2(result.out.startsWith("Usage: quillory-cli generate [options]\n\n"), result.out.constData());
    for (const char* option : {"--length N", "--words N", "--no-symbols", "--no-digits", "--no-upper",
                               "--no-lower", "--no-lookalikes", "--separator TEXT"})
        QVERIFY2(result.out.contains(option), option);
    // The top-level help must list generate with its one-line description.
    const Result list = runCli({QStringLiteral("--help")});
    QVERIFY(list.out.contains("\n  generate  Print a new random password or pass phrase.\n"));
}

// Randomness from the system: two runs, two passwords.
void TestCliGenerate::eachRunDiffers()
{
    // Three default runs must give three different outputs; any repeat collapses in the set and
    // the count falls below 3.
    QSet<QByteArray> made;
    for (int i = 0; i < 3; ++i)
        made.insert(runCli({QStringLiteral("generate")}).out);
    QCOMPARE(made.size(), 3);
}

QTEST_GUILESS_MAIN(TestCliGenerate)
#include "tst_cligenerate.moc"
