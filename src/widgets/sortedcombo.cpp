#include "widgets/sortedcombo.h"

#include <QLineEdit>

SortedCombo::SortedCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The combo's own inline completer would change what the user typed.
    setCompleter(nullptr);
}

int SortedCombo::compareEntries(const QString& a, const QString& b)
{
    const int blind = QString::compare(a, b, Qt::CaseInsensitive);
    return blind != 0 ? blind : QString::compare(a, b, Qt::CaseSensitive);
}

int SortedCombo::addSortedItem(const QString& text)
{
    // Binary search for the first entry that sorts after the text.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compareEntries(itemText(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    const QString shown = currentText();
    const int current = currentIndex();
    insertItem(low, text);
    // Inserting into an empty list makes the new entry current; the edit text is not the list's.
    if (current < 0 && currentIndex() >= 0) {
        setCurrentIndex(-1);
        setEditText(shown);
    }
    return low;
}

int SortedCombo::findIgnoringCase(const QString& text) const
{
    for (int row = 0; row < count(); ++row) {
        if (QString::compare(itemText(row), text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}
