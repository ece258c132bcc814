/*
 * Tests the tip of the day. TipsFile writes the built-in tips when no tips file exists and gives a
 * time stamp for the file. TipOfTheDay reads one tip from a byte position kept under FilePos in
 * the "Tip" settings section: it skips comment, empty and indented lines, cuts long lines into
 * pieces, wraps to the start and stores the position after the tip when it goes. The stored
 * TimeStamp decides whether that position still applies to the file. TipDialog shows the tip in a
 * TipPanel with a Next tip button and a start-up check box, storing StartUp only on Ok. init()
 * gives each test a fresh settings folder and tips folder.
 */
#include "help/programfiles.h"
#include "scriptedmessages.h"
#include "services/settingsstore.h"
#include "testsettings.h"
#include "tips/tipdialog.h"
#include "tips/tipoftheday.h"
#include "tips/tippanel.h"
#include "tips/tipsfile.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every key the tests read or write lives in this settings section.
const QString Section = QStringLiteral("Tip");

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Truncate matters when a test rewrites a file, so no bytes of longer earlier content survive.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default of -1 tells a key that was never written apart from one stored as 0, as the dialog
// test needs for StartUp; a new SettingsStore on each call reads whatever earlier stores wrote.
int storedInt(const char* value, int defaultValue = -1)
{
    return SettingsStore().readInt(Section, QString::fromLatin1(value), defaultValue);
}

} // namespace

class TestTips : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsBuiltInTips();
    void tipsComeInTurnAndWrap();
    void skippedLines_data();
    void skippedLines();
    void longLinesComeInPieces();
    void noTipAtAll_data();
    void noTipAtAll();
    void neitherReadableNorCreatable();
    void timeStampDecidesPosition();
    void timeStampText();
    void positionPastEndStartsOver();
    void badPositionIsTrouble();
    void startUpWithoutShowingMovesOn();
    void dialogNextTipAndOk();
    void dialogClosedWithoutOk();
    void panelPainting();

private:
    QString tipsPath() const { return m_dir->filePath(QStringLiteral("qlry.tip")); }
    // One build of the tip, as each showing makes; the position is stored when it goes.
    QString buildOnce();

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTips::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    // Each test gets its own empty folder, so the tips file starts out absent.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTips::cleanup()
{
    // The folder goes first, then the settings path is moved away from the temporary settings
    // folder.
    m_dir.reset();
    m_settings.reset();
}

QString TestTips::buildOnce()
{
    SettingsStore store;
    TipOfTheDay tips(tipsPath(), store);
    return tips.tip();
}

void TestTips::createsBuiltInTips()
{
    QVERIFY(!QFileInfo::exists(tipsPath()));
    // The first build creates the file and returns its first line with the line feed.
    QCOMPARE(buildOnce(), QStringLiteral("Quillory will store your passwords and keep them safe.\n"));

    const QList<QByteArray> lines = readFile(tipsPath()).split('\n');
    QCOMPARE(lines.size(), 14); // thirteen tips, each ending in a line feed
    QVERIFY(lines.last().isEmpty());
    QCOMPARE(lines.at(6), QByteArray("You can insert folders and records using the Alt+INSERT key."));
    QCOMPARE(lines.at(12), QByteArray("Check for updates at www.tarnwick.example"));
    QCOMPARE(TipsFile::builtInTips().size(), 13);
    // The position now stands after the first tip.
    QCOMPARE(storedInt("FilePos"), lines.at(0).size() + 1);
}

void TestTips::tipsComeInTurnAndWrap()
{
    // The middle tip ends in CR LF and the last one has no line end at all.
    writeFile(tipsPath(), "First\nSecond\r\nThird");
    QCOMPARE(buildOnce(), QStringLiteral("First\n"));
    QCOMPARE(buildOnce(), QStringLiteral("Second\n"));
    // A tip with no line end comes back without one.
    QCOMPARE(buildOnce(), QStringLiteral("Third"));
    // After the last tip the next build wraps to the first.
    QCOMPARE(buildOnce(), QStringLiteral("First\n"));

    // "Next tip" goes on within one showing, round the end as well.
    SettingsStore store;
    TipOfTheDay tips(tipsPath(), store);
    // The stored position stood after "First\n", so this fresh object starts at the second tip.
    QCOMPARE(tips.tip(), QStringLiteral("Second\n"));
    tips.next();
    QCOMPARE(tips.tip(), QStringLiteral("Third"));
    tips.next();
    QCOMPARE(tips.tip(), QStringLiteral("First\n"));
    tips.close();
    // After the wrap the position stands after "First\n", six bytes in.
    QCOMPARE(storedInt("FilePos"), 6);
}

void TestTips::skippedLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("tip");
    QTest::newRow("comment, empty, indented")
        << QByteArray("; comment\n\n  indented\n\ttabbed\nPlain\n") << "Plain\n";
    // Carriage returns are dropped, so "Plain\r\n" reads as "Plain\n".
    QTest::newRow("windows line ends") << QByteArray(";c\r\n\r\n indented\r\nPlain\r\n") << "Plain\n";
    QTest::newRow("text after the only tip") << QByteArray("Plain\n;trailing comment\n") << "Plain\n";
}

void TestTips::skippedLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, tip);
    writeFile(tipsPath(), content);
    // Three builds in a row show that wrapping, past the trailing lines as well, always lands on
    // the one real tip.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(buildOnce(), tip);
}

void TestTips::longLinesComeInPieces()
{
    writeFile(tipsPath(), QByteArray(1500, 'a') + "\nShort\n");
    // The 1500-byte line comes in pieces of at most 999 characters, and the first piece carries no
    // line feed.
    QCOMPARE(buildOnce(), QString(999, u'a'));
    // The remaining 501 characters end the line and keep its line feed.
    QCOMPARE(buildOnce(), QString(501, u'a') + u'\n');
    QCOMPARE(buildOnce(), QStringLiteral("Short\n"));
}

void TestTips::noTipAtAll_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("position");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("only comments and indents") << QByteArray(";one\n two\n\n;three\n") << 0;
    // Position 5 starts reading just after ";one\n".
    QTest::newRow("from the middle") << QByteArray(";one\n two\n\n;three\n") << 5;
}

void TestTips::noTipAtAll()
{
    QFETCH(QByteArray, content);
    QFETCH(int, position);
    writeFile(tipsPath(), content);
    SettingsStore store;
    // A matching stamp keeps the stored position in force.
    store.writeString(Section, QStringLiteral("TimeStamp"), TipsFile(tipsPath()).timeStamp());
    store.writeInt(Section, QStringLiteral("FilePos"), position);

    TipDialog dialog(tipsPath(), store);
    QVERIFY(dialog.tips().hasFile());
    QVERIFY(!dialog.tips().hasTip());
    // Next tip stays enabled whenever a file exists, tip or not.
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("next"))->isEnabled());
    // Nothing to show: it beeps and returns at once.
    QCOMPARE(dialog.showTip(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestTips::neitherReadableNorCreatable()
{
    // The parent folders do not exist, so the file can be neither read nor created.
    const QString path = m_dir->filePath(QStringLiteral("missing/folder/qlry.tip"));
    SettingsStore store;
    store.writeInt(Section, QStringLiteral("FilePos"), 17);
    {
        TipDialog dialog(path, store);
        QVERIFY(!dialog.tips().hasFile());
        QVERIFY(!dialog.tips().hasTip());
        // With no file, Next tip is disabled.
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("next"))->isEnabled());
        QCOMPARE(dialog.showTip(), int(QDialog::Rejected));
    }
    QVERIFY(!QFileInfo::exists(path));
    // The stored position is left as it was.
    QCOMPARE(storedInt("FilePos"), 17);
}

void TestTips::timeStampDecidesPosition()
{
    writeFile(tipsPath(), "One\nTwo\nThree\n");
    const QString stamp = TipsFile(tipsPath()).timeStamp();
    QVERIFY(!stamp.isEmpty());
    SettingsStore store;
    // Position 4 is just after "One\n".
    store.writeInt(Section, QStringLiteral("FilePos"), 4);

    // The same file, maybe edited in place: the stored position holds.
    store.writeString(Section, QStringLiteral("TimeStamp"), stamp);
    QCOMPARE(buildOnce(), QStringLiteral("Two\n"));

    // Another file in its place: back to its first tip, and its time stamp is kept.
    store.writeString(Section, QStringLiteral("TimeStamp"), QStringLiteral("Thu Jan  1 00:00:00 1970"));
    QCOMPARE(buildOnce(), QStringLiteral("One\n"));
    // The reset build stored position 4 and the file's own stamp, which now matches, so the next
    // build moves on to the second tip.
    QCOMPARE(SettingsStore().readString(Section, QStringLiteral("TimeStamp")), stamp);
    QCOMPARE(buildOnce(), QStringLiteral("Two\n"));
}

void TestTips::timeStampText()
{
    writeFile(tipsPath(), "One\n");
    const QFileInfo info(tipsPath());
    // The stamp is expected to come from the creation time where the file system reports one,
    // otherwise from the metadata change time.
    const QDateTime born = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    const QString stamp = TipsFile(tipsPath()).timeStamp();
    QCOMPARE(stamp, TipsFile::timeStampText(born));
    // Weekday and month as three letters, the day padded to two places with a space, a 24-hour
    // clock and a four-digit year.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:"
                                          "[0-6][0-9] [0-9]{4}$"))
            .match(stamp)
            .hasMatch(),
        qPrintable(stamp));

    // The runtime's own text, whatever the time zone: built here from the local time's parts.
    const QDateTime time(QDate(1993, 6, 3), QTime(21, 49, 8));
    // Day 3 is padded to " 3", hence the two spaces after the month.
    QCOMPARE(TipsFile::timeStampText(time), QStringLiteral("Thu Jun  3 21:49:08 1993"));
}

void TestTips::positionPastEndStartsOver()
{
    writeFile(tipsPath(), "One\nTwo\n");
    SettingsStore store;
    store.writeString(Section, QStringLiteral("TimeStamp"), TipsFile(tipsPath()).timeStamp());
    // The position lies far past the end of the eight-byte file, so reading starts over.
    store.writeInt(Section, QStringLiteral("FilePos"), 5000);
    QCOMPARE(buildOnce(), QStringLiteral("One\n"));
}

void TestTips::badPositionIsTrouble()
{
    writeFile(tipsPath(), "One\nTwo\n");
    SettingsStore store;
    store.writeString(Section, QStringLiteral("TimeStamp"), TipsFile(tipsPath()).timeStamp());
    // A negative position cannot be sought to and is reported as trouble.
    store.writeInt(Section, QStringLiteral("FilePos"), -3);
    ScriptedMessages messages;
    // ScriptedMessages answers the message box in place of a user.
    messages.answerNext(MessageAnswer::Ok);
    {
        TipDialog dialog(tipsPath(), store);
        QVERIFY(!dialog.tips().hasTip());
        // There is no tip to show, so showTip() returns Rejected after the message.
        QCOMPARE(dialog.showTip(), int(QDialog::Rejected));
    }
    QCOMPARE(messages.texts(), QStringList{"Trouble reading the tips file"});
    QCOMPARE(messages.shown().constFirst().icon, MessageIcon::Exclamation);
    // The file's own position went back: the next build starts cleanly.
    QCOMPARE(buildOnce(), QStringLiteral("One\n"));
}

void TestTips::startUpWithoutShowingMovesOn()
{
    // Points the program's file locations at the test folder, so the start-up path finds its tips
    // file at tipsPath().
    ScopedProgramFiles files(ProgramFiles(m_dir->path(), QString(), m_dir->filePath(QStringLiteral("user"))));
    SettingsStore().writeInt(Section, QStringLiteral("StartUp"), 1);
    // The first call creates the file with the built-in tips.
    TipDialog::showAtStartUp(nullptr);
    QVERIFY(QFileInfo::exists(tipsPath()));
    TipDialog::showAtStartUp(nullptr);
    // The two start-up calls used tips 0 and 1, so the next build gives tip 2.
    QCOMPARE(buildOnce(), TipsFile::builtInTips().at(2) + u'\n');
    // StartUp keeps the value written above.
    QCOMPARE(storedInt("StartUp"), 1);
}

void TestTips::dialogNextTipAndOk()
{
    writeFile(tipsPath(), "One\nTwo\nThree\n");
    SettingsStore store;
    {
        TipDialog dialog(tipsPath(), store);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tip of the Day"));
        auto* show = dialog.findChild<QCheckBox*>(QStringLiteral("showOnStartUp"));
        QCOMPARE(show->text(), QStringLiteral("&Show tips on startup"));
        // With no StartUp stored, the box starts checked.
        QVERIFY(show->isChecked());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("next"))->text(), QStringLiteral("Next tip"));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("ok"))->isDefault());
        dialog.show();
        QCOMPARE(dialog.panel()->tip(), QStringLiteral("One\n"));

        // Clicking 6 pixels in hits the box's indicator and unchecks it.
        QTest::mouseClick(show, Qt::LeftButton, Qt::NoModifier, QPoint(6, show->height() / 2));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("next")), Qt::LeftButton);
        QCOMPARE(dialog.panel()->tip(), QStringLiteral("Two\n"));
        QVERIFY(!show->isChecked());
        // Nothing is stored before the dialog closes.
        QCOMPARE(storedInt("StartUp"), -1);

        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // After Ok the unchecked box is stored as StartUp 1.
        QCOMPARE(storedInt("StartUp"), 1);
        // The position stands after "One\nTwo\n", eight bytes in.
        QCOMPARE(storedInt("FilePos"), 8);
    }
    // The dialog has been destroyed, and the next build continues from the stored position.
    QCOMPARE(buildOnce(), QStringLiteral("Three\n"));
}

void TestTips::dialogClosedWithoutOk()
{
    writeFile(tipsPath(), "One\nTwo\n");
    SettingsStore store;
    // Even with StartUp 0 the box starts checked, since the click below unchecks it.
    store.writeInt(Section, QStringLiteral("StartUp"), 0);
    TipDialog dialog(tipsPath(), store);
    dialog.show();
    auto* show = dialog.findChild<QCheckBox*>(QStringLiteral("showOnStartUp"));
    QTest::mouseClick(show, Qt::LeftButton, Qt::NoModifier, QPoint(6, show->height() / 2));
    QVERIFY(!show->isChecked());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // Escape stores no StartUp change, yet the position after the shown tip is still stored: 4,
    // just after "One\n".
    QCOMPARE(storedInt("StartUp"), 0);
    QCOMPARE(storedInt("FilePos"), 4);
}

void TestTips::panelPainting()
{
    writeFile(tipsPath(), "A tip\n");
    SettingsStore store;
    TipDialog dialog(tipsPath(), store);
    dialog.show();
    TipPanel* panel = dialog.panel();
    const QImage image = panel->grab().toImage();
    // The shadow and window colours come from the panel, so the checks hold for any palette.
    const QRgb shadow = panel->shadowColor().rgb();
    const QRgb window = panel->windowColor().rgb();
    const QRect tipRect = panel->tipRect();
    const QPoint bulb = panel->bulbPlace();
    const QSize bulbSize = TipPanel::bulbPicture().size();
    // The last column of the strip lies StripGap plus one pixels left of the tip's rectangle.
    const int stripRight = tipRect.left() - TipPanel::StripGap - 1;

    QVERIFY(shadow != window);
    // Three pixels above the bottom, the strip is shadow and the next column is already window.
    QCOMPARE(image.pixel(stripRight, image.height() - 3), shadow);
    QCOMPARE(image.pixel(stripRight + 1, image.height() - 3), window);
    // Inside the tip rectangle, near its bottom-right corner, the ground is window.
    QCOMPARE(image.pixel(tipRect.right() - 1, tipRect.bottom() - 1), window);
    // The bulb's white ground took the strip's colour; its glass did not.
    QCOMPARE(image.pixel(bulb), shadow);
    // These are both top corners of the bulb picture.
    QCOMPARE(image.pixel(bulb + QPoint(bulbSize.width() - 1, 0)), shadow);
    // Half way across and eight rows down lies the glass.
    QVERIFY(image.pixel(bulb + QPoint(bulbSize.width() / 2, 8)) != shadow);
    // The glow inside the glass stays white: the fill does not leak past the outline.
    QCOMPARE(image.pixel(bulb + QPoint(8, 7)), qRgb(255, 255, 255));
    // The line below the bulb runs the panel's width.
    const int lineY = bulb.y() + bulbSize.height() + TipPanel::LineGap;
    // Three pixels in from the right edge, the line is exactly one pixel high.
    QCOMPARE(image.pixel(image.width() - 3, lineY), shadow);
    QCOMPARE(image.pixel(image.width() - 3, lineY + 1), window);
    // The tip itself is written inside its rectangle.
    bool inked = false;
    // Any pixel that differs from window in the first 60 by 20 pixels of the tip rectangle counts
    // as ink.
    for (int x = tipRect.left(); x < tipRect.left() + 60 && !inked; ++x)
        for (int y = tipRect.top(); y < tipRect.top() + 20 && !inked; ++y)
            inked = image.pixel(x, y) != window;
    QVERIFY(inked);
}

QTEST_MAIN(TestTips)
#include "tst_tips.moc"
