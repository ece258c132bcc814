#include "frame/mainframe.h"

#include "app/activity.h"
#include "app/docstrings.h"
#include "app/modaldialogs.h"
#include "app/settings.h"
#include "app/settingsstore.h"
#include "bars/menubar.h"
#include "bars/mycoolbar.h"
#include "document/documentfile.h"
#include "document/qlrydoc.h"
#include "find/findcommands.h"
#include "frame/commandactions.h"
#include "frame/documentcommands.h"
#include "frame/helpcommands.h"
#include "frame/idlelocktimer.h"
#include "frame/menuwatcher.h"
#include "frame/rightframe.h"
#include "frame/statusbar.h"
#include "frame/windowplacement.h"
#include "options/options.h"
#include "tree/imagestrip.h"
#include "tree/leftview.h"
#include "tree/treeimages.h"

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
        icon = TreeImages::strip().icon(CHierarchyModel::ImageRootClosed);
    return icon;
}

} // namespace

CMainFrame::CMainFrame(CCommandTarget* application, QWidget* parent)
    : QMainWindow(parent), m_settings(std::make_unique<CSettings>())
{
    setObjectName(QStringLiteral("mainFrame"));
    // The defaults, then whatever the user chose in an earlier run.
    m_settings->load(CSettingsStore());
    m_document = std::make_unique<CQlryDoc>(*m_settings);
    m_document->setMainWindow(this);
    m_documentCommands = std::make_unique<CDocumentCommands>(*m_document);
    // Without an application object the About box is this window's to show.
    m_helpCommands = std::make_unique<CHelpCommands>(*this, application == nullptr);

    // The title is the program's alone: the tree's root shows the file's name.
    setWindowTitle(DocStrings::field(DocStrings::WindowTitle));
    setWindowIcon(programIcon());
    resize(DefaultWidth, DefaultHeight);

    createPanes();
    createLockingAndFind();
    m_router.setTargets({m_leftView, m_find, m_documentCommands.get(), this, application});
    createCoolBar();
    createStatusBar();
    connectMenuEvents();

    m_commandUiUpdate.setSingleShot(true);
    m_commandUiUpdate.setInterval(0);
    connect(&m_commandUiUpdate, &QTimer::timeout, this, &CMainFrame::updateCommandUi);
    m_leftView->OnInitialUpdate();
    updateCommandUi();
}

CMainFrame::~CMainFrame()
{
    // The panes go while the document they show still exists.
    delete takeCentralWidget();
}

void CMainFrame::createPanes()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_leftView = new CLeftView(m_splitter);
    m_rightFrame = new CRightFrame(m_splitter);
    m_rightFrame->setObjectName(QStringLiteral("rightFrame"));
    m_splitter->addWidget(m_leftView);
    m_splitter->addWidget(m_rightFrame);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({CLeftView::InitialWidth, DefaultWidth - CLeftView::InitialWidth});
    setCentralWidget(m_splitter);

    CHierarchyModel* model = &m_document->model();
    m_leftView->setSettings(m_settings.get());
    m_leftView->setHierarchy(model);
    m_rightFrame->setSelectionSource(model, m_leftView->selectionModel());

    connect(m_leftView, &CLeftView::loadRecordRequested, m_rightFrame, &CRightFrame::LoadRecord);
    connect(m_leftView, &CLeftView::showFormRequested, m_rightFrame, &CRightFrame::ShowForm);
    connect(m_rightFrame, &CRightFrame::treeFocusRequested, m_leftView, [this] { m_leftView->setFocus(); });
    connect(m_leftView, &CLeftView::commandRequested, this, &CMainFrame::executeCommand);
    connect(m_document.get(), &CQlryDoc::lockStateRequested, m_leftView, &CLeftView::SetLockState);
    // Every new, opened or emptied document ends by asking for a lock state: the tree is prepared
    // for it again, which brings the lock sound once "Use sound effects" has been turned on.
    connect(m_document.get(), &CQlryDoc::lockStateRequested, m_leftView, &CLeftView::OnInitialUpdate);

    // What may change how commands show: the lock state and the folders.
    connect(m_leftView, &QTreeView::expanded, this, &CMainFrame::scheduleCommandUi);
    connect(m_leftView, &QTreeView::collapsed, this, &CMainFrame::scheduleCommandUi);
    connect(m_document.get(), &CQlryDoc::lockStateRequested, this, &CMainFrame::scheduleCommandUi);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CMainFrame::scheduleCommandUi);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CMainFrame::scheduleCommandUi);
    connect(model, &QAbstractItemModel::modelReset, this, &CMainFrame::scheduleCommandUi);
}

void CMainFrame::createLockingAndFind()
{
    const auto locked = [this] { return m_leftView->IsLocked(); };
    // Every dialog of the tree's commands and of Find goes through the window's modal seam.
    m_leftView->treeCommands().setDialogRunner(&CModalDialogs::run);
    connect(&m_leftView->recordLock(), &CRecordLock::lockedChanged, this, &CMainFrame::scheduleCommandUi);
    // Locked records leave none of their texts behind in the forms.
    connect(&m_leftView->recordLock(), &CRecordLock::lockedChanged, m_rightFrame, [this](bool locked) {
        if (locked)
            m_rightFrame->clearForms();
    });

    m_find = new CFindCommands(m_leftView, this);
    m_find->setLockedQuery(locked);
    m_find->setDialogRunner(&CModalDialogs::run);
    connect(m_find, &CFindCommands::findNextEnabledChanged, this, &CMainFrame::scheduleCommandUi);

    // Not running until the first sign of activity.
    m_idle = new CIdleLockTimer(*m_settings, this);
    m_idle->setLockedQuery(locked);
    // Nobody may be there to answer: the idle lock hides the records first and asks later.
    connect(m_idle, &CIdleLockTimer::lockRequested, this, [this] {
        m_leftView->recordLock().idleLock();
        scheduleCommandUi();
    });
    connect(&m_leftView->recordLock(), &CRecordLock::keyChanged, this, &CMainFrame::updateKeyPane);
}

void CMainFrame::createCoolBar()
{
    m_coolBar = new CMyCoolBar(this);
    m_coolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_actions = new CCommandActions(m_router, *this, *m_coolBar->toolBar());
    m_actions->setRecentFiles(m_document->recentFileList());
    m_coolBar->menuBar()->setMenus(m_actions->menus());
    // The cool bar stands where a menu bar would: the window has no other.
    setMenuWidget(m_coolBar);
    m_coolBar->menuBar()->hookFrame(this);
    // The picture as the user left it; Options turns it on and off from then on.
    SetToolbarBitmap(m_settings->showToolbarBitmap);
}

void CMainFrame::SetToolbarBitmap(bool on)
{
    m_coolBar->SetToolbarBitmap(on);
}

void CMainFrame::createStatusBar()
{
    m_statusBar = new CStatusBar(this);
    setStatusBar(m_statusBar);
    connect(m_statusBar, &CStatusBar::clockTicked, this, &CMainFrame::updateCommandUi);
    connect(m_document.get(), &CQlryDoc::keyChanged, this, &CMainFrame::updateKeyPane);
}

void CMainFrame::connectMenuEvents()
{
    m_menuWatcher = new CMenuWatcher(this);
    m_menuWatcher->watch(m_coolBar->menuBar());
    for (QMenu* menu : m_actions->menus())
        m_menuWatcher->watch(menu);
    for (const auto level :
         {CTreeContextMenus::Level::Root, CTreeContextMenus::Level::Folder, CTreeContextMenus::Level::Record})
        m_menuWatcher->watch(m_leftView->contextMenus().menu(level));

    connect(m_menuWatcher, &CMenuWatcher::menuPopup, this, [this] {
        CActivity::instance().RestartIdleTimer();
        m_statusBar->menuPopup();
    });
    connect(m_menuWatcher, &CMenuWatcher::itemSelected, this, [this](QAction* item) {
        CActivity::instance().RestartIdleTimer();
        m_statusBar->menuSelect();
        m_statusBar->setMessage(item ? item->statusTip() : QString());
    });
    connect(m_menuWatcher, &CMenuWatcher::menusClosed, this, [this] {
        CActivity::instance().RestartIdleTimer();
        m_statusBar->menusClosed();
    });
}

// ---- commands -----------------------------------------------------------------------------------

bool CMainFrame::executeCommand(CommandId id)
{
    const bool handled = m_router.execute(id);
    scheduleCommandUi();
    return handled;
}

void CMainFrame::scheduleCommandUi()
{
    if (!m_commandUiUpdate.isActive())
        m_commandUiUpdate.start();
}

void CMainFrame::updateCommandUi()
{
    m_commandUiUpdate.stop();
    m_actions->updateStates();
    m_statusBar->refresh();
    updateKeyPane();
}

void CMainFrame::updateKeyPane()
{
    if (!m_statusBar)
        return;
    const OuterSignature key =
        CDocumentFile::signatureFor(m_settings->unlockPassword, m_settings->encryptFileWithPassword);
    m_statusBar->showDocumentKey(key == OuterSignature::Password);
}

bool CMainFrame::handleCommand(CommandId id)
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
        if (m_rightFrame->isAncestorOf(focusWidget()))
            m_leftView->setFocus(Qt::BacktabFocusReason);
        else
            focusRightPane();
        return true;
    default:
        return false;
    }
}

bool CMainFrame::updateCommand(CommandId id, CCommandState& state)
{
    switch (id) {
    case CommandId::ViewStatusBar:
        state.checked = !m_statusBar->isHidden();
        return true;
    default:
        return false;
    }
}

void CMainFrame::showOptions()
{
    CActivity::instance().RestartIdleTimer();
    COptions sheet(*m_settings, this);
    connect(&sheet, &COptions::toolbarBitmapChanged, this, &CMainFrame::SetToolbarBitmap);
    connect(&sheet, &COptions::applied, this, &CMainFrame::updateKeyPane);
    CModalDialogs::run(sheet);
}

void CMainFrame::focusRightPane()
{
    QWidget* form = m_rightFrame->form(m_rightFrame->formNumber());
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

bool CMainFrame::RestorePlacement()
{
    return CWindowPlacement::restore(*this, CSettingsStore());
}

void CMainFrame::SavePlacement()
{
    CSettingsStore store;
    CWindowPlacement::save(*this, store);
}

// ---- events -------------------------------------------------------------------------------------

bool CMainFrame::event(QEvent* event)
{
    // Prompts of hovered menu items and toolbar buttons go to the message pane, nowhere else.
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->setMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The forms take their size from the pane once it is laid out on screen.
    if (!m_formsReady) {
        m_formsReady = true;
        m_rightFrame->OnInitialUpdate();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The placement is kept even when the user then cancels.
    SavePlacement();
    if (!m_document->SaveModified()) {
        event->ignore();
        return;
    }
    m_document->model().RemoveAllFolders(true);
    m_document->setModified(false);
    QMainWindow::closeEvent(event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // A character typed into the window itself, not into one of its panes or controls.
    const QWidget* focus = focusWidget();
    if (!event->text().isEmpty() && (!focus || focus == this))
        CActivity::instance().RestartIdleTimer();
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::mousePressEvent(QMouseEvent* event)
{
    const bool onWindowItself = !childAt(event->position().toPoint());
    if (onWindowItself && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton))
        CActivity::instance().RestartIdleTimer();
    QMainWindow::mousePressEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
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

void CMainFrame::setRecentFileList(CRecentFileList* list)
{
    m_document->setRecentFileList(list);
    m_actions->setRecentFiles(list);
}

void CMainFrame::openFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        m_document->openDocument(path);
}
