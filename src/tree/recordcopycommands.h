#pragma once

#include "services/command.h"
#include "widgets/secretclipboard.h"

#include <QPointer>
#include <QString>

#include <functional>

class QModelIndex;
class QTreeView;

// Copy User Name, Copy Password and Copy Notes of a Password record, Copy Name and Copy Key of a
// Registration record: the selected record's text goes on the clipboard as a secret that clears
// itself. They read the record, not its form, so they work while the password is hidden; they are
// refused while the records are locked.
class RecordCopyCommands : public CommandTarget
{
public:
    // The view's model must be the document's hierarchy.
    explicit RecordCopyCommands(QTreeView& view);

    // Where copies go; not owned. Without one nothing is copied.
    void setClipboard(SecretClipboard* clipboard) { m_clipboard = clipboard; }
    // Whether the records are locked now; without it they never are.
    void setLockedQuery(std::function<bool()> isLocked) { m_isLocked = std::move(isLocked); }

    // The kind of record a copy command works on; 0 for every other command.
    static qint32 recordKindFor(CommandId id);
    // Whether the command copies from this item: a record of its kind.
    bool appliesTo(CommandId id, const QModelIndex& item) const;
    // The text the command would copy from the selected record; empty when there is none.
    QString textFor(CommandId id) const;

    // CommandTarget: the five copy commands; enabled on a record of their kind with something to
    // copy, and while locked, so that the refusal is heard.
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CommandState& state) override;

private:
    bool locked() const;

    QTreeView& m_view;
    QPointer<SecretClipboard> m_clipboard;
    std::function<bool()> m_isLocked;
};
