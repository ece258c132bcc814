#include "tree/leftview.h"

#include "app/activity.h"
#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "tree/imagestrip.h"
#include "tree/rootexpansionguard.h"
#include "tree/treeimages.h"
#include "tree/treeitemdelegate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace {

// The classic tree's look: dotted connecting lines and boxed plus and minus buttons.
const QColor LineColour(128, 128, 128);
const QColor ButtonEdge(128, 128, 128);
const QColor ButtonSign(0, 0, 0);
constexpr int ButtonSize = 9;
constexpr int Indentation = 19;

CTreeContextMenus::Level levelOf(const CHierarchyModel& model, const QModelIndex& item)
{
    if (model.IsRoot(item))
        return CTreeContextMenus::Level::Root;
    if (model.IsFolder(item))
        return CTreeContextMenus::Level::Folder;
    return CTreeContextMenus::Level::Record;
}

} // namespace

CLeftView::CLeftView(QWidget* parent) : QTreeView(parent), m_menus(new CTreeContextMenus(this))
{
    setObjectName(QStringLiteral("leftView"));
    setHeaderHidden(true);
    // Every row is as high as the first: the view never measures the rows it does not show.
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAnimated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on the label of the selected item edits it, the root's included; F2 edits a folder's
    // or a record's.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setIndentation(Indentation);
    setIconSize(QSize(TreeImages::Size, TreeImages::Size));
    setItemDelegate(new CTreeItemDelegate(this));

    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& item) { onExpansionChanged(item, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& item) { onExpansionChanged(item, false); });
    connect(m_menus, &CTreeContextMenus::commandChosen, this, &CLeftView::commandRequested);

    m_lock.setLockSound([this] { playLockSound(); });
    m_commands.setLockedQuery([this] { return IsLocked(); });
    // The user's gestures that open or close the root go through the lock.
    m_rootGuard = std::make_unique<CRootExpansionGuard>(*this, m_lock);
}

CLeftView::~CLeftView() = default;

void CLeftView::setHierarchy(CHierarchyModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    // The view's own handlers, connected by setModel, run first: ours see the view updated.
    connect(model, &QAbstractItemModel::modelReset, this, &CLeftView::onModelReset);
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent) { onRowsRemoved(parent); });
    connect(model, &QAbstractItemModel::rowsInserted, this, &CLeftView::onRowsInserted);
    selectItem(rootItem());
}

void CLeftView::setSettings(CSettings* settings)
{
    m_settings = settings;
    m_lock.setSettings(settings);
    m_commands.setSettings(settings);
}

void CLeftView::OnInitialUpdate()
{
    if (!m_imagesReady) {
        TreeImages::strip();
        m_imagesReady = true;
    }
    if (m_settings)
        m_lockSound.setUp(*m_settings);
    if (m_model && !rootItem().isValid())
        m_model->EnsureRoot();
    if (!currentIndex().isValid())
        selectItem(rootItem());
}

void CLeftView::playLockSound()
{
    if (m_settings)
        m_lockSound.playForLock(*m_settings);
}

// ---- items --------------------------------------------------------------------------------------

bool CLeftView::IsRoot(const QModelIndex& item) const
{
    return m_model && m_model->IsRoot(item);
}

bool CLeftView::IsFolder(const QModelIndex& item) const
{
    return m_model && m_model->IsFolder(item);
}

bool CLeftView::IsRecord(const QModelIndex& item) const
{
    return m_model && m_model->IsRecord(item);
}

QModelIndex CLeftView::rootItem() const
{
    return m_model ? m_model->root() : QModelIndex();
}

bool CLeftView::selectItem(const QModelIndex& item)
{
    if (!item.isValid() || item.model() != model() || !selectionModel())
        return false;
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    return true;
}

bool CLeftView::RenameItem(const QModelIndex& item, const QByteArray& text, bool rootAllowed)
{
    if (!m_model)
        return false;
    const QPersistentModelIndex renamed(item);
    if (!m_model->RenameItem(item, text, rootAllowed))
        return false;
    // Through the root and back, so the right pane loads the item afresh under its new name.
    selectItem(rootItem());
    selectItem(renamed);
    return true;
}

int CLeftView::formNumberFor(const CHierarchyModel& model, const QModelIndex& item)
{
    if (!model.IsRecord(item))
        return FormMain;
    switch (model.folderKind(item.parent())) {
    case KindPassword:
        return FormPass;
    case KindRegistration:
        return FormReg;
    case KindMiscellaneous:
        return FormMisc;
    default:
        return FormMain;
    }
}

// ---- selection ----------------------------------------------------------------------------------

void CLeftView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    m_changingCurrent = true;
    QTreeView::currentChanged(current, previous);
    m_changingCurrent = false;
    if (!m_model || !current.isValid())
        return;

    CActivity::instance().RestartIdleTimer();
    const int form = formNumberFor(*m_model, current);
    // The form shows the record before it becomes visible.
    if (form != FormMain)
        emit loadRecordRequested(form);
    m_formNumber = form;
    emit showFormRequested(form);
    setFocus();
}

// ---- expansion ----------------------------------------------------------------------------------

void CLeftView::onExpansionChanged(const QModelIndex& item, bool expanded)
{
    if (!m_model)
        return;
    // The open picture follows the closed one in the image list, for folders and for the root.
    if (m_model->IsRoot(item))
        m_model->setImage(item, expanded ? CHierarchyModel::ImageRootOpen : CHierarchyModel::ImageRootClosed);
    else if (m_model->IsFolder(item))
        m_model->setImage(item,
                          expanded ? CHierarchyModel::ImageFolderOpen : CHierarchyModel::ImageFolderClosed);
}

void CLeftView::showClosedImage(const QModelIndex& item)
{
    if (m_model->IsRoot(item))
        m_model->setImage(item, CHierarchyModel::ImageRootClosed);
    else if (m_model->IsFolder(item))
        m_model->setImage(item, CHierarchyModel::ImageFolderClosed);
}

void CLeftView::onModelReset()
{
    // A reset (a file being read) leaves every item collapsed, without telling anyone.
    const QModelIndex root = rootItem();
    if (!root.isValid())
        return;
    showClosedImage(root);
    for (int row = 0, folders = m_model->rowCount(root); row < folders; ++row)
        showClosedImage(m_model->index(row, 0, root));
    selectItem(root);
}

void CLeftView::onRowsRemoved(const QModelIndex& parent)
{
    // An item whose last child went is closed, so the next child it gets starts closed too.
    if (!m_model || !parent.isValid() || m_model->rowCount(parent) > 0)
        return;
    collapse(parent);
    showClosedImage(parent);
}

void CLeftView::onRowsInserted()
{
    // The root comes back after the tree was emptied completely.
    if (!currentIndex().isValid())
        selectItem(rootItem());
}

// ---- locking ------------------------------------------------------------------------------------

void CLeftView::SetLockState(bool locked)
{
    m_lock.SetLockState(locked);
}

// ---- mouse and menus ----------------------------------------------------------------------------

void CLeftView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CActivity::instance().RestartIdleTimer();
    QTreeView::mousePressEvent(event);
}

QMenu* CLeftView::contextMenuFor(const QModelIndex& item)
{
    if (!m_model || !item.isValid())
        return nullptr;
    const CTreeContextMenus::Level level = levelOf(*m_model, item);
    QMenu* menu = m_menus->menu(level);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        CCommandState state;
        updateCommand(action->data().value<CommandId>(), state);
        action->setEnabled(state.enabled);
    }
    return menu;
}

void CLeftView::contextMenuEvent(QContextMenuEvent* event)
{
    CActivity::instance().RestartIdleTimer();
    QModelIndex item;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        item = indexAt(event->pos());
        if (item.isValid())
            selectItem(item);
    }
    if (!item.isValid()) {
        item = currentIndex();
        if (event->reason() != QContextMenuEvent::Mouse) {
            // From the keyboard: at the item, brought into view.
            scrollTo(item);
            at = viewport()->mapToGlobal(visualRect(item).center());
        }
    }
    if (QMenu* menu = contextMenuFor(item))
        menu->exec(at);
    event->accept();
}

void CLeftView::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's way to the selected item's menu, where the display server does not turn the
    // Menu key into a context-menu request of its own.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint(), event->modifiers());
        contextMenuEvent(&request);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// ---- commands -----------------------------------------------------------------------------------

bool CLeftView::handleCommand(CommandId id)
{
    return m_commands.handleCommand(id) || m_lock.handleCommand(id);
}

bool CLeftView::updateCommand(CommandId id, CCommandState& state)
{
    return m_lock.updateCommand(id, state);
}

// ---- label editing ------------------------------------------------------------------------------

bool CLeftView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // F2 renames folders and records; the root's label shows the file's name.
    if (trigger == EditKeyPressed && !IsFolder(index) && !IsRecord(index))
        return false;
    const bool result = QTreeView::edit(index, trigger, event);
    if (result && indexWidget(index) && !(m_labelEdit.active && m_labelEdit.item == index))
        m_labelEdit = LabelEdit{QPersistentModelIndex(index), QString(), true, false};
    return result;
}

void CLeftView::commitData(QWidget* editor)
{
    // Nothing goes into the model from here: the end of the edit decides.
    if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
        m_labelEdit.text = line->text();
        m_labelEdit.committed = true;
    }
}

void CLeftView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab ends the edit; it does not move on to edit the next label.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    const LabelEdit ended = std::exchange(m_labelEdit, LabelEdit{});
    QTreeView::closeEditor(editor, hint);
    if (ended.active)
        labelEditEnded(ended.item, ended.committed ? ended.text : QString());
}

void CLeftView::labelEditEnded(const QModelIndex& item, const QString& text)
{
    setFocus();
    if (!m_model)
        return;
    if (!text.isEmpty() && item.isValid()) {
        // A label confirmed unchanged keeps its bytes exactly as the file held them.
        const QByteArray old = m_model->label(item);
        const QByteArray bytes = text == Texts::decode(old) ? old : Texts::encode(text);
        // When the edit ends because the selection is moving, the selection is left to move.
        if (m_changingCurrent)
            m_model->RenameItem(item, bytes, false);
        else
            RenameItem(item, bytes, false);
    }
    // Even a cancelled edit, or one of the root's label, counts as a change.
    m_model->setModified(true);
}

// ---- drawing ------------------------------------------------------------------------------------

void CLeftView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const QAbstractItemModel* items = model();
    if (!items)
        return;
    const int indent = indentation();
    const int top = rect.top();
    const int bottom = rect.bottom();
    const int middleY = top + rect.height() / 2;
    const auto hasNextSibling = [items](const QModelIndex& item) {
        return items->rowCount(item.parent()) > item.row() + 1;
    };

    painter->save();
    QPen dotted(LineColour);
    dotted.setStyle(Qt::DotLine);
    painter->setPen(dotted);
    painter->setRenderHint(QPainter::Antialiasing, false);

    // This item's own column, at the right of the branch area.
    int columnLeft = rect.right() + 1 - indent;
    const int middleX = columnLeft + indent / 2;
    painter->drawLine(middleX, middleY, columnLeft + indent - 2, middleY);
    if (index.row() > 0 || index.parent().isValid())
        painter->drawLine(middleX, top, middleX, middleY);
    if (hasNextSibling(index))
        painter->drawLine(middleX, middleY, middleX, bottom);

    // The ancestors' lines run on past this row while they have later siblings.
    for (QModelIndex ancestor = index.parent(); ancestor.isValid(); ancestor = ancestor.parent()) {
        columnLeft -= indent;
        if (hasNextSibling(ancestor)) {
            const int x = columnLeft + indent / 2;
            painter->drawLine(x, top, x, bottom);
        }
    }

    if (items->rowCount(index) > 0) {
        const QRect button(middleX - ButtonSize / 2, middleY - ButtonSize / 2, ButtonSize - 1,
                           ButtonSize - 1);
        painter->setPen(ButtonEdge);
        painter->setBrush(Qt::white);
        painter->drawRect(button);
        painter->setPen(ButtonSign);
        painter->drawLine(button.left() + 2, middleY, button.right() - 2, middleY);
        if (!isExpanded(index))
            painter->drawLine(middleX, button.top() + 2, middleX, button.bottom() - 2);
    }
    painter->restore();
}
