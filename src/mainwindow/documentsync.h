#pragma once

#include "document/documentlock.h"
#include "document/documentmerge.h"
#include "mainwindow/documentwatcher.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Document;
class DocumentSession;
class FolderTree;

// Keeps the open document and its file together while other programs use the file too: another
// instance of the program, quillory-cli, a sync tool. A change on disk is read again quietly when
// the document holds no unsaved changes, and otherwise the user chooses between merging it in,
// reading the file again and keeping their own; a save that would overwrite such a change offers
// the same choice first. While a document is open its lock file says so to other instances.
class DocumentSync : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* ChangedText = "The file has been changed by another program.";
    static constexpr const char* MergeChoice = "Merge the changes into yours";
    static constexpr const char* ReloadChoice = "Reload and lose your changes";
    static constexpr const char* KeepChoice = "Keep yours (the other changes are overwritten on save)";
    enum Choice { Merge, Reload, Keep };

    static constexpr const char* OpenElsewhereText =
        "\"%1\" is already open in another instance of Quillory%2.\n"
        "Open it read-only, or open it anyway?";
    static constexpr const char* ReadOnlyChoice = "Open read-only";
    static constexpr const char* OpenAnywayChoice = "Open anyway";
    static constexpr const char* CancelChoice = "Cancel";
    enum OpenChoice { OpenReadOnly, OpenAnyway, CancelOpen };

    static constexpr const char* UnreadableChangeText =
        "The file has been changed by another program, and its new content cannot be read.\n"
        "Nothing has been merged.";

    DocumentSync(Document& document, FolderTree& tree, QObject* parent = nullptr);
    ~DocumentSync() override;

    DocumentWatcher& watcher() { return m_watcher; }
    // The lock this instance holds on the open document's file; none without a file or where no
    // lock can be made.
    const DocumentLock* lock() const { return m_lock.get(); }
    void setMergeClock(DocumentMerge::Clock clock) { m_merge = DocumentMerge(std::move(clock)); }

    // What the watcher does once a change has settled, for a caller that knows of a change first.
    void takeInOutsideChange();

signals:
    // A line for the status bar: what a merge brought in, or why nothing happened.
    void statusMessage(const QString& text);

private:
    struct ViewState;

    void followPath(const QString& path);
    bool checkBeforeOpen(const QString& path);
    bool checkBeforeSave(const QString& path);
    std::optional<Choice> askWhatToDo() const;
    // Reads the file as it is now into `other`; false (and said) when it cannot be read.
    bool readOther(DocumentSession& other, bool tellUnreadable);
    bool reloadKeepingView();
    bool mergeIn(const DocumentSession& other);
    void keepOurs();
    ViewState captureView() const;
    void restoreView(const ViewState& state);

    Document& m_document;
    FolderTree& m_tree;
    DocumentWatcher m_watcher;
    DocumentMerge m_merge;
    std::unique_ptr<DocumentLock> m_lock;
    // The file the user chose to open although another instance holds its lock, and how.
    QString m_openAnyway;
    bool m_openReadOnly = false;
    // A question is open: changes seen meanwhile wait for its answer.
    bool m_asking = false;
};
