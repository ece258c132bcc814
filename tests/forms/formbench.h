#pragma once

#include "document/hierarchymodel.h"
#include "forms/recordpane.h"

#include <QTreeView>
#include <QWidget>

#include <memory>

class ScriptedMessages;

// A window with a tree over a document model on the left and the right pane beside it. Selecting
// an item does what the tree does on a selection change: the record's form is loaded, then shown,
// and the focus goes back to the tree.
class FormBench
{
public:
    FormBench();
    ~FormBench();
    FormBench(const FormBench&) = delete;
    FormBench& operator=(const FormBench&) = delete;

    HierarchyModel& model() { return *m_model; }
    QTreeView& tree() { return *m_tree; }
    RecordPane& frame() { return *m_frame; }
    QWidget& window() { return *m_window; }

    QModelIndex folder(qint32 kind) const;
    // A record as a file would bring it, with the document left unmodified.
    QModelIndex addRecord(qint32 kind, const QByteArray& name, const QByteArray& text1 = {},
                          const QByteArray& text2 = {}, const QByteArray& text3 = {});
    RecordData& data(const QModelIndex& record) { return *m_model->recordData(record); }

    // Shows and activates the window, and runs the forms' first initial update.
    bool show();
    void select(const QModelIndex& item);
    // The tree's rename: a new label through the model, which the right pane follows.
    void rename(const QModelIndex& item, const QByteArray& label);
    // The form number the tree picks for the current item.
    int formFor(const QModelIndex& item) const;

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<HierarchyModel> m_model; // outlives the views
    std::unique_ptr<QWidget> m_window;
    QTreeView* m_tree = nullptr;
    RecordPane* m_frame = nullptr;
};
