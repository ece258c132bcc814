#pragma once

#include <QComboBox>

// An editable combo box whose list stays sorted without regard to letter case. Typing never adds
// to the list and never completes by itself: what the list holds is the owner's choice.
class SortedCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit SortedCombo(QWidget* parent = nullptr);

    // Puts the text at its sorted place in the list and returns that row; the edit text stays.
    int addSortedItem(const QString& text);
    // The row of the entry equal to the text, letter case aside; -1 when there is none.
    int findIgnoringCase(const QString& text) const;

    // The list's order: case-blind first, then case-sensitive so equal-looking entries stay put.
    static int compareEntries(const QString& a, const QString& b);
};
