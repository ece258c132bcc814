// Core dumps are off in both programs from the start, unless asked for by the environment.
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "scriptedmessages.h"
#include "security/coredumps.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Raises the soft core limit to the hard one, so that a limit left alone shows as one above zero.
void allowSomeCore()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    // Only the soft limit moves, and only up to the hard one, which a process may do without
    // privilege; the hard limit stays as found.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CORE, &limit);
}

// True when the hard core limit is above 0, and false also when it can't be read; with a hard
// limit of 0, allowSomeCore leaves the soft one at 0 as well.
bool coreLimitCanBeRaised()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_max > 0;
}

// Three results the child packs into its exit status as bits 1, 2 and 4, and the parent unpacks.
struct Report
{
    // True when PR_GET_DUMPABLE reports 1 after the call.
    bool dumpable = false;
    // True when both the soft and the hard core limit are 0 after the call.
    bool coreLimitZero = false;
    // True when both limits equal what they were just before the call, that is after allowSomeCore
    // raised the soft one.
    bool limitUnchanged = false;
};

// The function's effect, seen from a child process made for it.
std::optional<Report> reportFromChild(const QByteArray& allow)
{
    // The call changes this process's own limits and dumpable flag, and a lowered hard limit can't
    // be raised again without privilege, so the call runs in a forked child; a failed fork gives
    // no report.
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    // The child sets or clears the variable, measures around the call, and reports through _exit,
    // which skips atexit handlers and stdio buffers it shares with the test process.
    if (child == 0) {
        // A null QByteArray leaves the variable out; an empty one sets it to the empty string,
        // which is a different row.
        if (allow.isNull())
            ::unsetenv(CoreDumps::AllowVariable);
        else
            ::setenv(CoreDumps::AllowVariable, allow.constData(), 1);
        // Raising the soft limit first means a limit left untouched is above 0 wherever the hard
        // limit allows it, so it can be told from one set to 0.
        allowSomeCore();
        rlimit before{};
        ::getrlimit(RLIMIT_CORE, &before);
        CoreDumps::turnOffUnlessAllowed();
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        // Only the value 1 counts as dumpable; 0 and a failing call (-1) both count as not.
        const bool dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
        const bool zero = after.rlim_cur == 0 && after.rlim_max == 0;
        const bool unchanged = after.rlim_cur == before.rlim_cur && after.rlim_max == before.rlim_max;
        ::_exit((dumpable ? 1 : 0) | (zero ? 2 : 0) | (unchanged ? 4 : 0));
    }
    int status = 0;
    // A failed wait, or a child ended by a signal, gives no report rather than a guessed one.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    // Decodes the child's bits: for example, status 5 means dumpable with both limits unchanged,
    // and 2 means not dumpable with both limits at 0.
    const int bits = WEXITSTATUS(status);
    return Report{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// The soft core limit of a running process, as the kernel shows it.
std::optional<QByteArray> coreLimitOf(qint64 pid)
{
    // Each resource has one line in this file, with the name first and then the soft limit, the
    // hard limit and the units.
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The first matching line wins: the name is cut off, runs of spaces collapse, and the first
    // field is the soft limit, so "Max core file size   0   0   bytes" gives "0" and an unlimited
    // one gives "unlimited".
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (line.startsWith("Max core file size"))
            return line.mid(int(qstrlen("Max core file size"))).simplified().split(' ').value(0);
    }
    return std::nullopt;
}

} // namespace

// Checks the call inside a forked child for several values of the variable, then checks the limit
// the kernel holds for each built program while it runs.
class TestCoreDumps : public QObject
{
    Q_OBJECT

private slots:
    void turnedOffUnlessAllowed_data();
    void turnedOffUnlessAllowed();
    void programsStartWithoutCoreDumps_data();
    void programsStartWithoutCoreDumps();
};

void TestCoreDumps::turnedOffUnlessAllowed_data()
{
    QTest::addColumn<QByteArray>("allow"); // null: not set
    // off is true when the call must make the process not dumpable and set both limits to 0.
    QTest::addColumn<bool>("off");
    // Only the exact text "1" allows dumps; a missing variable, "0", the empty string and other
    // text such as "yes" all turn them off.
    QTest::newRow("not set") << QByteArray() << true;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("yes") << QByteArray("yes") << true;
}

void TestCoreDumps::turnedOffUnlessAllowed()
{
    QFETCH(QByteArray, allow);
    QFETCH(bool, off);

    // A failed fork, a failed wait or an abnormal exit of the child fails the row instead of
    // passing it.
    const std::optional<Report> report = reportFromChild(allow);
    QVERIFY(report);
    QCOMPARE(report->dumpable, !off);
    // When dumps are off, both limits must be 0; when they are allowed, the call must leave the
    // limits exactly as they were, not merely above 0.
    if (off)
        QVERIFY(report->coreLimitZero);
    else
        QVERIFY(report->limitUnchanged);
}

void TestCoreDumps::programsStartWithoutCoreDumps_data()
{
    QTest::addColumn<QString>("program");
    // allow is the value put in the program's environment, with null leaving the variable out; off
    // is whether /proc must show a soft limit of 0.
    QTest::addColumn<QByteArray>("allow");
    QTest::addColumn<bool>("off");

    // The CLI is looked at while it waits for a password, so it has started and has not yet
    // exited.
    QTest::newRow("quillory-cli waiting for a password")
        << QStringLiteral(QUILLORY_CLI_PATH) << QByteArray() << true;
    QTest::newRow("quillory-cli with dumps allowed")
        << QStringLiteral(QUILLORY_CLI_PATH) << QByteArray("1") << false;
#ifdef QUILLORY_PROGRAM_PATH
    // This row exists only when the build defines the program's path.
    QTest::newRow("quillory") << QStringLiteral(QUILLORY_PROGRAM_PATH) << QByteArray() << true;
#endif
}

// Seen from outside while the program runs: the limit the kernel holds for it.
void TestCoreDumps::programsStartWithoutCoreDumps()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, allow);
    QFETCH(bool, off);

    if (!coreLimitCanBeRaised())
        QSKIP("the hard core limit is 0 here: a limit left alone cannot be told from one turned off");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Rows are told apart by the file name: only the CLI gets a locked document and a terminal.
    const bool cli = program.endsWith(QLatin1String("quillory-cli"));
    QStringList args;
    if (cli) {
        // A password file, so that the tool waits for its password.
        ScriptedMessages quiet;
        HierarchyModel model;
        model.addFolder("Mail", KindPassword);
        DocHeader header;
        const QByteArray image = DocumentFile::save(model, header, "secret", true).value_or(QByteArray());
        const QString path = dir.filePath(QStringLiteral("locked.qly"));
        QFile file(path);
        // The whole image must be written before the tool reads the file.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(image) == image.size());
        file.close();
        // The tool gets "ls" and the file; the checks below expect it to prompt for the password
        // and keep running.
        args << QStringLiteral("ls") << path;
    }

    // The tool asks for the password on its terminal and waits there.
    int master = -1;
    // Both ends stay -1 for the other programs; the child modifier and the cleanup test for that
    // to skip the terminal work.
    int terminal = -1;
    if (cli) {
        // A pseudo-terminal gives the tool a real terminal to prompt on; the master is made
        // non-blocking, so a read returns at once when nothing has been written yet and the retry
        // loop can keep polling.
        QCOMPARE(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test's own environment may carry the variable, so it is removed and each row sets it
    // only through allow.
    environment.remove(QString::fromLatin1(CoreDumps::AllowVariable));
    // The offscreen platform lets the GUI program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // AddressSanitizer turns core dumps off by itself unless told not to.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Existing sanitizer options are kept and the setting is appended after a colon.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), (sanitizer.isEmpty() ? QString() : sanitizer + u':') +
                                                           QStringLiteral("disable_coredump=0"));
    if (!allow.isNull())
        environment.insert(QString::fromLatin1(CoreDumps::AllowVariable), QString::fromLatin1(allow));
    process.setProcessEnvironment(environment);
    // Runs in the child between fork and exec: the raised soft limit means the program starts with
    // a limit above 0 that it must lower itself, and stdin and stderr on the terminal carry both
    // the prompt and the password read.
    process.setChildProcessModifier([terminal] {
        allowSomeCore();
        if (terminal >= 0) {
            ::dup2(terminal, STDIN_FILENO);
            ::dup2(terminal, STDERR_FILENO);
        }
    });
    process.start(program, args);
    QVERIFY(process.waitForStarted());
    // The parent closes its copy of the terminal end once the child holds it, and from then on
    // reads the tool's output through the master.
    if (cli) {
        ::close(terminal);
        QByteArray shown;
        // Drains what the master holds into shown and tells whether the text so far ends with the
        // prompt; read returns -1 when nothing is waiting, which ends the loop.
        const auto asked = [&] {
            char buffer[256];
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
                shown.append(buffer, n);
            return shown.endsWith("Password: ");
        };
        // Retries until the prompt shows or the tool exits, with the text seen so far as the
        // failure message; an exit ends the wait early, and the next check then fails on the
        // state.
        QTRY_VERIFY2(asked() || process.state() == QProcess::NotRunning, shown.constData());
        QCOMPARE(process.state(), QProcess::Running);
    }
    // A program turns its own limit off some time after it starts, so the check retries until
    // /proc shows 0; a limit that was allowed is already there from exec, so one read is enough.
    if (off) {
        QTRY_COMPARE(coreLimitOf(process.processId()), std::optional<QByteArray>("0"));
    } else {
        const std::optional<QByteArray> limit = coreLimitOf(process.processId());
        QVERIFY(limit);
        QVERIFY2(*limit != "0", limit->constData());
    }
    // The CLI is still waiting for its password, so it is killed; the master is closed only after
    // the process has gone.
    process.kill();
    process.waitForFinished();
    if (master >= 0)
        ::close(master);
}

QTEST_GUILESS_MAIN(TestCoreDumps)
#include "tst_coredumps.moc"
