#pragma once

#include "document/docheader.h"
#include "document/documentresult.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "security/secretbuffer.h"
#include "services/recentfilelist.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct Settings;

// The program's single document: the hierarchy model, the file's header block and its path. It
// empties, starts, opens and saves the document, asks before unsaved changes are lost, and makes
// the first-run offer. It knows neither the tree view nor the main window: lock changes go out as
// lockStateRequested, and the main window, when there is one, is only a parent for dialogs.
class Document : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* UntitledName = "Untitled";
    // About 2 MB of body: below this, building the image takes too short a time to notice.
    static constexpr int SmallestBackgroundSave = 20'000;
    // The two file types Save As offers: the format every Quillory version reads, and the strong one.
    static constexpr const char* CompatibleFilesType = "Quillory files (*.qly)";
    static constexpr const char* StrongFilesType = "Quillory strong files (*.qly)";
    static constexpr const char* ToCompatibleQuestion =
        "Save in the compatible format?\nEvery Quillory version can open it, but its 40-bit key can "
        "be found by trying every key, which the strong format does not allow.";

    // The settings (unlock password, "Encrypt file with password", recommendations) belong to the
    // main window and must outlive the document. The document starts new and untitled.
    explicit Document(Settings& settings, QObject* parent = nullptr);
    ~Document() override;

    DocumentSession& session() { return m_session; }
    const DocumentSession& session() const { return m_session; }
    HierarchyModel& model() { return m_session.model(); }
    const HierarchyModel& model() const { return m_session.model(); }
    const DocHeader& header() const { return m_session.header(); }
    // The format the next save writes: the one the file was opened in, else the option's choice.
    DocumentSession::Format saveFormat() const { return m_session.saveFormat(); }
    // Absolute; empty for a document that was never opened or saved.
    const QString& path() const { return m_path; }
    // The root's label: the file's name, or "Untitled".
    QString title() const;

    // Read-only, Save goes through Save As: the file stays as another instance may save it.
    static constexpr const char* ReadOnlyText =
        "This document was opened read-only. Save it under another name.";
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    bool isModified() const { return model().isModified(); }
    void setModified(bool modified) { model().setModified(modified); }

    // Whether there is a main window (the first-run offer needs one) and the parent of dialogs.
    void setMainWindow(QWidget* mainWindow);
    QWidget* mainWindow() const { return m_mainWindow; }
    // Files opened or saved go to the head of this list; not owned, may be none.
    void setRecentFileList(RecentFileList* list);
    RecentFileList* recentFileList() const { return m_recentFiles; }

    // Removes every folder, unlocks, empties the unlock password and zeroes the header block.
    // False when a folder could not be removed; the rest is then left undone.
    bool clear();
    // An empty, unmodified "Untitled" document without a path.
    bool startNew();
    // Reads the file into the document. A file that cannot be read is reported and leaves the
    // document as it was; a file that is refused leaves a new "Untitled" document.
    bool open(const QString& path);
    // Reads the open file again, with the password typed when it was opened: it is not asked
    // again. The path and the recent files stay as they are, and no lock state is asked for: the
    // caller keeps the one the document had.
    bool reload();
    // Answers a password prompt with the password typed when the file was opened, and asks only
    // when none was typed.
    DocumentSession::PasswordPrompt passwordPrompt();

    // Asked before a file is opened by a command, and before a save replaces the file that was
    // read; false leaves the document as it is and the command undone.
    using FileCheck = std::function<bool(const QString& path)>;
    void setOpenCheck(FileCheck check) { m_openCheck = std::move(check); }
    void setSaveCheck(FileCheck check) { m_saveCheck = std::move(check); }

    // Writes the document to the file: built and enciphered in memory, on a worker for a large
    // document, then written through a temporary file that replaces the target only when complete.
    bool save(const QString& path);

    // From how many items (folders and records) a save builds its image on a worker while the
    // window keeps painting; the window takes no input meanwhile.
    void setSmallestBackgroundSave(int items) { m_smallestBackgroundSave = items; }

    // "Save changes to %1?" when the document is modified: Yes saves (through Save As when there
    // is no path), No goes on without saving, Cancel returns false.
    bool askToSaveChanges();

    // The first-run offer of sample folders, made at most once per user.
    void offerSampleFolders();

    // The File commands. Each returns whether it did what was asked.
    bool fileNew();
    bool fileOpen();
    bool fileSave();
    bool fileSaveAs();
    // Opens a named file as File Open would after its dialog (command line, drops, start-up).
    bool openDocument(const QString& path);
    // Like openDocument; a file that is no longer there leaves the recent-file list.
    bool openRecentFile(const QString& path);

signals:
    // Lock or unlock the records without asking for the password.
    void lockStateRequested(bool locked);
    // The path changed: a new document, an open, or a save under another name.
    void pathChanged(const QString& path);
    // The unlock password or "Encrypt file with password" may have changed, and with them the key
    // the next save uses: a file was read, or the document emptied.
    void keyChanged();
    // A save is about to build its image on a worker, under the wait cursor.
    void savingInBackground();

private:
    enum class Opening { Opened, Unreadable, Refused };

    Opening openFile(const QString& path, bool again = false);
    bool openNamed(const QString& path, bool recent);
    bool doSave(const QString& path);
    void setPath(const QString& path);
    void resetToUntitled();
    void rememberFile(const QString& path);
    // Where the file dialogs start while the document has no path.
    QString startFolder() const;
    // How a save builds its image: here, or on a worker for a large or strong document.
    DocumentSession::JobRunner imageRunner();
    // Deriving a key on a worker while the window keeps painting under the wait cursor.
    DocumentSession::JobRunner busyRunner();
    // Switches the save format as Save As asked; false when the user would not go on: a strong
    // file needs a password, and leaving the strong format is confirmed.
    bool switchFormat(DocumentSession::Format wanted);
    // The program's words for a file that did not open or save, in their order.
    static void showOpenFailure(const OpenResult& result, const QString& path);
    static void showSaveFailure(const SaveResult& result, const QString& path);

    Settings& m_settings;
    DocumentSession m_session;
    QString m_path;
    QPointer<QWidget> m_mainWindow;
    QPointer<RecentFileList> m_recentFiles;
    int m_smallestBackgroundSave = SmallestBackgroundSave;
    bool m_savingInBackground = false;
    // The password typed when the open file was read, for reading it again.
    SecretBuffer m_typedPassword;
    FileCheck m_openCheck;
    FileCheck m_saveCheck;
    bool m_readOnly = false;
};
