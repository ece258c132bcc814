#pragma once

#include "find/finddialog.h"
#include "services/command.h"
#include "widgets/dialogrunner.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTreeView;

// What the main window remembers of the last search, for Find Next. A match counter of 0 means
// there is no search to continue.
struct FindState
{
    int matchCounter = 0;
    bool matchCase = true;
    bool exact = false;
    int scope = FindDialog::Records;
    QString searchText;
};

// The Find and Find Next commands with the find state and the search history, which live as long
// as the main window. Each hit is selected in the tree and scrolled into view; Find Next shows the
// next hit of the last search without the dialog while there is one.
class FindCommands : public QObject, public CommandTarget
{
    Q_OBJECT

public:
    // The view shows the document's hierarchy; without one the commands do nothing.
    explicit FindCommands(QTreeView* view, QObject* parent = nullptr);
    ~FindCommands() override;

    // Whether the records are locked now; without it they never are.
    void setLockedQuery(std::function<bool()> isLocked) { m_isLocked = std::move(isLocked); }
    // How the Find dialog is shown; exec() unless a test drives it.
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void find();
    void findNext();

    const FindState& state() const { return m_state; }
    // Every text searched for, in the order first used.
    const QStringList& history() const { return m_history; }
    bool findNextEnabled() const { return m_state.matchCounter != 0; }

    // CommandTarget: Find and Find Next; Find Next enabled while the match counter is not 0.
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CommandState& state) override;

signals:
    void findNextEnabledChanged(bool enabled);

private:
    // False when there is nothing to search or the records are locked (which is then said).
    bool mayRun() const;
    void setMatchCounter(int counter);
    // Runs the dialog; on a hit, shows it and moves the find state on.
    bool runDialog(FindDialog& dialog);

    QPointer<QTreeView> m_view;
    std::function<bool()> m_isLocked;
    DialogRunner m_runDialog = execDialog;
    FindState m_state;
    QStringList m_history;
};
