#include "document/hierarchymodel.h"

#include "document/labelset.h"
#include "document/texts.h"
#include "services/messageservice.h"

#include <algorithm>
#include <optional>
#include <utility>

struct HierarchyModel::Node
{
    Node* parent = nullptr;
    int row = 0;
    QByteArray label;
    qint32 kind = 0;
    // A record's data lives in its node: one allocation per record fewer when a file loads.
    std::optional<RecordData> record;
    std::vector<std::unique_ptr<Node>> children;
    // False once a rename has put a child out of case-blind order; until then an identical label
    // can only sit among the children that compare equal, which a binary search finds.
    bool childrenInOrder = true;
    // Children that a bulk insert appended although they did not sort after the last one: they are
    // put in place when it ends.
    struct AppendedOutOfOrder
    {
        std::size_t first = 0;
        // Each one so far before the one appended ahead of it, as in a file listed backwards: a
        // duplicate of any of them cannot come, only one of the children in order before them.
        bool descending = true;
        // Once they are not descending, every child's exact label, for the duplicate check, and its
        // sort key, made while its label is at hand. Both view the label, which stays put until the
        // children are in place.
        LabelSet labels;
        struct Keyed
        {
            CaseBlindKey key;
            std::size_t row;
        };
        std::vector<Keyed> keys;

        void add(const QByteArray& label, std::size_t row)
        {
            labels.insert(label);
            keys.push_back({CaseBlindKey(label), row});
        }
    };
    std::unique_ptr<AppendedOutOfOrder> appended;

    // Where a child with this label goes among its siblings, or -1 when a sibling already bears
    // exactly this label. In the usual case of a label after all the others, one comparison.
    int placeFor(const QByteArray& text) const
    {
        if (children.empty())
            return 0;
        const int last = Texts::compareIgnoringCase(children.back()->label, text);
        if (last < 0 && childrenInOrder)
            return int(children.size());
        const auto same = [&](const std::unique_ptr<Node>& child) { return child->label == text; };
        if (!childrenInOrder) {
            if (std::any_of(children.begin(), children.end(), same))
                return -1;
            if (last <= 0)
                return int(children.size());
        }
        const auto [first, end] = std::equal_range(children.begin(), children.end(), text, CaseBlindOrder{});
        if (childrenInOrder && std::any_of(first, end, same))
            return -1;
        return int(end - children.begin());
    }

    // Whether the child at `at` still stands in order with its neighbours.
    bool inOrderAt(std::size_t at) const
    {
        const QByteArray& label = children[at]->label;
        return (at == 0 || Texts::compareIgnoringCase(children[at - 1]->label, label) <= 0) &&
               (at + 1 == children.size() || Texts::compareIgnoringCase(label, children[at + 1]->label) <= 0);
    }

    // A bulk insert's place for a child: at the end, or -1 for a duplicate. Appending out of order
    // and putting everything in place once at the end costs O(log n) an item, where inserting each
    // in its place would move every later sibling.
    int appendPlaceFor(const QByteArray& text)
    {
        if (!appended) {
            if (children.empty() || Texts::compareIgnoringCase(children.back()->label, text) < 0)
                return int(children.size());
            appended = std::make_unique<AppendedOutOfOrder>();
            appended->first = children.size();
            return inOrderPartHolds(text) ? -1 : int(children.size());
        }
        if (appended->descending) {
            if (Texts::compareIgnoringCase(text, children.back()->label) < 0)
                return inOrderPartHolds(text) ? -1 : int(children.size());
            appended->descending = false;
            appended->keys.reserve(children.size() * 2);
            for (std::size_t row = 0; row < children.size(); ++row)
                appended->add(children[row]->label, row);
        }
        return appended->labels.contains(text) ? -1 : int(children.size());
    }

    // Whether a child before the ones appended out of order bears exactly this label.
    bool inOrderPartHolds(const QByteArray& text) const
    {
        const auto end = children.begin() + std::ptrdiff_t(appended->first);
        const auto [from, to] = std::equal_range(children.begin(), end, text, CaseBlindOrder{});
        return std::any_of(from, to,
                           [&](const std::unique_ptr<Node>& child) { return child->label == text; });
    }

    // Puts the children appended out of order in place, as inserting each in turn would have: a
    // stable sort keeps labels that compare equal in the order they came.
    void sortAppended()
    {
        if (!appended)
            return;
        const auto tail = children.begin() + std::ptrdiff_t(appended->first);
        if (appended->descending) {
            // Strictly descending: no equal labels whose order could matter.
            std::reverse(tail, children.end());
            std::inplace_merge(children.begin(), tail, children.end(), CaseBlindOrder{});
        } else {
            sortByKeys();
        }
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i]->row = int(i);
        appended.reset();
    }

    // Sorts the keys held side by side, where most comparisons never reach the labels, which lie all
    // over memory; then moves the children after them. Equal labels keep their order by their rows.
    void sortByKeys()
    {
        auto& keys = appended->keys;
        using Keyed = AppendedOutOfOrder::Keyed;
        std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
            const int order = a.key.compare(b.key);
            return order < 0 || (order == 0 && a.row < b.row);
        });
        std::vector<std::unique_ptr<Node>> sorted;
        sorted.reserve(children.size());
        for (const Keyed& each : keys)
            sorted.push_back(std::move(children[each.row]));
        children = std::move(sorted);
    }

    struct CaseBlindOrder
    {
        bool operator()(const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) const
        {
            return Texts::compareIgnoringCase(a->label, b->label) < 0;
        }
        bool operator()(const std::unique_ptr<Node>& node, const QByteArray& label) const
        {
            return Texts::compareIgnoringCase(node->label, label) < 0;
        }
        bool operator()(const QByteArray& label, const std::unique_ptr<Node>& node) const
        {
            return Texts::compareIgnoringCase(label, node->label) < 0;
        }
    };
};

HierarchyModel::HierarchyModel(QObject* parent) : QAbstractItemModel(parent)
{
    ensureRoot();
}

HierarchyModel::~HierarchyModel() = default;

// ---- QAbstractItemModel ------------------------------------------------------------------------

QModelIndex HierarchyModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return (row == 0 && m_root) ? indexOf(m_root.get()) : QModelIndex();
    const Node* node = nodeOf(parent);
    if (!node || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[std::size_t(row)].get());
}

QModelIndex HierarchyModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    return node ? indexOf(node->parent) : QModelIndex();
}

int HierarchyModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_root ? 1 : 0;
    const Node* node = nodeOf(parent);
    return node ? int(node->children.size()) : 0;
}

int HierarchyModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant HierarchyModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Texts::decode(node->label);
    case LabelRole:
        return node->label;
    case KindRole:
        return isFolderNode(node) ? QVariant(node->kind) : QVariant();
    default:
        if (role >= FirstTextRole && role <= LastTextRole && node->record)
            return node->record->text(role - FirstTextRole + 1);
        return {};
    }
}

bool HierarchyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* node = nodeOf(index);
    if (!node || value.typeId() != QMetaType::QByteArray)
        return false;
    if (role == LabelRole)
        return renameItem(index, value.toByteArray(), false);
    if (role < FirstTextRole || role > LastTextRole || !node->record)
        return false;
    *node->record->textAt(role - FirstTextRole + 1) = value.toByteArray();
    setModified(true);
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags HierarchyModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    if (isRecordNode(nodeOf(index)))
        result |= Qt::ItemNeverHasChildren;
    return result;
}

// ---- nodes and indexes -------------------------------------------------------------------------

HierarchyModel::Node* HierarchyModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex HierarchyModel::indexOf(const Node* node) const
{
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

bool HierarchyModel::isFolderNode(const Node* node) const
{
    return node && m_root && node->parent == m_root.get();
}

bool HierarchyModel::isRecordNode(const Node* node) const
{
    return node && m_root && node != m_root.get() && node->parent != m_root.get();
}

int HierarchyModel::placeFor(Node* parent, const QByteArray& label)
{
    // A parent put out of order by a rename keeps its children where they are.
    return m_bulkInsert && parent->childrenInOrder ? parent->appendPlaceFor(label) : parent->placeFor(label);
}

HierarchyModel::Node* HierarchyModel::insertAt(Node* parent, int row, std::unique_ptr<Node> child)
{
    auto& siblings = parent->children;
    child->parent = parent;
    if (parent->appended && !parent->appended->descending) {
        Q_ASSERT(std::size_t(row) == siblings.size()); // out of order, every child is appended
        parent->appended->add(child->label, siblings.size());
    }
    if (!m_bulkInsert)
        beginInsertRows(indexOf(parent), row, row);
    Node* inserted = siblings.insert(siblings.begin() + row, std::move(child))->get();
    for (std::size_t i = std::size_t(row); i < siblings.size(); ++i)
        siblings[i]->row = int(i);
    if (!m_bulkInsert)
        endInsertRows();
    return inserted;
}

void HierarchyModel::removeChild(Node* parent, int row)
{
    auto& siblings = parent->children;
    beginRemoveRows(indexOf(parent), row, row);
    siblings.erase(siblings.begin() + row);
    for (std::size_t i = std::size_t(row); i < siblings.size(); ++i)
        siblings[i]->row = int(i);
    endRemoveRows();
}

// ---- the hierarchy -----------------------------------------------------------------------------

QModelIndex HierarchyModel::root() const
{
    return indexOf(m_root.get());
}

QModelIndex HierarchyModel::ensureRoot()
{
    if (!m_root) {
        beginInsertRows({}, 0, 0);
        m_root = std::make_unique<Node>();
        m_root->label = InitialRootLabel;
        endInsertRows();
    }
    return root();
}

void HierarchyModel::beginBulkInsert()
{
    if (m_bulkInsert++ == 0)
        beginResetModel();
}

void HierarchyModel::endBulkInsert()
{
    if (--m_bulkInsert != 0)
        return;
    if (m_root) {
        m_root->sortAppended();
        for (const auto& folder : m_root->children)
            folder->sortAppended();
    }
    endResetModel();
}

void HierarchyModel::adoptFolders(HierarchyModel& source)
{
    if (!source.m_root || source.m_root->children.empty())
        return;
    ensureRoot();
    beginResetModel();
    source.beginResetModel();
    auto& folders = m_root->children;
    auto& taken = source.m_root->children;
    const bool takenInOrder = std::exchange(source.m_root->childrenInOrder, true);
    const std::size_t first = folders.size();
    folders.insert(folders.end(), std::make_move_iterator(taken.begin()),
                   std::make_move_iterator(taken.end()));
    taken.clear();
    for (std::size_t row = first; row < folders.size(); ++row) {
        folders[row]->parent = m_root.get();
        folders[row]->row = int(row);
    }
    m_root->childrenInOrder =
        m_root->childrenInOrder && takenInOrder && (first == 0 || m_root->inOrderAt(first));
    m_recordCount += std::exchange(source.m_recordCount, 0);
    source.endResetModel();
    endResetModel();
    setModified(true);
}

QModelIndex HierarchyModel::addFolder(const QByteArray& name, qint32 kind)
{
    if (!m_root)
        return {};
    const int row = placeFor(m_root.get(), name);
    if (row < 0) {
        MessageService::show(QStringLiteral("Folder \"%1\" already exists. Please try a different name.")
                                 .arg(Texts::decode(name)));
        return {};
    }
    auto folder = std::make_unique<Node>();
    folder->label = name;
    folder->kind = kind & 0xFF;
    const Node* added = insertAt(m_root.get(), row, std::move(folder));
    setModified(true);
    return indexOf(added);
}

QModelIndex HierarchyModel::addRecord(const QModelIndex& folder, const QByteArray& name)
{
    Node* parent = nodeOf(folder);
    if (!isFolderNode(parent))
        return {};
    const int row = placeFor(parent, name);
    if (row < 0) {
        MessageService::show(QStringLiteral("Record \"%1\" already exists. Please try a different name.")
                                 .arg(Texts::decode(name)));
        return {};
    }
    auto record = std::make_unique<Node>();
    record->label = name;
    record->record.emplace(name, parent->kind);
    const Node* added = insertAt(parent, row, std::move(record));
    ++m_recordCount;
    setModified(true);
    return indexOf(added);
}

QModelIndex HierarchyModel::findFolder(const QByteArray& name, bool exact, bool matchCase, int n) const
{
    if (!m_root || m_root->children.empty())
        return {};
    const TextMatcher matcher(name, exact, matchCase);
    for (const auto& folder : m_root->children) {
        if (matcher.matches(folder->label) && n-- == 0)
            return indexOf(folder.get());
    }
    return {};
}

QModelIndex HierarchyModel::findRecordIn(const Node* folder, const QByteArray& name, bool exact,
                                         bool matchCase, int& n) const
{
    const TextMatcher matcher(name, exact, matchCase);
    for (const auto& record : folder->children) {
        if (matcher.matches(record->label) && n-- == 0)
            return indexOf(record.get());
    }
    return {};
}

QModelIndex HierarchyModel::findRecord(const QModelIndex& folder, const QByteArray& name, bool exact,
                                       bool matchCase, int n) const
{
    if (folder.isValid()) {
        const Node* node = nodeOf(folder);
        return isFolderNode(node) ? findRecordIn(node, name, exact, matchCase, n) : QModelIndex();
    }
    if (!m_root)
        return {};
    for (const auto& each : m_root->children) {
        const QModelIndex found = findRecordIn(each.get(), name, exact, matchCase, n);
        if (found.isValid())
            return found;
    }
    return {};
}

QModelIndex HierarchyModel::findText(const QByteArray& text, bool exact, bool matchCase, int n) const
{
    if (!m_root || m_root->children.empty())
        return {};
    const TextMatcher matcher(text, exact, matchCase);
    int count = 0;
    for (const auto& folder : m_root->children) {
        for (const auto& record : folder->children) {
            for (int number = 1; number <= RecordTextCount; ++number) {
                if (number != NeverSearchedText && matcher.matches(record->record->text(number)) &&
                    count++ == n)
                    return indexOf(record.get());
            }
        }
    }
    return {};
}

bool HierarchyModel::deleteRecord(const QModelIndex& record)
{
    Node* node = nodeOf(record);
    if (!isRecordNode(node))
        return false;
    node->parent->sortAppended();
    removeChild(node->parent, node->row);
    --m_recordCount;
    setModified(true);
    return true;
}

bool HierarchyModel::deleteFolder(const QModelIndex& folder)
{
    Node* node = nodeOf(folder);
    if (!isFolderNode(node))
        return false;
    // Records go in one step: removing them one by one from the front would be quadratic.
    if (!node->children.empty()) {
        beginRemoveRows(indexOf(node), 0, int(node->children.size()) - 1);
        m_recordCount -= int(node->children.size());
        node->children.clear();
        node->childrenInOrder = true;
        node->appended.reset();
        endRemoveRows();
    }
    m_root->sortAppended();
    removeChild(m_root.get(), node->row);
    setModified(true);
    return true;
}

bool HierarchyModel::removeAllFolders(bool removeRoot)
{
    if (!m_root)
        return true;
    while (!m_root->children.empty()) {
        if (!deleteFolder(indexOf(m_root->children.back().get())))
            return false;
    }
    if (removeRoot) {
        beginRemoveRows({}, 0, 0);
        m_root.reset();
        endRemoveRows();
    }
    return true;
}

bool HierarchyModel::renameItem(const QModelIndex& item, const QByteArray& text, bool rootAllowed)
{
    Node* node = nodeOf(item);
    if (!node || (node == m_root.get() && !rootAllowed))
        return false;
    if (node->record)
        node->record->name = text;
    // Out of order, the rename's place would mean nothing: the siblings are settled first.
    if (node->parent)
        node->parent->sortAppended();
    node->label = text;
    if (node->parent && !node->parent->inOrderAt(std::size_t(node->row)))
        node->parent->childrenInOrder = false;
    const QModelIndex changed = indexOf(node);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole, LabelRole});
    return true;
}

// ---- queries -----------------------------------------------------------------------------------

bool HierarchyModel::isRoot(const QModelIndex& item) const
{
    const Node* node = nodeOf(item);
    return node && node == m_root.get();
}

bool HierarchyModel::isFolder(const QModelIndex& item) const
{
    return isFolderNode(nodeOf(item));
}

bool HierarchyModel::isRecord(const QModelIndex& item) const
{
    return isRecordNode(nodeOf(item));
}

QByteArray HierarchyModel::label(const QModelIndex& item) const
{
    const Node* node = nodeOf(item);
    return node ? node->label : QByteArray();
}

qint32 HierarchyModel::folderKind(const QModelIndex& folder) const
{
    const Node* node = nodeOf(folder);
    return isFolderNode(node) ? node->kind : 0;
}

RecordData* HierarchyModel::recordData(const QModelIndex& record) const
{
    Node* node = nodeOf(record);
    return isRecordNode(node) ? &*node->record : nullptr;
}

void HierarchyModel::setRecordText(const QModelIndex& record, int field, const QByteArray& text)
{
    if (field >= 1 && field <= RecordTextCount)
        setData(record, text, textRole(field));
}

int HierarchyModel::folderCount() const
{
    return m_root ? int(m_root->children.size()) : 0;
}

int HierarchyModel::recordCount() const
{
    return m_recordCount;
}

int HierarchyModel::itemCount() const
{
    return m_root ? 1 + folderCount() + m_recordCount : 0;
}

void HierarchyModel::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
