#include "mainwindow/documentsync.h"

#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "mainwindow/document.h"
#include "security/secretwipe.h"
#include "services/messageservice.h"
#include "tree/foldertree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// The file as it is on disk, read beside the document; its unlock password is wiped with it.
struct OtherCopy
{
    OtherCopy() = default;
    ~OtherCopy() { wipeSecret(unlockPassword); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    QByteArray unlockPassword;
    DocumentSession session{unlockPassword};
};

} // namespace

// Where the user was in the tree, by labels, so that it survives the file being read again.
struct DocumentSync::ViewState
{
    bool locked = false;
    QList<QByteArray> expandedFolders;
    QByteArray selectedFolder; // empty: the root
    QByteArray selectedRecord; // empty: the folder itself
};

DocumentSync::DocumentSync(Document& document, FolderTree& tree, QObject* parent)
    : QObject(parent), m_document(document), m_tree(tree)
{
    connect(&m_document, &Document::pathChanged, this, &DocumentSync::followPath);
    connect(&m_watcher, &DocumentWatcher::changed, this, &DocumentSync::takeInOutsideChange);
    m_document.setOpenCheck([this](const QString& path) { return checkBeforeOpen(path); });
    m_document.setSaveCheck([this](const QString& path) { return checkBeforeSave(path); });
    followPath(m_document.path());
}

DocumentSync::~DocumentSync()
{
    m_document.setOpenCheck({});
    m_document.setSaveCheck({});
}

void DocumentSync::followPath(const QString& path)
{
    m_lock.reset();
    m_watcher.watch(path);
    // Read-only, the document takes no lock: the instance that holds it may save.
    const bool readOnly = !path.isEmpty() && path == m_openAnyway && m_openReadOnly;
    m_document.setReadOnly(readOnly);
    if (path.isEmpty() || readOnly) {
        m_openAnyway.clear();
        return;
    }
    auto lock = std::make_unique<DocumentLock>(path);
    DocumentLock::Outcome outcome = lock->tryLock();
    if (outcome == DocumentLock::Outcome::HeldElsewhere && path == m_openAnyway)
        outcome = lock->takeOver();
    m_openAnyway.clear();
    // Another instance keeps its lock, and a folder without room for one has none.
    if (outcome == DocumentLock::Outcome::Locked)
        m_lock = std::move(lock);
}

// ---- opening ------------------------------------------------------------------------------------

bool DocumentSync::checkBeforeOpen(const QString& path)
{
    m_openAnyway.clear();
    DocumentLock probe(path);
    if (probe.tryLock() != DocumentLock::Outcome::HeldElsewhere)
        return true; // let go again at once: the lock is taken once the file has opened
    QString where;
    if (const std::optional<DocumentLock::Holder> holder = probe.holder()) {
        where = holder->hostname.isEmpty() || holder->hostname == QSysInfo::machineHostName()
                    ? QStringLiteral(" (process %1)").arg(holder->pid)
                    : QStringLiteral(" (process %1 on %2)").arg(holder->pid).arg(holder->hostname);
    }
    const int answer = MessageService::choose(
        {QString::fromLatin1(OpenElsewhereText).arg(QDir::toNativeSeparators(path), where),
         {QString::fromLatin1(ReadOnlyChoice), QString::fromLatin1(OpenAnywayChoice),
          QString::fromLatin1(CancelChoice)},
         OpenReadOnly});
    if (answer != OpenReadOnly && answer != OpenAnyway)
        return false;
    m_openAnyway = path;
    m_openReadOnly = answer == OpenReadOnly;
    return true;
}

// ---- changes on disk ----------------------------------------------------------------------------

std::optional<DocumentSync::Choice> DocumentSync::askWhatToDo() const
{
    const int answer =
        MessageService::choose({QString::fromLatin1(ChangedText),
                                {QString::fromLatin1(MergeChoice), QString::fromLatin1(ReloadChoice),
                                 QString::fromLatin1(KeepChoice)},
                                Merge});
    if (answer < Merge || answer > Keep)
        return std::nullopt;
    return Choice(answer);
}

bool DocumentSync::readOther(DocumentSession& other, bool tellUnreadable)
{
    const OpenResult result = other.open(m_document.path(), m_document.passwordPrompt());
    if (result.ok() && other.snapshot())
        return true;
    if (tellUnreadable)
        MessageService::show(QString::fromLatin1(UnreadableChangeText));
    else
        emit statusMessage(QString::fromLatin1(UnreadableChangeText).section(u'\n', 0, 0));
    return false;
}

void DocumentSync::takeInOutsideChange()
{
    const std::optional<FileSnapshot>& read = m_document.session().snapshot();
    const QString path = m_document.path();
    // Our own save, a touch of the folder, or a file that is gone for now: nothing to take in.
    if (m_asking || path.isEmpty() || !read || read->stillMatches(path) || !QFileInfo::exists(path))
        return;
    // A dialog or a label being edited holds on to items a reload or a merge would replace.
    if (QApplication::activeModalWidget() || m_tree.isEditingLabel()) {
        m_watcher.retryLater();
        return;
    }
    OtherCopy copy;
    DocumentSession& other = copy.session;
    if (!m_document.isModified()) {
        // Read once on its own first: a file that does not open must not cost the document.
        if (readOther(other, false))
            reloadKeepingView();
        return;
    }
    m_asking = true;
    const std::optional<Choice> choice = askWhatToDo();
    m_asking = false;
    if (!choice)
        return;
    switch (*choice) {
    case Merge:
        if (readOther(other, true))
            mergeIn(other);
        break;
    case Reload:
        if (readOther(other, true))
            reloadKeepingView();
        break;
    case Keep:
        keepOurs();
        break;
    }
}

bool DocumentSync::checkBeforeSave(const QString& path)
{
    const std::optional<FileSnapshot>& read = m_document.session().snapshot();
    // A file that was never read here, or is gone, holds nothing to lose.
    if (!read || read->stillMatches(path) || !QFileInfo::exists(path))
        return true;
    m_asking = true;
    const std::optional<Choice> choice = askWhatToDo();
    m_asking = false;
    if (!choice)
        return false;
    OtherCopy copy;
    DocumentSession& other = copy.session;
    switch (*choice) {
    case Merge:
        return readOther(other, true) && mergeIn(other);
    case Reload:
        if (readOther(other, true))
            reloadKeepingView();
        return false;
    case Keep:
        return true;
    }
    return false;
}

bool DocumentSync::mergeIn(const DocumentSession& other)
{
    const MergeSummary summary = m_merge.mergeInto(m_document.model(), other.model());
    // The changes on disk are in the document now: the next save may replace that file.
    m_document.session().setSnapshot(other.snapshot());
    m_document.setModified(true);
    emit statusMessage(
        QStringLiteral("Merged: %1 folder(s) and %2 record(s) added, %3 conflict copy(ies) kept.")
            .arg(summary.addedFolders)
            .arg(summary.addedRecords)
            .arg(summary.conflicts.size()));
    return true;
}

void DocumentSync::keepOurs()
{
    const QString path = m_document.path();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Chosen once: the next save overwrites this version of the file without asking again.
    if (std::optional<FileSnapshot> now = FileSnapshot::of(path, file.readAll()))
        m_document.session().setSnapshot(std::move(now));
}

bool DocumentSync::reloadKeepingView()
{
    const ViewState state = captureView();
    if (!m_document.reload())
        return false;
    restoreView(state);
    return true;
}

// ---- the view across a reload -------------------------------------------------------------------

DocumentSync::ViewState DocumentSync::captureView() const
{
    ViewState state;
    state.locked = m_tree.isLocked();
    const HierarchyModel& model = m_document.model();
    const QModelIndex root = model.root();
    for (int row = 0; row < model.rowCount(root); ++row) {
        const QModelIndex folder = model.index(row, 0, root);
        if (m_tree.isExpanded(folder))
            state.expandedFolders << model.label(folder);
    }
    const QModelIndex current = m_tree.currentIndex();
    if (m_tree.isRecord(current)) {
        state.selectedFolder = model.label(current.parent());
        state.selectedRecord = model.label(current);
    } else if (m_tree.isFolder(current)) {
        state.selectedFolder = model.label(current);
    }
    return state;
}

void DocumentSync::restoreView(const ViewState& state)
{
    // Locking again would bring the lock sound: a document read again while locked stays so as it is.
    if (state.locked) {
        if (!m_tree.isLocked())
            m_tree.setLockState(true);
        return;
    }
    m_tree.setLockState(false);
    HierarchyModel& model = m_document.model();
    for (const QByteArray& label : state.expandedFolders) {
        const QModelIndex folder = model.findFolder(label, true, true, 0);
        if (folder.isValid())
            m_tree.expand(folder);
    }
    QModelIndex selected;
    if (!state.selectedFolder.isEmpty()) {
        selected = model.findFolder(state.selectedFolder, true, true, 0);
        if (selected.isValid() && !state.selectedRecord.isEmpty()) {
            const QModelIndex record = model.findRecord(selected, state.selectedRecord, true, true, 0);
            selected = record.isValid() ? record : selected;
        }
    }
    if (selected.isValid())
        m_tree.selectItem(selected);
}
