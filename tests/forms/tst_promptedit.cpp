/*
 * Tests PromptEdit attached by object name to a QLineEdit or QPlainTextEdit in a host window.
 * While the content is blank, the edit shows a grey italic prompt. Focus empties the edit and
 * leaving restores the prompt, and textChanged fires only for user edits. Clearing also drops the
 * undo history, multi-line text uses CRLF, the entry colour stays readable, and destroying the
 * prompt detaches it. Most tests run once per edit kind through addKindRows. init gives each test
 * a fresh host and two fresh prompts, and cleanup drops them and restores the application palette.
 */
#include "forms/formcolours.h"
#include "forms/promptedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// A window with one edit of each kind and a button to take the focus elsewhere.
class GreyEditHost : public QWidget
{
public:
    // The button comes first so showHost can put focus on it and leave both edits unfocused. Tab
    // then moves focus out of the plain text edit instead of inserting a tab character. The object
    // names are what setUpPrompt looks up.
    GreyEditHost()
    {
        auto* layout = new QVBoxLayout(this);
        other = new QPushButton(QStringLiteral("other"), this);
        other->setObjectName(QStringLiteral("button"));
        line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("line"));
        text = new QPlainTextEdit(this);
        text->setObjectName(QStringLiteral("text"));
        text->setTabChangesFocus(true);
        layout->addWidget(other);
        layout->addWidget(line);
        layout->addWidget(text);
    }

    // Owned through the Qt parent, so they live exactly as long as the host.
    QPushButton* other;
    QLineEdit* line;
    QPlainTextEdit* text;
};

class TestPromptEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setUpNeedsAnEdit_data();
    void setUpNeedsAnEdit();
    void setUpShowsPromptInGreyItalics_data();
    void setUpShowsPromptInGreyItalics();
    void refreshPromptTreatsOnlyBlanksAsEmpty_data();
    void refreshPromptTreatsOnlyBlanksAsEmpty();
    void focusEmptiesPromptAndLeavingRestoresIt_data();
    void focusEmptiesPromptAndLeavingRestoresIt();
    void contextMenuFocusLeavesFieldAlone();
    void programChangesNeverReported_data();
    void programChangesNeverReported();
    void userChangesReportedByBoth_data();
    void userChangesReportedByBoth();
    void entryReadingLikePromptStaysEntry_data();
    void entryReadingLikePromptStaysEntry();
    void clearDropsEntryAndUndoHistory_data();
    void clearDropsEntryAndUndoHistory();
    void multiLineTextUsesCrLf();
    void entryColourReadableOnCard_data();
    void entryColourReadableOnCard();
    void destructionDetaches();

private:
    bool showHost();
    // Picks the prompt that the tests set up on the edit of the row's kind.
    PromptEdit& edit(bool multiLine) { return multiLine ? *m_textPrompt : *m_linePrompt; }
    QWidget* control(bool multiLine) const;
    void addKindRows();

    std::unique_ptr<GreyEditHost> m_host;
    std::unique_ptr<PromptEdit> m_linePrompt;
    std::unique_ptr<PromptEdit> m_textPrompt;
};

void TestPromptEdit::init()
{
    m_host = std::make_unique<GreyEditHost>();
    m_linePrompt = std::make_unique<PromptEdit>();
    m_textPrompt = std::make_unique<PromptEdit>();
}

void TestPromptEdit::cleanup()
{
    // The prompts are dropped before the host, while the edits they were set up on still exist.
    m_linePrompt.reset();
    m_textPrompt.reset();
    m_host.reset();
    // Undoes the application palette change made by entryColourReadableOnCard, so later tests see
    // the default colours.
    QApplication::setPalette(QPalette());
}

// Returns false if the window never becomes active. Otherwise focus is parked on the button, so
// the edits start out of focus and show their prompts.
bool TestPromptEdit::showHost()
{
    m_host->show();
    QApplication::setActiveWindow(m_host.get());
    if (!QTest::qWaitForWindowActive(m_host.get()))
        return false;
    m_host->other->setFocus();
    return m_host->other->hasFocus();
}

QWidget* TestPromptEdit::control(bool multiLine) const
{
    // The cast gives both arms of the conditional the common type QWidget*.
    return multiLine ? static_cast<QWidget*>(m_host->text) : m_host->line;
}

void TestPromptEdit::addKindRows()
{
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("single-line") << false;
    QTest::newRow("multi-line") << true;
}

void TestPromptEdit::setUpNeedsAnEdit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("attached");
    QTest::newRow("single-line edit") << "line" << true;
    QTest::newRow("multi-line edit") << "text" << true;
    // Neither a missing name nor a widget that is not an edit attaches, and setup then returns
    // false.
    QTest::newRow("no such control") << "missing" << false;
    QTest::newRow("not an edit") << "button" << false;
}

void TestPromptEdit::setUpNeedsAnEdit()
{
    QFETCH(QString, name);
    QFETCH(bool, attached);
    PromptEdit prompt;
    QCOMPARE(prompt.setUpPrompt(name, m_host.get(), QStringLiteral("Notes"), FormColours::card()), attached);
    QCOMPARE(prompt.isAttached(), attached);
    // A failed setup must not write the prompt into either edit.
    if (!attached) {
        QVERIFY(m_host->line->text().isEmpty());
        QVERIFY(m_host->text->toPlainText().isEmpty());
    }
}

void TestPromptEdit::setUpShowsPromptInGreyItalics_data()
{
    addKindRows();
}

void TestPromptEdit::setUpShowsPromptInGreyItalics()
{
    QFETCH(bool, multiLine);
    // A colour that differs from the card, to show that setup paints Base with the given
    // background.
    const QColor background(200, 230, 255);
    QVERIFY(edit(multiLine).setUpPrompt(multiLine ? "text" : "line", m_host.get(), "Notes", background));
    QWidget* field = control(multiLine);
    QCOMPARE(edit(multiLine).shownText(), QStringLiteral("Notes"));
    QVERIFY(edit(multiLine).text().isEmpty());
    QVERIFY(edit(multiLine).isShowingPrompt());
    QVERIFY(field->font().italic());
    QCOMPARE(field->palette().color(QPalette::Text), FormColours::prompt());
    QCOMPARE(field->palette().color(QPalette::Base), background);
    QCOMPARE(edit(multiLine).isMultiLine(), multiLine);
}

void TestPromptEdit::refreshPromptTreatsOnlyBlanksAsEmpty_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("promptStyle");
    // The same six cases are added for each kind, named with the kind so the rows stay distinct.
    for (const bool multiLine : {false, true}) {
        const char* kind = multiLine ? "multi-line" : "single-line";
        QTest::addRow("%s empty", kind) << multiLine << ""
                                        << "Notes" << true;
        QTest::addRow("%s spaces and tabs", kind) << multiLine << " \t  "
                                                  << "Notes" << true;
        QTest::addRow("%s entry kept with its blanks", kind) << multiLine << " x "
                                                             << " x " << false;
        QTest::addRow("%s the prompt's word is an entry", kind) << multiLine << "Notes"
                                                                << "Notes" << false;
        QTest::addRow("%s the prompt in other case", kind) << multiLine << "NOTES"
                                                           << "NOTES" << false;
        // U+00A0 is expected to count as an entry, not as a blank.
        QTest::addRow("%s no-break space is an entry", kind)
            << multiLine << QString(QChar(0x00A0)) << QString(QChar(0x00A0)) << false;
    }
    // Line breaks, vertical tabs and form feeds only fit in a multi-line field.
    QTest::newRow("multi-line breaks, vertical tab, form feed") << true << "\r\n\v\f \r\n"
                                                                << "Notes" << true;
}

void TestPromptEdit::refreshPromptTreatsOnlyBlanksAsEmpty()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, content);
    QFETCH(QString, shown);
    QFETCH(bool, promptStyle);
    PromptEdit& prompt = edit(multiLine);
    QVERIFY(prompt.setUpPrompt(multiLine ? "text" : "line", m_host.get(), "Notes", FormColours::card()));
    prompt.setText(content);
    prompt.refreshPrompt();
    QCOMPARE(prompt.shownText(), shown);
    QCOMPARE(prompt.isShowingPrompt(), promptStyle);
    // While the prompt shows, text() is empty: content " \t  " gives an empty text() while
    // shownText() is "Notes".
    QCOMPARE(prompt.text(), promptStyle ? QString() : content);
    QCOMPARE(prompt.showsPromptStyle(), promptStyle);
    QCOMPARE(control(multiLine)->font().italic(), promptStyle);
    QCOMPARE(prompt.textColour(), promptStyle ? FormColours::prompt() : FormColours::entryText());
}

void TestPromptEdit::focusEmptiesPromptAndLeavingRestoresIt_data()
{
    addKindRows();
}

void TestPromptEdit::focusEmptiesPromptAndLeavingRestoresIt()
{
    QFETCH(bool, multiLine);
    QVERIFY(m_linePrompt->setUpPrompt("line", m_host.get(), "Username", FormColours::card()));
    QVERIFY(m_textPrompt->setUpPrompt("text", m_host.get(), "Notes", FormColours::card()));
    QVERIFY(showHost());
    QWidget* field = control(multiLine);
    PromptEdit& prompt = edit(multiLine);

    // TabFocusReason is a real focus change, in contrast to the popup reason tested in
    // contextMenuFocusLeavesFieldAlone.
    field->setFocus(Qt::TabFocusReason);
    QVERIFY(field->hasFocus());
    QVERIFY(prompt.text().isEmpty());
    QVERIFY(!field->font().italic());
    QCOMPARE(field->palette().color(QPalette::Text), FormColours::entryText());

    // Leaving an edit that is still empty brings the prompt back in italics.
    m_host->other->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompt.shownText(), prompt.prompt());
    QVERIFY(prompt.text().isEmpty());
    QVERIFY(field->font().italic());

    // An entry survives the round trip untouched.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("abc"));
    m_host->other->setFocus(Qt::TabFocusReason);
    // The typed entry is kept as typed and shown upright after focus leaves.
    QCOMPARE(prompt.text(), QStringLiteral("abc"));
    QVERIFY(!field->font().italic());
}

void TestPromptEdit::contextMenuFocusLeavesFieldAlone()
{
    QVERIFY(m_linePrompt->setUpPrompt("line", m_host.get(), "Username", FormColours::card()));
    QVERIFY(showHost());
    m_host->line->setFocus(Qt::TabFocusReason);
    QVERIFY(m_linePrompt->text().isEmpty());
    // A popup focus-out, as when a context menu opens, must leave the field empty. Only the real
    // focus-out that follows restores the prompt.
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(m_host->line, &popupOut);
    QVERIFY(m_linePrompt->text().isEmpty()); // still empty, ready for the menu's Paste
    QFocusEvent realOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(m_host->line, &realOut);
    QCOMPARE(m_linePrompt->shownText(), QStringLiteral("Username"));
}

void TestPromptEdit::programChangesNeverReported_data()
{
    addKindRows();
}

void TestPromptEdit::programChangesNeverReported()
{
    QFETCH(bool, multiLine);
    PromptEdit& prompt = edit(multiLine);
    QSignalSpy changes(&prompt, &PromptEdit::textChanged);
    QVERIFY(prompt.setUpPrompt(multiLine ? "text" : "line", m_host.get(), "Notes", FormColours::card()));
    prompt.passFocus(); // the prompt taken out, then put back
    prompt.setText(QStringLiteral("   "));
    prompt.refreshPrompt();
    QCOMPARE(prompt.shownText(), QStringLiteral("Notes"));
    prompt.setText(QStringLiteral("loaded"));
    prompt.passFocus();
    prompt.clear();
    QVERIFY(prompt.isShowingPrompt());
    // None of setText, refreshPrompt, passFocus or clear emitted textChanged.
    QCOMPARE(changes.count(), 0);
}

void TestPromptEdit::userChangesReportedByBoth_data()
{
    addKindRows();
}

void TestPromptEdit::userChangesReportedByBoth()
{
    QFETCH(bool, multiLine);
    QVERIFY(m_linePrompt->setUpPrompt("line", m_host.get(), "Username", FormColours::card()));
    QVERIFY(m_textPrompt->setUpPrompt("text", m_host.get(), "Notes", FormColours::card()));
    QVERIFY(showHost());
    QWidget* field = control(multiLine);
    PromptEdit& prompt = edit(multiLine);
    field->setFocus(Qt::TabFocusReason);
    QSignalSpy changes(&prompt, &PromptEdit::textChanged);

    QTest::keyClicks(field, QStringLiteral("ab"));
    // One emission per typed key: "ab" gives 2.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(prompt.text(), QStringLiteral("ab"));

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    // Select-all then cut is a single change, giving 3.
    QCOMPARE(changes.count(), 3);
    QVERIFY(prompt.text().isEmpty());

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // The paste adds one more, giving 4.
    QCOMPARE(changes.count(), 4);
    QCOMPARE(prompt.text(), QStringLiteral("pasted"));

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // Undo reverts the paste to the empty text left by the cut, giving 5.
    QCOMPARE(changes.count(), 5);
    QVERIFY(prompt.text().isEmpty());

    // Blanks typed are the user's entry while the field is theirs; leaving shows the prompt.
    QTest::keyClicks(field, QStringLiteral("  "));
    // The two typed spaces give 7. While the field has focus they stay as the entry, not the
    // prompt.
    QCOMPARE(changes.count(), 7);
    QCOMPARE(prompt.text(), QStringLiteral("  "));
    m_host->other->setFocus(Qt::TabFocusReason);
    QVERIFY(prompt.isShowingPrompt());
    // Restoring the prompt on leaving is not a user change, so the count stays at 7.
    QCOMPARE(changes.count(), 7);
}

void TestPromptEdit::entryReadingLikePromptStaysEntry_data()
{
    addKindRows();
}

void TestPromptEdit::entryReadingLikePromptStaysEntry()
{
    QFETCH(bool, multiLine);
    QVERIFY(m_linePrompt->setUpPrompt("line", m_host.get(), "Username", FormColours::card()));
    QVERIFY(m_textPrompt->setUpPrompt("text", m_host.get(), "Notes", FormColours::card()));
    QVERIFY(showHost());
    PromptEdit& prompt = edit(multiLine);
    QWidget* field = control(multiLine);
    QSignalSpy changes(&prompt, &PromptEdit::textChanged);

    // A file may hold the prompt's word: it is shown upright and never emptied.
    prompt.setText(prompt.prompt());
    prompt.passFocus();
    QVERIFY(!prompt.isShowingPrompt());
    QCOMPARE(prompt.text(), prompt.prompt());
    QVERIFY(!field->font().italic());
    QCOMPARE(prompt.textColour(), FormColours::entryText());
    field->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompt.text(), prompt.prompt());
    m_host->other->setFocus(Qt::TabFocusReason);
    QCOMPARE(prompt.text(), prompt.prompt());
    QCOMPARE(changes.count(), 0);
}

void TestPromptEdit::clearDropsEntryAndUndoHistory_data()
{
    addKindRows();
}

void TestPromptEdit::clearDropsEntryAndUndoHistory()
{
    QFETCH(bool, multiLine);
    QVERIFY(m_linePrompt->setUpPrompt("line", m_host.get(), "Username", FormColours::card()));
    QVERIFY(m_textPrompt->setUpPrompt("text", m_host.get(), "Notes", FormColours::card()));
    QVERIFY(showHost());
    PromptEdit& prompt = edit(multiLine);
    QWidget* field = control(multiLine);
    // A QPlainTextEdit keeps its undo history in its document, a QLineEdit on the widget itself.
    const auto undoAvailable = [&] {
        return multiLine ? m_host->text->document()->isUndoAvailable() : m_host->line->isUndoAvailable();
    };
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("secret"));
    m_host->other->setFocus(Qt::TabFocusReason);
    // The history must exist before clear, or the later check would prove nothing.
    QVERIFY(undoAvailable());
    QSignalSpy changes(&prompt, &PromptEdit::textChanged);

    prompt.clear();
    QVERIFY(prompt.text().isEmpty());
    QVERIFY(prompt.isShowingPrompt());
    QCOMPARE(prompt.shownText(), prompt.prompt());
    QVERIFY(!undoAvailable());
    // Clearing is a program change, so it emits nothing.
    QCOMPARE(changes.count(), 0);
    field->setFocus(Qt::TabFocusReason);
    // Undo after clear cannot bring back "secret".
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(prompt.text().isEmpty());
}

void TestPromptEdit::multiLineTextUsesCrLf()
{
    QVERIFY(m_textPrompt->setUpPrompt("text", m_host.get(), "Notes", FormColours::card()));
    m_textPrompt->setText(QStringLiteral("first\r\nsecond"));
    // The CRLF pair becomes one block break, and text() writes the break back as \r\n.
    QCOMPARE(m_host->text->document()->blockCount(), 2);
    QCOMPARE(m_textPrompt->text(), QStringLiteral("first\r\nsecond"));

    QVERIFY(showHost());
    m_host->text->setFocus(Qt::TabFocusReason);
    m_host->text->moveCursor(QTextCursor::End);
    // A typed Return is reported as \r\n as well, giving the three lines joined by CRLF.
    QTest::keyClick(m_host->text, Qt::Key_Return);
    QTest::keyClicks(m_host->text, QStringLiteral("third"));
    QCOMPARE(m_textPrompt->text(), QStringLiteral("first\r\nsecond\r\nthird"));
}

void TestPromptEdit::entryColourReadableOnCard_data()
{
    QTest::addColumn<QColor>("desktopText");
    QTest::addColumn<QColor>("entry");
    // Dark desktop text colours are used as they are. Light ones from a dark theme are replaced by
    // black so the entry can be read on the card background.
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("dark blue") << QColor(0, 0, 128) << QColor(0, 0, 128);
    QTest::newRow("dark theme white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark theme light grey") << QColor(220, 220, 220) << QColor(Qt::black);
}

void TestPromptEdit::entryColourReadableOnCard()
{
    QFETCH(QColor, desktopText);
    QFETCH(QColor, entry);
    QPalette desktop = QApplication::palette();
    desktop.setColor(QPalette::Text, desktopText);
    // Changes the application-wide palette, which cleanup restores.
    QApplication::setPalette(desktop);

    QVERIFY(m_linePrompt->setUpPrompt("line", m_host.get(), "Username", FormColours::card()));
    m_linePrompt->setText(QStringLiteral("alice"));
    m_linePrompt->refreshPrompt();
    // The chosen colour is both reported by textColour() and set as the edit's Text colour.
    QCOMPARE(m_linePrompt->textColour(), entry);
    QCOMPARE(m_host->line->palette().color(QPalette::Text), entry);
}

void TestPromptEdit::destructionDetaches()
{
    QVERIFY(m_textPrompt->setUpPrompt("text", m_host.get(), "Notes", FormColours::card()));
    QVERIFY(showHost());
    // Once the prompt is destroyed, the edit behaves as a plain widget. Focus no longer empties
    // the prompt text, and leaving an empty edit leaves it empty.
    m_textPrompt.reset();
    m_host->text->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_host->text->toPlainText(), QStringLiteral("Notes")); // a plain edit keeps its text
    m_host->text->clear();
    m_host->other->setFocus(Qt::TabFocusReason);
    QVERIFY(m_host->text->toPlainText().isEmpty());
}

QTEST_MAIN(TestPromptEdit)
#include "tst_promptedit.moc"
