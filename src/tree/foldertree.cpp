#include "tree/foldertree.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/activity.h"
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

TreeContextMenus::Level levelOf(const HierarchyModel& model, const QModelIndex& item)
{
    if (model.isRoot(item))
        return TreeContextMenus::Level::Root;
    if (model.isFolder(item))
        return TreeContextMenus::Level::Folder;
    return TreeContextMenus::Level::Record;
}

} // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), m_menus(new TreeContextMenus(this))
{
    setObjectName(QStringLiteral("folderTree"));
    setAccessibleName(QStringLiteral("Folders and records"));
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
    setItemDelegate(new TreeItemDelegate(this));

    connect(m_menus, &TreeContextMenus::commandChosen, this, &FolderTree::commandRequested);

    m_lock.setLockSound([this] { playLockSound(); });
    m_commands.setLockedQuery([this] { return isLocked(); });
    m_copy.setLockedQuery([this] { return isLocked(); });
    // The user's gestures that open or close the root go through the lock.
    m_rootGuard = std::make_unique<RootExpansionGuard>(*this, m_lock);
}

FolderTree::~FolderTree() = default;

void FolderTree::setHierarchy(HierarchyModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    // The view's own handlers, connected by setModel, run first: ours see the view updated.
    connect(model, &QAbstractItemModel::modelReset, this, &FolderTree::onModelReset);
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent) { onRowsRemoved(parent); });
    connect(model, &QAbstractItemModel::rowsInserted, this, &FolderTree::onRowsInserted);
    selectItem(rootItem());
}

void FolderTree::setSettings(Settings* settings)
{
    m_settings = settings;
    m_lock.setSettings(settings);
    m_commands.setSettings(settings);
}

void FolderTree::prepareForDocument()
{
    if (!m_imagesReady) {
        TreeImages::strip();
        m_imagesReady = true;
    }
    if (m_settings)
        m_lockSound.setUp(*m_settings);
    if (m_model && !rootItem().isValid())
        m_model->ensureRoot();
    if (!currentIndex().isValid())
        selectItem(rootItem());
}

void FolderTree::playLockSound()
{
    if (m_settings)
        m_lockSound.playForLock(*m_settings);
}

// ---- items --------------------------------------------------------------------------------------

bool FolderTree::isRoot(const QModelIndex& item) const
{
    return m_model && m_model->isRoot(item);
}

bool FolderTree::isFolder(const QModelIndex& item) const
{
    return m_model && m_model->isFolder(item);
}

bool FolderTree::isRecord(const QModelIndex& item) const
{
    return m_model && m_model->isRecord(item);
}

QModelIndex FolderTree::rootItem() const
{
    return m_model ? m_model->root() : QModelIndex();
}

TreePicture FolderTree::picture(const QModelIndex& item) const
{
    return TreeImages::pictureFor(*m_model, item, isExpanded(item));
}

bool FolderTree::selectItem(const QModelIndex& item)
{
    if (!item.isValid() || item.model() != model() || !selectionModel())
        return false;
    selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    return true;
}

bool FolderTree::renameItem(const QModelIndex& item, const QByteArray& text, bool rootAllowed)
{
    return m_model && m_model->renameItem(item, text, rootAllowed);
}

FormNumber FolderTree::formNumberFor(const HierarchyModel& model, const QModelIndex& item)
{
    return model.isRecord(item) ? RecordKinds::of(model.folderKind(item.parent())).form : FormMain;
}

// ---- selection ----------------------------------------------------------------------------------

void FolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (!m_model || !current.isValid())
        return;

    Activity::instance().restartIdleTimer();
    const int form = formNumberFor(*m_model, current);
    // The form shows the record before it becomes visible.
    if (form != FormMain)
        emit loadRecordRequested(form);
    m_formNumber = form;
    emit showFormRequested(form);
    setFocus();
}

// ---- expansion ----------------------------------------------------------------------------------

void FolderTree::onModelReset()
{
    // A reset (a file being read) leaves every item collapsed.
    const QModelIndex root = rootItem();
    if (root.isValid())
        selectItem(root);
}

void FolderTree::onRowsRemoved(const QModelIndex& parent)
{
    // An item whose last child went is closed, so the next child it gets starts closed too.
    if (!m_model || !parent.isValid() || m_model->rowCount(parent) > 0)
        return;
    collapse(parent);
}

void FolderTree::onRowsInserted()
{
    // The root comes back after the tree was emptied completely.
    if (!currentIndex().isValid())
        selectItem(rootItem());
}

// ---- locking ------------------------------------------------------------------------------------

void FolderTree::setLockState(bool locked)
{
    m_lock.setLockState(locked);
}

// ---- mouse and menus ----------------------------------------------------------------------------

void FolderTree::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Activity::instance().restartIdleTimer();
    QTreeView::mousePressEvent(event);
}

QMenu* FolderTree::contextMenuFor(const QModelIndex& item)
{
    if (!m_model || !item.isValid())
        return nullptr;
    const TreeContextMenus::Level level = levelOf(*m_model, item);
    QMenu* menu = m_menus->menu(level);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const auto id = action->data().value<CommandId>();
        CommandState state;
        updateCommand(id, state);
        action->setEnabled(state.enabled);
        // A record's menu offers only the copy commands of its own kind.
        if (RecordCopyCommands::recordKindFor(id) != 0)
            action->setVisible(m_copy.appliesTo(id, item));
    }
    // A separator shows only with something shown after it.
    QAction* separator = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            separator = action;
            separator->setVisible(false);
        } else if (separator && action->isVisible()) {
            separator->setVisible(true);
            separator = nullptr;
        }
    }
    return menu;
}

void FolderTree::contextMenuEvent(QContextMenuEvent* event)
{
    Activity::instance().restartIdleTimer();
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

void FolderTree::keyPressEvent(QKeyEvent* event)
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
    // In the tree Ctrl+C copies the selected record's password, not the item's label.
    if (event->matches(QKeySequence::Copy)) {
        emit commandRequested(CommandId::CopyPassword);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// ---- commands -----------------------------------------------------------------------------------

bool FolderTree::handleCommand(CommandId id)
{
    return m_commands.handleCommand(id) || m_copy.handleCommand(id) || m_lock.handleCommand(id);
}

bool FolderTree::updateCommand(CommandId id, CommandState& state)
{
    return m_copy.updateCommand(id, state) || m_lock.updateCommand(id, state);
}

// ---- label editing ------------------------------------------------------------------------------

bool FolderTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // F2 renames folders and records; the root's label shows the file's name.
    if (trigger == EditKeyPressed && !isFolder(index) && !isRecord(index))
        return false;
    const bool result = QTreeView::edit(index, trigger, event);
    if (result && indexWidget(index) && !(m_labelEdit.active && m_labelEdit.item == index))
        m_labelEdit = LabelEdit{QPersistentModelIndex(index), QString(), true, false};
    return result;
}

void FolderTree::commitData(QWidget* editor)
{
    // Nothing goes into the model from here: the end of the edit decides.
    if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
        m_labelEdit.text = line->text();
        m_labelEdit.committed = true;
    }
}

void FolderTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab ends the edit; it does not move on to edit the next label.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    const LabelEdit ended = std::exchange(m_labelEdit, LabelEdit{});
    QTreeView::closeEditor(editor, hint);
    if (ended.active)
        labelEditEnded(ended.item, ended.committed ? ended.text : QString());
}

void FolderTree::labelEditEnded(const QModelIndex& item, const QString& text)
{
    setFocus();
    if (!m_model)
        return;
    if (!text.isEmpty() && item.isValid()) {
        // A label confirmed unchanged keeps its bytes exactly as the file held them.
        const QByteArray old = m_model->label(item);
        const QByteArray bytes = text == Texts::decode(old) ? old : Texts::encode(text);
        m_model->setData(item, bytes, HierarchyModel::LabelRole);
    }
    // Even a cancelled edit, or one of the root's label, counts as a change.
    m_model->setModified(true);
}

// ---- drawing ------------------------------------------------------------------------------------

void FolderTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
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
