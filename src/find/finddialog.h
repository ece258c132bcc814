#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QStringList>

class HierarchyModel;
class SortedCombo;
class QButtonGroup;
class QCheckBox;
class QPushButton;

// "Find": a folder by name, a record by name, or a record by the contents of its data fields.
// The Find button walks the tree from the top and passes over the first skip-count matches, so the
// same dialog serves a new search and the next hit of the last one. A new search without a hit
// keeps the dialog open; a continued one that runs out ends it as cancelled.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    enum Scope { Folders = 0, Records = 1, DataFields = 2 };

    static constexpr const char* NoMatchMessage = "Sorry, no matches found";
    static constexpr const char* NoMoreMatchesMessage = "Sorry, no more matches found";

    // The history is the main window's search history: texts searched for are appended to it.
    FindDialog(const HierarchyModel& model, QStringList& history, QWidget* parent = nullptr);
    ~FindDialog() override;

    // The search the dialog starts with; the controls show it when the dialog opens.
    void setSearch(const QString& text, bool matchCase, bool exact, int scope);
    // The number of hits to pass over: 0 for a new search.
    void setSkipCount(int skipCount) { m_skipCount = skipCount; }

    QString searchText() const { return m_searchText; }
    bool matchCase() const { return m_matchCase; }
    bool exact() const { return m_exact; }
    int scope() const { return m_scope; }
    int skipCount() const { return m_skipCount; }
    // The item found; none until a search hits.
    QModelIndex hit() const { return m_hit; }

    // The dialog's opening: pauses the idle lock, fills the history in and shows the members. With
    // a search to continue it runs at once; false when that already ended the dialog, which must
    // then not be shown.
    bool initDialog();
    // Opens the dialog, unless its opening already ended it.
    int exec() override;

    // The Find button.
    void runSearch();

private:
    void readControls();
    void showMembers();
    QModelIndex walk() const;

    const HierarchyModel& m_model;
    QStringList& m_history;
    SortedCombo* m_searchBox;
    QCheckBox* m_matchCaseCheck;
    QCheckBox* m_exactCheck;
    QButtonGroup* m_scopes;
    QPushButton* m_findButton;
    QPushButton* m_cancelButton;

    QString m_searchText;
    bool m_exact = false;
    int m_scope = Records;
    bool m_matchCase = true;
    int m_skipCount = 0;
    QPersistentModelIndex m_hit;
    bool m_initialised = false;
    bool m_ended = false;
};
