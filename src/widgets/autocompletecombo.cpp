#include "widgets/autocompletecombo.h"

#include <QKeyEvent>
#include <QLineEdit>

AutoCompleteCombo::AutoCompleteCombo(QWidget* parent) : SortedCombo(parent)
{
    // Keys may reach the edit part directly as well as through the combo box.
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &AutoCompleteCombo::complete);
}

void AutoCompleteCombo::noteKey(int key)
{
    m_complete = key != Qt::Key_Backspace && key != Qt::Key_Delete;
}

void AutoCompleteCombo::keyPressEvent(QKeyEvent* event)
{
    noteKey(event->key());
    SortedCombo::keyPressEvent(event);
}

bool AutoCompleteCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        noteKey(static_cast<QKeyEvent*>(event)->key());
    return SortedCombo::eventFilter(watched, event);
}

void AutoCompleteCombo::complete(const QString& typed)
{
    // Nothing typed is nothing to complete, so an emptied box stays empty; and a text longer than
    // the lookup could be replaced by an entry that matches only its start.
    if (!m_complete || typed.isEmpty() || typed.size() > MaxLookup)
        return;
    // The list's own prefix search, from the top; it ignores letter case.
    const int row = findText(typed, Qt::MatchStartsWith);
    if (row < 0)
        return;
    const QString entry = itemText(row);
    setCurrentIndex(row);
    // The same row chosen again leaves the edit part alone, so the entry is put there in any case.
    lineEdit()->setText(entry);
    lineEdit()->setSelection(int(typed.size()), int(entry.size() - typed.size()));
}
