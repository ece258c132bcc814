#pragma once

#include "mainwindow/commandrouter.h"
#include "services/command.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class CommandActions;
class DocumentCommands;
class ExchangeCommands;
class FindCommands;
class HelpCommands;
class IdleLockTimer;
class FolderTree;
class MenuWatcher;
class MainBars;
class Document;
class DocumentSync;
class RecentFileList;
class RecordPane;
class SecretClipboard;
class SessionLockTriggers;
class StatusBar;
class QSplitter;
struct Settings;

// The program's one top-level window: the tree on the left and the record forms on the right of
// a splitter, the cool bar with the menus and the toolbar above, the status bar below. It owns the settings
// and the document, routes every command (the tree first, then the document, this window and the
// application), keeps its placement between runs and asks to save before it closes. The commands
// themselves live with their subsystems.
class MainWindow : public QMainWindow, public CommandTarget
{
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 640;
    static constexpr int DefaultHeight = 460;

    // The application's link of the command chain comes last; none leaves it out.
    explicit MainWindow(CommandTarget* application = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    Settings& settings() { return *m_settings; }
    Document& document() { return *m_document; }
    DocumentSync& documentSync() { return *m_documentSync; }
    FolderTree* folderTree() const { return m_folderTree; }
    RecordPane* recordPane() const { return m_recordPane; }
    QSplitter* splitter() const { return m_splitter; }
    StatusBar* statusBarPane() const { return m_statusBar; }
    MainBars* mainBars() const { return m_mainBars; }
    CommandActions& commandActions() const { return *m_actions; }
    const CommandRouter& router() const { return m_router; }
    FindCommands& findCommands() const { return *m_find; }
    IdleLockTimer& idleLockTimer() const { return *m_idle; }
    SecretClipboard& clipboard() const { return *m_clipboard; }
    SessionLockTriggers& sessionLockTriggers() const { return *m_sessionLocks; }

    // Runs a command along the chain; false when nobody handled it.
    bool executeCommand(CommandId id);
    // What idle-time updating does: every command's state, the date, the lock keys and the key.
    void updateCommandUi();
    // The status bar's key pane, after whatever may change the key the next save uses.
    void updateKeyPane();

    // Places and shows the window as the settings store remembers it; false when nothing complete
    // was stored (the window is then untouched).
    bool restorePlacement();
    void savePlacement();

    // The recent-file list the document adds to and the File menu shows; not owned.
    void setRecentFileList(RecentFileList* list);

    // Opens each file in turn, as File Open would.
    void openFiles(const QStringList& paths);

    // Shows or hides the picture behind the menu bar and the toolbar.
    void setToolbarBitmap(bool on);

    // CommandTarget
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CommandState& state) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createPanes();
    void createCoolBar();
    void createStatusBar();
    void createLockingAndFind();
    void showOptions();
    void createClipboard();
    // The locks nobody may be there to answer: the records hide at once, questions wait.
    void lockUnattended();
    void connectMenuEvents();
    void scheduleCommandUi();
    void focusRightPane();

    // The settings first: the document holds on to them.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<DocumentCommands> m_documentCommands;
    // Made with the tree, whose selection and folders it keeps across a reload.
    std::unique_ptr<DocumentSync> m_documentSync;
    std::unique_ptr<ExchangeCommands> m_exchangeCommands;
    std::unique_ptr<HelpCommands> m_helpCommands;
    CommandRouter m_router;
    QSplitter* m_splitter = nullptr;
    FolderTree* m_folderTree = nullptr;
    RecordPane* m_recordPane = nullptr;
    CommandActions* m_actions = nullptr;
    MainBars* m_mainBars = nullptr;
    StatusBar* m_statusBar = nullptr;
    MenuWatcher* m_menuWatcher = nullptr;
    // The find state and search history live as long as the window.
    FindCommands* m_find = nullptr;
    IdleLockTimer* m_idle = nullptr;
    SessionLockTriggers* m_sessionLocks = nullptr;
    // Copied passwords and keys; cleared after a while, on lock and when the window goes.
    SecretClipboard* m_clipboard = nullptr;
    // Coalesces the reasons to update the commands into one update when the event queue is idle.
    QTimer m_commandUiUpdate;
    bool m_formsReady = false;
};
