#include "mainwindow/mainwindow.h"

#include "bars/buttonmenubar.h"
#include "bars/mainbars.h"
#include "document/documentsession.h"
#include "find/findcommands.h"
#include "forms/recordpane.h"
#include "mainwindow/commandactions.h"
#include "mainwindow/document.h"
#include "mainwindow/documentcommands.h"
#include "mainwindow/documentsync.h"
#include "mainwindow/exchangecommands.h"
#include "mainwindow/helpcommands.h"
#include "mainwindow/idlelocktimer.h"
#include "mainwindow/menuwatcher.h"
#include "mainwindow/sessionlocktriggers.h"
#include "mainwindow/statusbar.h"
#include "mainwindow/windowplacement.h"
#include "options/optionsdialog.h"
#include "services/activity.h"
#include "services/docstrings.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "tree/foldertree.h"
#include "tree/imagestrip.h"
#include "tree/treeimages.h"
#include "widgets/modaldialogs.h"
#include "widgets/secretclipboard.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QUrl>

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/icons/quillory.svg"));
    // Without the SVG image support the closed red box of the tree stands in.
    if (icon.pixmap(32).isNull())
        icon = TreeImages::strip().icon(int(TreePicture::RootClosed));
    return icon;
}

} // namespace

MainWindow::MainWindow(CommandTarget* application, QWidget* parent)
    : QMainWindow(parent), m_settings(std::make_unique<Settings>())
{
    setObjectName(QStringLiteral("mainWindow"));
    // The defaults, then whatever the user chose in an earlier run.
    m_settings->load(SettingsStore());
    m_document = std::make_unique<Document>(*m_settings);
    m_document->setMainWindow(this);
    m_documentCommands = std::make_unique<DocumentCommands>(*m_document);
    // Without an application object the About box is this window's to show.
    m_helpCommands = std::make_unique<HelpCommands>(*this, application == nullptr);

    // The title is the program's alone: the tree's root shows the file's name.
    setWindowTitle(DocStrings::field(DocStrings::WindowTitle));
    setWindowIcon(programIcon());
    resize(DefaultWidth, DefaultHeight);

    createPanes();
    createLockingAndFind();
    m_exchangeCommands =
        std::make_unique<ExchangeCommands>(*m_document, [this] { return m_folderTree->isLocked(); });
    m_router.setTargets(
        {m_folderTree, m_find, m_documentCommands.get(), m_exchangeCommands.get(), this, application});
    createCoolBar();
    createStatusBar();
    createClipboard();
    connectMenuEvents();

    m_commandUiUpdate.setSingleShot(true);
    m_commandUiUpdate.setInterval(0);
    connect(&m_commandUiUpdate, &QTimer::timeout, this, &MainWindow::updateCommandUi);
    m_folderTree->prepareForDocument();
    updateCommandUi();
}

MainWindow::~MainWindow()
{
    // The lock and the watch end with the window, before the tree they keep goes.
    m_documentSync.reset();
    // The panes go while the document they show still exists.
    delete takeCentralWidget();
}

void MainWindow::createPanes()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_folderTree = new FolderTree(m_splitter);
    m_recordPane = new RecordPane(m_splitter);
    m_recordPane->setObjectName(QStringLiteral("recordPane"));
    m_splitter->addWidget(m_folderTree);
    m_splitter->addWidget(m_recordPane);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({FolderTree::InitialWidth, DefaultWidth - FolderTree::InitialWidth});
    setCentralWidget(m_splitter);

    HierarchyModel* model = &m_document->model();
    m_folderTree->setSettings(m_settings.get());
    m_folderTree->setHierarchy(model);
    m_recordPane->setSelectionSource(model, m_folderTree->selectionModel());
    m_documentSync = std::make_unique<DocumentSync>(*m_document, *m_folderTree);

    connect(m_folderTree, &FolderTree::loadRecordRequested, m_recordPane, &RecordPane::loadRecord);
    connect(m_folderTree, &FolderTree::showFormRequested, m_recordPane, &RecordPane::showForm);
    connect(m_recordPane, &RecordPane::treeFocusRequested, m_folderTree,
            [this] { m_folderTree->setFocus(); });
    connect(m_folderTree, &FolderTree::commandRequested, this, &MainWindow::executeCommand);
    connect(m_document.get(), &Document::lockStateRequested, m_folderTree, &FolderTree::setLockState);
    // Every new, opened or emptied document ends by asking for a lock state: the tree is prepared
    // for it again, which brings the lock sound once "Use sound effects" has been turned on.
    connect(m_document.get(), &Document::lockStateRequested, m_folderTree, &FolderTree::prepareForDocument);

    // What may change how commands show: the lock state and the folders.
    connect(m_folderTree, &QTreeView::expanded, this, &MainWindow::scheduleCommandUi);
    connect(m_folderTree, &QTreeView::collapsed, this, &MainWindow::scheduleCommandUi);
    connect(m_document.get(), &Document::lockStateRequested, this, &MainWindow::scheduleCommandUi);
    connect(model, &QAbstractItemModel::rowsInserted, this, &MainWindow::scheduleCommandUi);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::scheduleCommandUi);
    connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::scheduleCommandUi);
    // The copy commands follow the record selected and its texts, shortcuts included.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::scheduleCommandUi);
    connect(model, &QAbstractItemModel::dataChanged, this, &MainWindow::scheduleCommandUi);
}

void MainWindow::createLockingAndFind()
{
    const auto locked = [this] { return m_folderTree->isLocked(); };
    // Every dialog of the tree's commands and of Find goes through the window's modal seam.
    m_folderTree->treeCommands().setDialogRunner(&ModalDialogs::run);
    connect(&m_folderTree->recordLock(), &RecordLock::lockedChanged, this, &MainWindow::scheduleCommandUi);
    // Locked records leave none of their texts behind in the forms.
    connect(&m_folderTree->recordLock(), &RecordLock::lockedChanged, m_recordPane, [this](bool locked) {
        if (locked)
            m_recordPane->clearForms();
    });

    m_find = new FindCommands(m_folderTree, this);
    m_find->setLockedQuery(locked);
    m_find->setDialogRunner(&ModalDialogs::run);
    connect(m_find, &FindCommands::findNextEnabledChanged, this, &MainWindow::scheduleCommandUi);

    // Not running until the first sign of activity.
    m_idle = new IdleLockTimer(*m_settings, this);
    m_idle->setLockedQuery(locked);
    // Nobody may be there to answer: the idle lock hides the records first and asks later.
    connect(m_idle, &IdleLockTimer::lockRequested, this, &MainWindow::lockUnattended);
    // The screen locking, the machine going to sleep or the window minimised lock the same way.
    m_sessionLocks = new SessionLockTriggers(*m_settings, *this);
    connect(m_sessionLocks, &SessionLockTriggers::lockRequested, this, &MainWindow::lockUnattended);
    connect(&m_folderTree->recordLock(), &RecordLock::keyChanged, this, &MainWindow::updateKeyPane);
}

void MainWindow::lockUnattended()
{
    m_folderTree->recordLock().idleLock();
    scheduleCommandUi();
}

void MainWindow::createClipboard()
{
    m_clipboard = new SecretClipboard(this);
    m_clipboard->setClearAfterSeconds(m_settings->clearClipboardSeconds);
    m_folderTree->copyCommands().setClipboard(m_clipboard);
    connect(m_clipboard, &SecretClipboard::copied, m_statusBar, &StatusBar::setMessage);
    // Nothing copied from the records outlasts their lock.
    connect(&m_folderTree->recordLock(), &RecordLock::lockedChanged, m_clipboard, [this](bool locked) {
        if (locked)
            m_clipboard->clearNow();
    });
}

void MainWindow::createCoolBar()
{
    m_mainBars = new MainBars(this);
    m_mainBars->setContextMenuPolicy(Qt::PreventContextMenu);
    m_actions = new CommandActions(m_router, *this, *m_mainBars->toolBar());
    m_actions->setRecentFiles(m_document->recentFileList());
    m_mainBars->menuBar()->setMenus(m_actions->menus());
    // The cool bar stands where a menu bar would: the window has no other.
    setMenuWidget(m_mainBars);
    m_mainBars->menuBar()->hookFrame(this);
    // The picture as the user left it; Options turns it on and off from then on.
    setToolbarBitmap(m_settings->showToolbarBitmap);
}

void MainWindow::setToolbarBitmap(bool on)
{
    m_mainBars->setToolbarBitmap(on);
}

void MainWindow::createStatusBar()
{
    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
    connect(m_statusBar, &StatusBar::clockTicked, this, &MainWindow::updateCommandUi);
    connect(m_document.get(), &Document::keyChanged, this, &MainWindow::updateKeyPane);
    connect(m_documentSync.get(), &DocumentSync::statusMessage, m_statusBar, &StatusBar::setMessage);
}

void MainWindow::connectMenuEvents()
{
    m_menuWatcher = new MenuWatcher(this);
    m_menuWatcher->watch(m_mainBars->menuBar());
    for (QMenu* menu : m_actions->menus())
        m_menuWatcher->watch(menu);
    for (const auto level :
         {TreeContextMenus::Level::Root, TreeContextMenus::Level::Folder, TreeContextMenus::Level::Record})
        m_menuWatcher->watch(m_folderTree->contextMenus().menu(level));

    connect(m_menuWatcher, &MenuWatcher::menuPopup, this, [this] {
        Activity::instance().restartIdleTimer();
        m_statusBar->menuPopup();
    });
    connect(m_menuWatcher, &MenuWatcher::itemSelected, this, [this](QAction* item) {
        Activity::instance().restartIdleTimer();
        m_statusBar->menuSelect();
        m_statusBar->setMessage(item ? item->statusTip() : QString());
    });
    connect(m_menuWatcher, &MenuWatcher::menusClosed, this, [this] {
        Activity::instance().restartIdleTimer();
        m_statusBar->menusClosed();
    });
}

// ---- commands -----------------------------------------------------------------------------------

bool MainWindow::executeCommand(CommandId id)
{
    const bool handled = m_router.execute(id);
    scheduleCommandUi();
    return handled;
}

void MainWindow::scheduleCommandUi()
{
    if (!m_commandUiUpdate.isActive())
        m_commandUiUpdate.start();
}

void MainWindow::updateCommandUi()
{
    m_commandUiUpdate.stop();
    m_actions->updateStates();
    m_statusBar->refresh();
    updateKeyPane();
}

void MainWindow::updateKeyPane()
{
    if (!m_statusBar)
        return;
    // A strong file is always keyed with the password; the option speaks for the compatible format.
    const bool strong = m_document && m_document->saveFormat() == DocumentSession::Format::Strong;
    const OuterSignature key = DocumentSession::signatureFor(m_settings->unlockPassword,
                                                             strong || m_settings->encryptFileWithPassword);
    m_statusBar->showDocumentKey(key == OuterSignature::Password);
}

bool MainWindow::handleCommand(CommandId id)
{
    if (m_helpCommands->handleCommand(id))
        return true;
    switch (id) {
    case CommandId::AppExit:
        close();
        return true;
    case CommandId::ViewStatusBar:
        m_statusBar->setVisible(m_statusBar->isHidden());
        return true;
    case CommandId::ViewOptions:
        showOptions();
        return true;
    case CommandId::NextPane:
        // The tree stays the active view, so the next pane is always the form.
        focusRightPane();
        return true;
    case CommandId::PreviousPane:
        // Two panes: back from the form is the tree, back from the tree is the form.
        if (m_recordPane->isAncestorOf(focusWidget()))
            m_folderTree->setFocus(Qt::BacktabFocusReason);
        else
            focusRightPane();
        return true;
    default:
        return false;
    }
}

bool MainWindow::updateCommand(CommandId id, CommandState& state)
{
    switch (id) {
    case CommandId::ViewStatusBar:
        state.checked = !m_statusBar->isHidden();
        return true;
    default:
        return false;
    }
}

void MainWindow::showOptions()
{
    Activity::instance().restartIdleTimer();
    OptionsDialog sheet(*m_settings, this);
    connect(&sheet, &OptionsDialog::toolbarBitmapChanged, this, &MainWindow::setToolbarBitmap);
    connect(&sheet, &OptionsDialog::applied, this, &MainWindow::updateKeyPane);
    connect(&sheet, &OptionsDialog::applied, m_clipboard,
            [this] { m_clipboard->setClearAfterSeconds(m_settings->clearClipboardSeconds); });
    ModalDialogs::run(sheet);
}

void MainWindow::focusRightPane()
{
    QWidget* form = m_recordPane->form(m_recordPane->formNumber());
    if (!form)
        return;
    // The form's first control that takes the keyboard, else the form itself.
    QWidget* target = form;
    for (QWidget* next = form->nextInFocusChain(); next && next != form; next = next->nextInFocusChain()) {
        if (form->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(form) &&
            next->isEnabled()) {
            target = next;
            break;
        }
    }
    target->setFocus(Qt::TabFocusReason);
}

// ---- placement ----------------------------------------------------------------------------------

bool MainWindow::restorePlacement()
{
    return WindowPlacement::restore(*this, SettingsStore());
}

void MainWindow::savePlacement()
{
    SettingsStore store;
    WindowPlacement::save(*this, store);
}

// ---- events -------------------------------------------------------------------------------------

bool MainWindow::event(QEvent* event)
{
    // Prompts of hovered menu items and toolbar buttons go to the message pane, nowhere else.
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->setMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The forms take their size from the pane once it is laid out on screen.
    if (!m_formsReady) {
        m_formsReady = true;
        m_recordPane->prepareForDocument();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The placement is kept even when the user then cancels.
    savePlacement();
    if (!m_document->askToSaveChanges()) {
        event->ignore();
        return;
    }
    m_document->model().removeAllFolders(true);
    m_document->setModified(false);
    m_clipboard->clearNow();
    QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // A character typed into the window itself, not into one of its panes or controls.
    const QWidget* focus = focusWidget();
    if (!event->text().isEmpty() && (!focus || focus == this))
        Activity::instance().restartIdleTimer();
    QMainWindow::keyPressEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    const bool onWindowItself = !childAt(event->position().toPoint());
    if (onWindowItself && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        Activity::instance().restartIdleTimer();
    QMainWindow::mousePressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    // Opened once the drop is over: the save question and the password prompt must not run while
    // the dragging program still waits for an answer.
    QMetaObject::invokeMethod(
        this, [this, files] { openFiles(files); }, Qt::QueuedConnection);
}

void MainWindow::setRecentFileList(RecentFileList* list)
{
    m_document->setRecentFileList(list);
    m_actions->setRecentFiles(list);
}

void MainWindow::openFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        m_document->openDocument(path);
}
