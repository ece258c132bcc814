/*
 * Maps each of five copy commands to a record kind and one of a record's three texts, and serves
 * them as a command target. The command's table entry is found first; appliesTo requires the
 * selected item to be a record under a folder of that kind; textFor then decodes the chosen text.
 * handleCommand puts that text on the clipboard, and updateCommand enables the command when that
 * text is not empty.
 */
#include "tree/recordcopycommands.h"

#include "document/hierarchymodel.h"
#include "document/recorddata.h"
#include "document/texts.h"
#include "tree/recordlock.h"
#include "widgets/secretclipboard.h"

#include <QTreeView>

namespace {

struct CopySource
{
    CommandId id;
    qint32 kind;
    int recordText; // 1 to 3: text1, text2 or text3
};

constexpr CopySource Sources[] = {
    {CommandId::CopyUserName, KindPassword, 1}, {CommandId::CopyPassword, KindPassword, 2},
    {CommandId::CopyNotes, KindPassword, 3},    {CommandId::CopyName, KindRegistration, 1},
    {CommandId::CopyKey, KindRegistration, 2},
};

const CopySource* sourceOf(CommandId id)
{
    for (const CopySource& source : Sources) {
        if (source.id == id)
            return &source;
    }
    return nullptr;
}

// Files from earlier Quillory versions hold this word for no password at all.
const QByteArray NoPasswordWord = QByteArrayLiteral("Password");

} // namespace

RecordCopyCommands::RecordCopyCommands(QTreeView& view) : m_view(view) {}

qint32 RecordCopyCommands::recordKindFor(CommandId id)
{
    const CopySource* source = sourceOf(id);
    // Commands not in the table give 0, which the header calls the answer for every other command.
    return source ? source->kind : 0;
}

bool RecordCopyCommands::appliesTo(CommandId id, const QModelIndex& item) const
{
    const auto* model = qobject_cast<const HierarchyModel*>(m_view.model());
    const CopySource* source = sourceOf(id);
    if (!model || !source || item.model() != model || !model->isRecord(item))
        return false;
    return model->folderKind(item.parent()) == source->kind;
}

QString RecordCopyCommands::textFor(CommandId id) const
{
    const QModelIndex item = m_view.currentIndex();
    if (!appliesTo(id, item))
        return {};
    const auto* model = qobject_cast<const HierarchyModel*>(m_view.model());
    const RecordData* data = model->recordData(item);
    if (!data)
        return {};
    // sourceOf cannot be null here, because appliesTo already found this id in the table.
    switch (sourceOf(id)->recordText) {
    case 1:
        return Texts::decode(data->text1);
    case 2:
        // A Password record whose second text is exactly the bytes "Password" gives an empty
        // string for Copy Password, so nothing is copied and the command is disabled; Copy Key
        // reads the same field but keeps such text.
        return data->text2 == NoPasswordWord && id == CommandId::CopyPassword ? QString()
                                                                              : Texts::decode(data->text2);
    default:
        return Texts::decode(data->text3);
    }
}

bool RecordCopyCommands::locked() const
{
    // With no query set, the records count as unlocked.
    return m_isLocked && m_isLocked();
}

bool RecordCopyCommands::handleCommand(CommandId id)
{
    // Returning false lets the caller offer commands outside the table to other targets.
    if (!sourceOf(id))
        return false;
    if (locked()) {
        RecordLock::tellLocked();
        return true;
    }
    const QString text = textFor(id);
    if (!text.isEmpty() && m_clipboard)
        m_clipboard->copy(text);
    return true;
}

bool RecordCopyCommands::updateCommand(CommandId id, CommandState& state)
{
    if (!sourceOf(id))
        return false;
    // Enabled while locked so the command can still run and show the locked message.
    state.enabled = locked() || !textFor(id).isEmpty();
    return true;
}
