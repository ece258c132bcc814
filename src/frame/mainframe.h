#pragma once

#include "app/command.h"
#include "frame/commandrouter.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class CCommandActions;
class CDocumentCommands;
class CFindCommands;
class CHelpCommands;
class CIdleLockTimer;
class CLeftView;
class CMenuWatcher;
class CMyCoolBar;
class CQlryDoc;
class CRecentFileList;
class CRightFrame;
class CStatusBar;
class QSplitter;
struct CSettings;

// The program's one top-level window: the tree on the left and the record forms on the right of
// a splitter, the cool bar with the menus and the toolbar above, the status bar below. It owns the settings
// and the document, routes every command (the tree first, then the document, this window and the
// application), keeps its placement between runs and asks to save before it closes. The commands
// themselves live with their subsystems.
class CMainFrame : public QMainWindow, public CCommandTarget
{
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 640;
    static constexpr int DefaultHeight = 460;

    // The application's link of the command chain comes last; none leaves it out.
    explicit CMainFrame(CCommandTarget* application = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CSettings& settings() { return *m_settings; }
    CQlryDoc& document() { return *m_document; }
    CLeftView* leftView() const { return m_leftView; }
    CRightFrame* rightFrame() const { return m_rightFrame; }
    QSplitter* splitter() const { return m_splitter; }
    CStatusBar* frameStatusBar() const { return m_statusBar; }
    CMyCoolBar* coolBar() const { return m_coolBar; }
    CCommandActions& commandActions() const { return *m_actions; }
    const CCommandRouter& router() const { return m_router; }
    CFindCommands& findCommands() const { return *m_find; }
    CIdleLockTimer& idleLockTimer() const { return *m_idle; }

    // Runs a command along the chain; false when nobody handled it.
    bool executeCommand(CommandId id);
    // What idle-time updating does: every command's state, the date, the lock keys and the key.
    void updateCommandUi();
    // The status bar's key pane, after whatever may change the key the next save uses.
    void updateKeyPane();

    // Places and shows the window as the settings store remembers it; false when nothing complete
    // was stored (the window is then untouched).
    bool RestorePlacement();
    void SavePlacement();

    // The recent-file list the document adds to and the File menu shows; not owned.
    void setRecentFileList(CRecentFileList* list);

    // Opens each file in turn, as File Open would.
    void openFiles(const QStringList& paths);

    // Shows or hides the picture behind the menu bar and the toolbar.
    void SetToolbarBitmap(bool on);

    // CCommandTarget
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CCommandState& state) override;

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
    void connectMenuEvents();
    void scheduleCommandUi();
    void focusRightPane();

    // The settings first: the document holds on to them.
    std::unique_ptr<CSettings> m_settings;
    std::unique_ptr<CQlryDoc> m_document;
    std::unique_ptr<CDocumentCommands> m_documentCommands;
    std::unique_ptr<CHelpCommands> m_helpCommands;
    CCommandRouter m_router;
    QSplitter* m_splitter = nullptr;
    CLeftView* m_leftView = nullptr;
    CRightFrame* m_rightFrame = nullptr;
    CCommandActions* m_actions = nullptr;
    CMyCoolBar* m_coolBar = nullptr;
    CStatusBar* m_statusBar = nullptr;
    CMenuWatcher* m_menuWatcher = nullptr;
    // The find state and search history live as long as the window.
    CFindCommands* m_find = nullptr;
    CIdleLockTimer* m_idle = nullptr;
    // Coalesces the reasons to update the commands into one update when the event queue is idle.
    QTimer m_commandUiUpdate;
    bool m_formsReady = false;
};
