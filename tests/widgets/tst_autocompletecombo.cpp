// The folder box of "Add new record": a sorted list, and completion of what is typed.
#include "widgets/autocompletecombo.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Types the keys one by one: '\b' stands for Backspace, '\x7f' for Delete.
void type(QWidget* target, const QString& keys)
{
    // Each character becomes its own key click, so the combo reacts after every key the way it
    // would for a user typing, and the completion is redone or withdrawn per key.
    for (const QChar key : keys) {
        if (key == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else if (key == QChar(0x7f))
            QTest::keyClick(target, Qt::Key_Delete);
        else
            QTest::keyClicks(target, QString(key));
    }
}

// Reads every row in row order, so one comparison checks both which entries exist and how they are
// ordered.
QStringList entries(const QComboBox& combo)
{
    QStringList result;
    for (int row = 0; row < combo.count(); ++row)
        result << combo.itemText(row);
    return result;
}

} // namespace

class TestAutoCompleteCombo : public QObject
{
    Q_OBJECT

private slots:
    void listStaysSorted();
    void completes_data();
    void completes();
};

// Inserts labels out of order and in mixed case, then checks where each one lands and that lookup
// works on whole texts.
void TestAutoCompleteCombo::listStaysSorted()
{
    AutoCompleteCombo combo;
    for (const char* label : {"Mail", "bank", "Bills", "mail", "Zoo", "alpha"})
        combo.addSortedItem(QString::fromLatin1(label));
    // The order ignores letter case: "Bills" sits between "bank" and "Mail". For the equal pair,
    // the capitalized "Mail" is expected before "mail".
    QCOMPARE(entries(combo), (QStringList{"alpha", "bank", "Bills", "Mail", "mail", "Zoo"}));
    // Filling the list leaves the edit part alone.
    QVERIFY(combo.currentText().isEmpty());
    // Rows are alpha 0, bank 1, Bills 2, so "BILLS" finds row 2 despite the case. "Bill" gives -1
    // because only a whole entry matches, never a prefix.
    QCOMPARE(combo.findIgnoringCase(QStringLiteral("BILLS")), 2);
    QCOMPARE(combo.findIgnoringCase(QStringLiteral("Bill")), -1);
}

void TestAutoCompleteCombo::completes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("toEditPart");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");

    // Each row gives the keys typed, whether they go to the line edit directly, the full text
    // expected, and the completed tail left selected. For example, "Ba" becomes "Bank" with "nk"
    // selected.
    QTest::newRow("prefix") << "Ba" << false << "Bank"
                            << "nk";
    QTest::newRow("prefix in other letter case") << "ba" << false << "Bank"
                                                 << "nk";
    QTest::newRow("the first entry that fits") << "B" << false << "Bank"
                                               << "ank";
    QTest::newRow("second entry") << "bi" << false << "Bills"
                                  << "lls";
    QTest::newRow("typed over the completion") << "Ban" << false << "Bank"
                                               << "k";
    QTest::newRow("whole entry") << "bank" << false << "Bank"
                                 << "";
    // "mail" alone would complete to "Mail", the earlier entry. The extra "b" then fits only
    // "mailbox".
    QTest::newRow("on to a longer entry") << "mailb" << false << "mailbox"
                                          << "ox";
    QTest::newRow("no entry fits") << "Bx" << false << "Bx"
                                   << "";
    QTest::newRow("nothing begins so") << "Z" << false << "Z"
                                       << "";
    QTest::newRow("Backspace takes the completion back") << "Ba\b" << false << "Ba"
                                                         << "";
    QTest::newRow("Delete takes the completion back") << "Ba\x7f" << false << "Ba"
                                                      << "";
    QTest::newRow("typing after Backspace completes again") << "Ba\bn" << false << "Bank"
                                                            << "k";
    // The first Backspace removes the selected "nk" and turns completion off. The second deletes
    // the 'a', leaving "B" uncompleted even though "Bank" fits.
    QTest::newRow("Backspace into a shorter prefix") << "Ba\b\b" << false << "B"
                                                     << "";
    QTest::newRow("keys straight to the edit part") << "Ba" << true << "Bank"
                                                    << "nk";
    QTest::newRow("Backspace straight to the edit part") << "Ba\b" << true << "Ba"
                                                         << "";
}

void TestAutoCompleteCombo::completes()
{
    QFETCH(QString, keys);
    QFETCH(bool, toEditPart);
    QFETCH(QString, text);
    QFETCH(QString, selected);

    // The entries are added unsorted; the final check expects them in the order Bank, Bills, Mail,
    // mailbox.
    AutoCompleteCombo combo;
    for (const char* label : {"Mail", "Bank", "mailbox", "Bills"})
        combo.addSortedItem(QString::fromLatin1(label));
    combo.show();
    // Keys go either to the combo or straight to its line edit; the last two data rows expect the
    // same completion both ways.
    type(toEditPart ? static_cast<QWidget*>(combo.lineEdit()) : &combo, keys);

    QCOMPARE(combo.currentText(), text);
    QCOMPARE(combo.lineEdit()->selectedText(), selected);
    // The next key replaces the selection: the cursor ends the text.
    QCOMPARE(combo.lineEdit()->cursorPosition(), int(text.size()));
    // Completion is expected to be off exactly when the last key was Backspace or Delete. It is on
    // after any other key, including keys that found no entry.
    QCOMPARE(combo.completionOn(), !keys.endsWith(QLatin1Char('\b')) && !keys.endsWith(QChar(0x7f)));
    // The list is never changed by typing.
    QCOMPARE(entries(combo), (QStringList{"Bank", "Bills", "Mail", "mailbox"}));
}

QTEST_MAIN(TestAutoCompleteCombo)
#include "tst_autocompletecombo.moc"
