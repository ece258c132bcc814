/*
 * Builds the "Add new record" dialog's widgets in the constructor, then fills the folder list in
 * initDialog, which exec calls and which does its work only once. The folder labels are kept as
 * stored bytes, so accept can turn the typed text back into the exact bytes of a listed folder
 * through folderBytes. With no folder, the dialog ends as rejected before it is shown.
 */
#include "tree/addrecorddialog.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/activity.h"
#include "services/messageservice.h"
#include "widgets/autocompletecombo.h"
#include "widgets/dialogsize.h"
#include "widgets/fieldlabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize DesignSize(143, 110);

} // namespace

AddRecordDialog::AddRecordDialog(const HierarchyModel& model, QWidget* parent)
    : BrandedDialog(QStyle::SP_FileIcon, QStringLiteral("Add new record"), parent), m_model(model),
      m_folderCombo(new AutoCompleteCombo(this)), m_recordEdit(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("addRecordDlg"));

    auto* folderLabel = new QLabel(QStringLiteral("Folder Name:"), this);
    folderLabel->setObjectName(QStringLiteral("folderNameLabel"));
    attachLabel(*folderLabel, *m_folderCombo);
    m_folderCombo->setObjectName(QStringLiteral("folderCombo"));
    auto* recordLabel = new QLabel(QStringLiteral("New Record Name:"), this);
    recordLabel->setObjectName(QStringLiteral("recordNameLabel"));
    attachLabel(*recordLabel, *m_recordEdit);
    m_recordEdit->setObjectName(QStringLiteral("recordNameEdit"));

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &AddRecordDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &AddRecordDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    contentLayout()->addWidget(folderLabel);
    contentLayout()->addWidget(m_folderCombo);
    contentLayout()->addWidget(recordLabel);
    contentLayout()->addWidget(m_recordEdit);
    contentLayout()->addLayout(buttons);
    contentLayout()->addStretch(1);
    setDesignSize(*this, DesignSize);
    // Tab moves from folder to record name, then OK, then Cancel, whatever order the widgets were
    // created in.
    setTabOrder(m_folderCombo, m_recordEdit);
    setTabOrder(m_recordEdit, m_ok);
    setTabOrder(m_ok, m_cancel);
}

AddRecordDialog::~AddRecordDialog() = default;

bool AddRecordDialog::initDialog()
{
    // A later call repeats nothing and gives the first call's answer, so exec after an explicit
    // initDialog adds no folder twice.
    if (m_initialised)
        return !m_endedOnOpening;
    m_initialised = true;

    const QModelIndex root = m_model.root();
    // Only the root's direct children are read as folders: their bytes are kept in model order,
    // while the combo shows their decoded text sorted.
    for (int row = 0, folders = m_model.rowCount(root); row < folders; ++row) {
        const QByteArray label = m_model.label(m_model.index(row, 0, root));
        m_folderLabels << label;
        m_folderCombo->addSortedItem(Texts::decode(label));
    }
    // The folder name starts empty, whatever the list holds.
    m_folderCombo->setCurrentIndex(-1);
    m_folderCombo->clearEditText();
    m_folderCombo->setFocus();

    if (m_folderLabels.isEmpty()) {
        MessageService::show(QString::fromLatin1(NoFolderMessage), MessageIcon::Information);
        m_endedOnOpening = true;
    }
    // The records must not lock while the user picks the folder and names the record.
    Activity::instance().stopIdleTimer();
    // done sets result() to Rejected, which exec then returns without showing the dialog.
    if (m_endedOnOpening)
        done(QDialog::Rejected);
    return !m_endedOnOpening;
}

int AddRecordDialog::exec()
{
    if (!initDialog())
        return result();
    return BrandedDialog::exec();
}

QByteArray AddRecordDialog::folderBytes(const QString& text) const
{
    // An exact byte match comes first, then a label whose decoded text equals the typed text,
    // returned as its own bytes. Otherwise the typed text's encoding is returned, which may name
    // no folder.
    const QByteArray typed = Texts::encode(text);
    if (m_folderLabels.contains(typed))
        return typed;
    for (const QByteArray& label : m_folderLabels) {
        if (Texts::decode(label) == text)
            return label;
    }
    return typed;
}

void AddRecordDialog::accept()
{
    const QString folder = m_folderCombo->currentText();
    const QString record = m_recordEdit->text();
    // Both names are stored before the checks, so after a refused OK the getters hold the refused
    // input. With both names empty, only the folder message shows.
    m_folderName = folderBytes(folder);
    m_recordName = Texts::encode(record);
    if (folder.isEmpty()) {
        MessageService::show(QStringLiteral("Folder can not be left blank"), MessageIcon::Exclamation);
        m_folderCombo->setFocus();
        return;
    }
    if (record.isEmpty()) {
        MessageService::show(QStringLiteral("Record can not be left blank"), MessageIcon::Exclamation);
        m_recordEdit->setFocus();
        return;
    }
    BrandedDialog::accept();
}
