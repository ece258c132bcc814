#pragma once

#include "document/recorddata.h"

#include <QAbstractItemModel>
#include <QByteArray>

#include <memory>
#include <vector>

// The document's hierarchy: one root, folders under it, records under the folders. It owns every
// node and each record's data; item handles are model indexes, whose node stays the same however
// siblings move. Siblings are kept in case-blind label order as they are added; nothing re-sorts
// after a rename.
class HierarchyModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        LabelRole = Qt::UserRole + 1, // QByteArray: the label exactly as stored
        KindRole,                     // int: a folder's data value
        FirstTextRole,                // QByteArray: a record's text 1 exactly as stored; then text 2...
        LastTextRole = FirstTextRole + RecordTextCount - 1,
    };

    // The role of a record's text 1 to RecordTextCount.
    static constexpr int textRole(int number) { return FirstTextRole + number - 1; }

    static constexpr const char* InitialRootLabel = "Quillory";

    explicit HierarchyModel(QObject* parent = nullptr);
    ~HierarchyModel() override;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A folder's or a record's label (LabelRole, as renameItem without the root) or a record's
    // text (its text role, marking the document modified); both tell the views by dataChanged.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The root: made with the label "Quillory" when there is none.
    QModelIndex root() const;
    QModelIndex ensureRoot();

    // Many additions at once (loading a file): views are told once, at the end, by a reset.
    // Additions out of order are put in place at the end too, so the rows of indexes handed out
    // meanwhile hold only until then; the resulting order and the refused duplicates are those of
    // additions one by one.
    class BulkInsert
    {
    public:
        explicit BulkInsert(HierarchyModel& model) : m_model(model) { m_model.beginBulkInsert(); }
        ~BulkInsert() { m_model.endBulkInsert(); }
        BulkInsert(const BulkInsert&) = delete;
        BulkInsert& operator=(const BulkInsert&) = delete;

    private:
        HierarchyModel& m_model;
    };

    // Moves every folder of `source`, records and all, to the end of this root's folders; views
    // of both models see a reset.
    void adoptFolders(HierarchyModel& source);

    QModelIndex addFolder(const QByteArray& name, qint32 kind);
    QModelIndex addRecord(const QModelIndex& folder, const QByteArray& name);

    QModelIndex findFolder(const QByteArray& name, bool exact, bool matchCase, int n) const;
    QModelIndex findRecord(const QModelIndex& folder, const QByteArray& name, bool exact, bool matchCase,
                           int n) const;
    // Searches text1 and text3 of every record; each matching field counts once.
    QModelIndex findText(const QByteArray& text, bool exact, bool matchCase, int n) const;

    bool deleteRecord(const QModelIndex& record);
    bool deleteFolder(const QModelIndex& folder);
    bool removeAllFolders(bool removeRoot);

    // Sets the label (and a record's name); no uniqueness check and no re-sorting.
    bool renameItem(const QModelIndex& item, const QByteArray& text, bool rootAllowed);

    bool isRoot(const QModelIndex& item) const;
    bool isFolder(const QModelIndex& item) const;
    bool isRecord(const QModelIndex& item) const;

    QByteArray label(const QModelIndex& item) const;
    // A folder's data value: its record kind.
    qint32 folderKind(const QModelIndex& folder) const;
    RecordData* recordData(const QModelIndex& record) const;
    // Stores one of a record's texts (1 to 3) through setData.
    void setRecordText(const QModelIndex& record, int field, const QByteArray& text);

    int folderCount() const;
    int recordCount() const;
    // Root, folders and records together, as the file header counts them.
    int itemCount() const;

    bool isModified() const { return m_modified; }
    void setModified(bool modified);

signals:
    void modifiedChanged(bool modified);

private:
    struct Node;

    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    bool isFolderNode(const Node* node) const;
    bool isRecordNode(const Node* node) const;
    int placeFor(Node* parent, const QByteArray& label);
    Node* insertAt(Node* parent, int row, std::unique_ptr<Node> child);
    void removeChild(Node* parent, int row);
    QModelIndex findRecordIn(const Node* folder, const QByteArray& name, bool exact, bool matchCase,
                             int& n) const;

    void beginBulkInsert();
    void endBulkInsert();

    std::unique_ptr<Node> m_root;
    int m_bulkInsert = 0;
    int m_recordCount = 0;
    bool m_modified = false;
};
