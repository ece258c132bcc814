// quillory-cli's commands as the man page and the bash completion get them: argument kinds, scdoc
// escaping, the man page's command text and the completion's tables as bash reads them.
#include "clireference.h"

#include <QProcess>
#include <QTest>

using CliReference::ValueKind;

// Registers ValueKind with Qt's meta-type system so that QTest::addColumn<ValueKind> and QFETCH
// below can carry it as a data column.
Q_DECLARE_METATYPE(CliReference::ValueKind)

namespace {

// A command with every kind of option: a flag, a value with choices, a value with a short name.
CliCommandDefinition exportLike()
{
    // Fields are given by position: name "dump", the arguments FILE and FOLDER, a string that the
    // expected man text below never shows, the description whose "\n" the man page joins into a
    // space, then three options. "format" has no short name and takes FORMAT with the choices json
    // and csv, "output" has the short name "o" and takes OUT, and "all" has no value name, which
    // makes it a flag.
    return CliCommandDefinition{
        QStringLiteral("dump"),
        {QStringLiteral("FILE"), QStringLiteral("FOLDER")},
        QStringLiteral("Dump a folder."),
        QStringLiteral("Writes FOLDER of FILE,\nwrapped for a terminal."),
        {{QStringLiteral("format"),
          {},
          QStringLiteral("FORMAT"),
          QStringLiteral("The format."),
          {QStringLiteral("json"), QStringLiteral("csv")}},
         {QStringLiteral("output"),
          QStringLiteral("o"),
          QStringLiteral("OUT"),
          QStringLiteral("Write to OUT."),
          {}},
         {QStringLiteral("all"), {}, {}, QStringLiteral("Everything."), {}}},
    };
}

// One argument and no options; the man text still gets an -h/--help entry and the bash tables
// still get an empty option entry for it.
CliCommandDefinition bare()
{
    return CliCommandDefinition{
        QStringLiteral("info"), {QStringLiteral("FILE")}, {}, QStringLiteral("Shows."), {}};
}

} // namespace

class TestCliReference : public QObject
{
    Q_OBJECT

private slots:
    void valueKind_data();
    void valueKind();
    void scdocParagraph_data();
    void scdocParagraph();
    void manCommands();
    void manCommandsRefusesMarkup();
    void bashTables_data();
    void bashTables();
};

// Rows as the code stands: FILE with a trailing digit, names ending in ".qly" in either case, BASE
// and OTHER are Document; IN and OUT are File; the plurals OTHERS and FILES, FOLDER, and ".qly"
// with nothing before it are Word.
void TestCliReference::valueKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ValueKind>("kind");

    QTest::newRow("FILE") << "FILE" << ValueKind::Document;
    QTest::newRow("FILE2") << "FILE2" << ValueKind::Document;
    QTest::newRow("OUT.qly") << "OUT.qly" << ValueKind::Document;
    QTest::newRow("NEW.QLY") << "NEW.QLY" << ValueKind::Document;
    QTest::newRow("BASE") << "BASE" << ValueKind::Document;
    QTest::newRow("OTHER") << "OTHER" << ValueKind::Document;
    QTest::newRow("OTHERS") << "OTHERS" << ValueKind::Word;
    QTest::newRow("IN") << "IN" << ValueKind::File;
    QTest::newRow("OUT") << "OUT" << ValueKind::File;
    QTest::newRow("FOLDER") << "FOLDER" << ValueKind::Word;
    QTest::newRow("FILES") << "FILES" << ValueKind::Word;
    QTest::newRow("qly alone") << ".qly" << ValueKind::Word;
}

void TestCliReference::valueKind()
{
    QFETCH(QString, name);
    QFETCH(ValueKind, kind);
    QCOMPARE(CliReference::valueKind(name), kind);
}

// When writable is false, scdocParagraph must return no value and the paragraph column goes
// unused.
void TestCliReference::scdocParagraph_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("paragraph");

    QTest::newRow("plain") << "Shows a record." << true << "Shows a record.";
    // Newlines and runs of spaces collapse to one space and the ends are trimmed: "Shows
    // a\nrecord,  then\n  ends.\n" becomes "Shows a record, then ends.".
    QTest::newRow("terminal lines joined") << "Shows a\nrecord,  then\n  ends.\n"
                                           << true << "Shows a record, then ends.";
    // scdoc reads * and _ as bold and underline marks, so each one gets a backslash; a backslash
    // in the text is doubled, as the next row shows.
    QTest::newRow("bold and underline marks")
        << "Shown as *** unless --show_password." << true << "Shown as \\*\\*\\* unless --show\\_password.";
    QTest::newRow("backslash") << "Escaped as \\x1b." << true << "Escaped as \\\\x1b.";
    // A dot or dash inside the text is kept as it is; only text that starts with one of these
    // marks is refused.
    QTest::newRow("inner dot and dash") << "Use - for stdin. Or not." << true << "Use - for stdin. Or not.";
    QTest::newRow("empty") << "" << true << "";
    // These rows are refused rather than escaped. The last one shows that the check applies after
    // joining and trimming, so a wrapped line cannot smuggle a leading dot in.
    QTest::newRow("roff request") << ".qly files." << false << "";
    QTest::newRow("roff quote") << "'quoted' first." << false << "";
    QTest::newRow("list item") << "- one" << false << "";
    QTest::newRow("heading") << "# title" << false << "";
    QTest::newRow("dot after the wrap") << "\n.qly" << false << "";
}

void TestCliReference::scdocParagraph()
{
    QFETCH(QString, text);
    QFETCH(bool, writable);
    QFETCH(QString, paragraph);
    const std::optional<QString> written = CliReference::scdocParagraph(text);
    QCOMPARE(written.has_value(), writable);
    // The paragraph is compared only when one was written.
    if (written)
        QCOMPARE(*written, paragraph);
}

// The expected text shows the layout: a "## name" heading, a synopsis where "[_options_]" appears
// only for a command with options, the joined description, each option in definition order with
// its short name first and its choices added as "One of: ...", and a final -h/--help entry for
// every command.
void TestCliReference::manCommands()
{
    const CliCommandDefinition dump = exportLike();
    const CliCommandDefinition info = bare();
    QString error;
    const std::optional<QString> text =
        CliReference::manCommands(QStringLiteral("tool"), {&dump, &info}, error);
    // On failure manCommands fills error, which becomes the failure message.
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text, QStringLiteral("## dump\n\n"
                                   "*tool dump* [_options_] _FILE_ _FOLDER_\n\n"
                                   "Writes FOLDER of FILE, wrapped for a terminal.\n\n"
                                   "*--format* _FORMAT_\n\tThe format. One of: json, csv.\n\n"
                                   "*-o*, *--output* _OUT_\n\tWrite to OUT.\n\n"
                                   "*--all*\n\tEverything.\n\n"
                                   "*-h*, *--help*\n\tShow this help.\n\n"
                                   "## info\n\n"
                                   "*tool info* _FILE_\n\n"
                                   "Shows.\n\n"
                                   "*-h*, *--help*\n\tShow this help.\n\n"));
}

// options[2] is the "all" flag. A description starting with ".qly" cannot be written as a
// paragraph, so the whole call fails, and the error must name the command as "tool dump" and quote
// the text it refused.
void TestCliReference::manCommandsRefusesMarkup()
{
    CliCommandDefinition dump = exportLike();
    dump.options[2].description = QStringLiteral(".qly only.");
    QString error;
    QVERIFY(!CliReference::manCommands(QStringLiteral("tool"), {&dump}, error));
    QVERIFY2(error.contains(QLatin1String("tool dump")) && error.contains(QLatin1String(".qly only.")),
             qPrintable(error));
}

// Each expression is expanded by bash after the tables are loaded. _quillory_cli_commands is a
// list, the options and arguments tables are keyed by command, and the values table is keyed by
// "command:option".
void TestCliReference::bashTables_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("value");

    QTest::newRow("commands") << "${_quillory_cli_commands[*]}"
                              << "dump info";
    QTest::newRow("options, long and short") << "${_quillory_cli_options[dump]}"
                                             << "--format --output -o --all";
    // ${x+set} tells an entry set to an empty string apart from a missing one: info has an entry,
    // but it is empty.
    QTest::newRow("no options") << "${_quillory_cli_options[info]+set}:${_quillory_cli_options[info]}"
                                << "set:";
    QTest::newRow("choices") << "${_quillory_cli_values[dump:--format]}"
                             << "json csv";
    // OUT has no choices, so both its long and its short key give its kind, and valueKind rates
    // OUT as File.
    QTest::newRow("long form's value") << "${_quillory_cli_values[dump:--output]}"
                                       << "@file";
    QTest::newRow("short form's value") << "${_quillory_cli_values[dump:-o]}"
                                        << "@file";
    // A flag gets no entry at all, so "+set" expands to nothing.
    QTest::newRow("a flag takes no value") << "${_quillory_cli_values[dump:--all]+set}"
                                           << "";
    QTest::newRow("arguments") << "${_quillory_cli_arguments[dump]}"
                               << "@document @word";
    QTest::newRow("argument of the other") << "${_quillory_cli_arguments[info]}"
                                           << "@document";
}

void TestCliReference::bashTables()
{
    QFETCH(QString, expression);
    QFETCH(QString, value);
    const CliCommandDefinition dump = exportLike();
    const CliCommandDefinition info = bare();
    // Read inside a function, as bash-completion sources a completion file.
    const QString script = QStringLiteral("load() {\n%1}\nload\nprintf '%s' \"%2\"")
                               .arg(CliReference::bashTables({&dump, &info}), expression);
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    QVERIFY(bash.waitForFinished(10000));
    // Stderr must be empty, so a syntax error in the tables fails the test even when bash still
    // exits with 0.
    QCOMPARE(bash.readAllStandardError(), QByteArray());
    QCOMPARE(bash.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()), value);
}

QTEST_GUILESS_MAIN(TestCliReference)
#include "tst_clireference.moc"
