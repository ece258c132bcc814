/*
 * Builds a test window with a tree view over a HierarchyModel beside a RecordPane, and gives tests
 * helpers to add records, select, rename and show it. The constructor fills the model with four
 * folders and connects the tree's current-item change to the pane. A selection then goes through
 * formFor, loadRecord and showForm, and focus returns to the tree. The initial folders and every
 * record from addRecord clear the modified flag, so the document reads as just loaded. Call show
 * before any check that depends on focus.
 */
#include "formbench.h"

#include "forms/logoform.h"
#include "scriptedmessages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

namespace {

// Indexed by folder(): entries 0 to 2 go with the three named kinds, and entry 3 takes every other
// kind.
const QByteArray FolderNames[] = {"Passwords", "Registrations", "Miscellaneous", "Strange"};
constexpr qint32 StrangeKind = 7;

} // namespace

FormBench::FormBench()
    : m_messages(std::make_unique<ScriptedMessages>()), m_model(std::make_unique<HierarchyModel>()),
      m_window(std::make_unique<QWidget>())
{
    m_model->ensureRoot();
    m_model->addFolder(FolderNames[0], KindPassword);
    m_model->addFolder(FolderNames[1], KindRegistration);
    m_model->addFolder(FolderNames[2], KindMiscellaneous);
    m_model->addFolder(FolderNames[3], StrangeKind);
    // Cleared after the folders are added, so the bench starts as an unmodified document.
    m_model->setModified(false);

    auto* layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeView(m_window.get());
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setModel(m_model.get());
    m_tree->setFixedWidth(180);
    m_frame = new RecordPane(m_window.get());
    layout->addWidget(m_tree);
    layout->addWidget(m_frame, 1);
    m_frame->setSelectionSource(m_model.get(), m_tree->selectionModel());
    // With m_tree as the context object, both connections end when the tree is destroyed.
    QObject::connect(m_frame, &RecordPane::treeFocusRequested, m_tree, [this] { m_tree->setFocus(); });
    QObject::connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, m_tree,
                     [this](const QModelIndex& current) {
                         // The record is loaded before its form is shown, then focus goes back to
                         // the tree, as after a real selection.
                         const int number = formFor(current);
                         m_frame->loadRecord(number);
                         m_frame->showForm(number);
                         m_tree->setFocus();
                     });
    // Width is the tree's fixed 180 plus the logo form's design width plus 40; height is the
    // design height plus 40.
    m_window->resize(180 + m_frame->logoForm()->designSize().width() + 40,
                     m_frame->logoForm()->designSize().height() + 40);
}

// Defaulted here, where ScriptedMessages is a complete type, because the unique_ptr that deletes
// it needs the complete type.
FormBench::~FormBench() = default;

QModelIndex FormBench::folder(qint32 kind) const
{
    // A kind from KindPassword to KindMiscellaneous maps to kind - 1, which assumes the kinds are
    // consecutive and KindPassword - 1 is 0; any other kind, StrangeKind included, falls to index
    // 3.
    const int index = (kind >= KindPassword && kind <= KindMiscellaneous) ? kind - 1 : 3;
    return m_model->findFolder(FolderNames[index], true, true, 0);
}

QModelIndex FormBench::addRecord(qint32 kind, const QByteArray& name, const QByteArray& text1,
                                 const QByteArray& text2, const QByteArray& text3)
{
    const QModelIndex record = m_model->addRecord(folder(kind), name);
    RecordData* recordData = m_model->recordData(record);
    recordData->text1 = text1;
    recordData->text2 = text2;
    recordData->text3 = text3;
    // Reset after the texts are filled, so the record looks as if it came from a file.
    m_model->setModified(false);
    return record;
}

bool FormBench::show()
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // Returns false before any focus is set if the window never became active.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    m_frame->prepareForDocument();
    m_tree->setFocus();
    return m_tree->hasFocus();
}

void FormBench::select(const QModelIndex& item)
{
    m_tree->setCurrentIndex(item);
}

void FormBench::rename(const QModelIndex& item, const QByteArray& label)
{
    m_model->setData(item, label, HierarchyModel::LabelRole);
}

int FormBench::formFor(const QModelIndex& item) const
{
    // Folders and the root get FormMain, and so does a record whose folder kind has no case, such
    // as one in the Strange folder.
    if (!m_model->isRecord(item))
        return FormMain;
    switch (m_model->folderKind(item.parent())) {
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
