#pragma once

#include "widgets/sortedcombo.h"

// A sorted, editable combo box that completes what the user types from its list: the first entry
// that begins with the typed text, letter case aside, fills the edit part, and the completed tail
// is selected so the next key typed replaces it. Backspace and Delete never complete, so the user
// can take a completion back.
class AutoCompleteCombo : public SortedCombo
{
    Q_OBJECT

public:
    // Longer typed texts are not looked up.
    static constexpr int MaxLookup = 127;

    explicit AutoCompleteCombo(QWidget* parent = nullptr);

    // Off after Backspace or Delete, on after any other key.
    bool completionOn() const { return m_complete; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteKey(int key);
    void complete(const QString& typed);

    bool m_complete = true;
};
