#pragma once

#include "document/hierarchymodel.h"
#include "services/command.h"
#include "tips/locksound.h"
#include "tree/recordcopycommands.h"
#include "tree/recordlock.h"
#include "tree/treecommands.h"
#include "tree/treecontextmenus.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include <memory>

class RootExpansionGuard;

// The left pane: the document's folders and records as a tree. Selecting an item decides which
// form the right pane shows; each level has its pop-up menu; labels are edited in place; the tree
// holds the locked flag and the lock sound. The tree is lazy: it draws only the rows on screen and keeps no
// widget per item, so a document of any size shows at once.
class FolderTree : public QTreeView, public CommandTarget
{
    Q_OBJECT

public:
    static constexpr int InitialWidth = 180;

    explicit FolderTree(QWidget* parent = nullptr);
    ~FolderTree() override;

    // The document's hierarchy; not owned. The root is selected.
    void setHierarchy(HierarchyModel* model);
    HierarchyModel* hierarchy() const { return m_model; }

    // The main window's settings; not owned, may be none.
    void setSettings(Settings* settings);

    // Run when the view is prepared for a document: the root exists afterwards, and the lock
    // sound once "Use sound effects" is on.
    void prepareForDocument();

    // The end of a lock: the lock sound, if the option is on and the sound is there.
    void playLockSound();
    const LockSound& lockSound() const { return m_lockSound; }
    LockSound& lockSound() { return m_lockSound; }

    bool isRoot(const QModelIndex& item) const;
    bool isFolder(const QModelIndex& item) const;
    bool isRecord(const QModelIndex& item) const;

    QModelIndex rootItem() const;
    // The picture the item shows now.
    TreePicture picture(const QModelIndex& item) const;
    QModelIndex selectedItem() const { return currentIndex(); }
    // Selects the item (running the selection change); false when there is no such item.
    bool selectItem(const QModelIndex& item);

    // Sets the label (and a record's name); the right pane follows the model's change. The root is
    // left alone unless rootAllowed.
    bool renameItem(const QModelIndex& item, const QByteArray& text, bool rootAllowed);

    // The form the right pane shows for an item: a record's form by its folder's kind, the main
    // form for anything else.
    static FormNumber formNumberFor(const HierarchyModel& model, const QModelIndex& item);
    // The form chosen by the last selection change.
    int formNumber() const { return m_formNumber; }

    // The records are locked while the locked flag is on or the root, having folders, is
    // collapsed. An empty document is never locked (the flag is switched off).
    bool isLocked() { return m_lock.isLocked(); }
    bool lockRecords(bool collapse) { return m_lock.lockRecords(collapse); }
    bool confirmUnlock() { return m_lock.confirmUnlock(); }
    RecordLock& recordLock() { return m_lock; }
    // The editing commands, whichever way they are chosen.
    TreeCommands& treeCommands() { return m_commands; }
    // Copy User Name, Copy Password and the other copy commands; Ctrl+C here is Copy Password.
    RecordCopyCommands& copyCommands() { return m_copy; }

    // Starts editing an item's label in place (the Rename commands, a new record).
    using QTreeView::edit;
    bool isEditingLabel() const { return state() == EditingState; }

    const TreeContextMenus& contextMenus() const { return *m_menus; }
    // The pop-up menu for an item's level, its items enabled for the present state; none for no
    // item.
    QMenu* contextMenuFor(const QModelIndex& item);

    // CommandTarget
    bool handleCommand(CommandId id) override;
    bool updateCommand(CommandId id, CommandState& state) override;

public slots:
    // Locks (collapsing the root) or unlocks (expanding it) without asking anything; used after a
    // document has been emptied, opened or given its sample folders.
    void setLockState(bool locked);

signals:
    // Asks the right pane to fill form n from the selected record; always before showFormRequested.
    void loadRecordRequested(int formNumber);
    void showFormRequested(int formNumber);
    // A command chosen from one of the tree's pop-up menus, for the main window to route.
    void commandRequested(CommandId id);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

protected slots:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void onModelReset();
    void onRowsRemoved(const QModelIndex& parent);
    void onRowsInserted();
    void labelEditEnded(const QModelIndex& item, const QString& text);

    QPointer<HierarchyModel> m_model;
    Settings* m_settings = nullptr;
    TreeContextMenus* m_menus;
    LockSound m_lockSound;
    RecordLock m_lock{*this};
    TreeCommands m_commands{*this};
    RecordCopyCommands m_copy{*this};
    // Goes before the tree is torn down, and before the lock it asks.
    std::unique_ptr<RootExpansionGuard> m_rootGuard;
    int m_formNumber = FormMain;
    bool m_imagesReady = false;

    // The label being edited, and what the edit ended with.
    struct LabelEdit
    {
        QPersistentModelIndex item;
        QString text;
        bool active = false;
        bool committed = false;
    } m_labelEdit;
};
