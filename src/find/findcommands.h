#pragma once

#include "app/command.h"
#include "find/finddlg.h"
#include "tree/dialogrunner.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTreeView;

// What the main window remembers of the last search, for Find Next. A match counter of 0 means
// there is no search to continue.
struct CFindState
{
    int matchCounter = 0;
    bool matchCase = true;
    bool exact = false;
    int scope = CFindDlg::Records;
    QString searchText;
};

// The Find and Find Next commands with the find state and the search history, which live as long
// as the main window. Each hit is selected in the tree and scrolled into view; Find Next shows the
// next hit of the last search without the dialog while there is one.
class CFindCommands : public QObject, public CCommandTarget
{
    Q_OBJECT

public:
    // The view shows the document's hierarchy; without one the commands do nothing.
    explicit CFindCommands(QTreeView* view, QObject* parent = nullptr);
    ~CFindCommands() override;

    // Whether the records are locked now; without it they never are.
    void setLockedQuery(std::function<bool()> isLocked) { m_isLocked = std::move(isLocked); }
    // How the Find dialog is shown; exec() unless a test drives it.
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void find();
    void findNext();

    const CFindState& state() const { return m_state; }
    // Every text searched for, in the order first used.
    const QStringList& history() const { return m_history; }
    bool findNextEnabled() const { return m_state.matchCounter != 0; }

    // CCommandTarget: Find and Find Next; Find Next enabled while the match counter is not 0.
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CCommandState& state) override;

signals:
    void findNextEnabledChanged(bool enabled);

private:
    // False when there is nothing to search or the records are locked (which is then said).
    bool mayRun() const;
    void setMatchCounter(int counter);
    // Runs the dialog; on a hit, shows it and moves the find state on.
    bool runDialog(CFindDlg& dialog);

    QPointer<QTreeView> m_view;
    std::function<bool()> m_isLocked;
    DialogRunner m_runDialog = execDialog;
    CFindState m_state;
    QStringList m_history;
};
