/*
 * Builds and validates the "Create new folder" dialog. The constructor lays out a name field and
 * one radio button per known record kind, each registered in a button group under its kind's
 * number, with Password checked at the start. OK runs accept, which stores the typed name as
 * encoded bytes and the checked kind, then closes the dialog only if the name is not empty.
 */
#include "tree/newfolderdialog.h"

#include "document/texts.h"
#include "services/activity.h"
#include "services/messageservice.h"
#include "widgets/dialogsize.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QSize DesignSize(143, 126);

} // namespace

NewFolderDialog::NewFolderDialog(QWidget* parent)
    : BrandedDialog(QStyle::SP_FileDialogNewFolder, QStringLiteral("Create new folder"), parent),
      m_nameEdit(new QLineEdit(this)), m_types(new QButtonGroup(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("newFolderDlg"));
    // While the user names a folder the records must not lock under the dialog.
    Activity::instance().stopIdleTimer();

    auto* nameLabel = new QLabel(QStringLiteral("Folder Name:"), this);
    nameLabel->setObjectName(QStringLiteral("folderNameLabel"));
    nameLabel->setBuddy(m_nameEdit);
    m_nameEdit->setObjectName(QStringLiteral("folderNameEdit"));

    auto* group = new QGroupBox(QStringLiteral("Folder Type"), this);
    group->setObjectName(QStringLiteral("folderTypeGroup"));
    auto* groupLayout = new QVBoxLayout(group);
    for (const RecordKind& kind : RecordKinds::known()) {
        auto* radio = new QRadioButton(kind.folderType, group);
        radio->setObjectName(kind.folderType.toLower() + QLatin1String("Radio"));
        // The button's id is the kind's number, so checkedId later gives the folder kind with no
        // lookup.
        m_types->addButton(radio, kind.number);
        groupLayout->addWidget(radio);
    }
    // Starting with one button checked in a group that is exclusive by default keeps a button
    // checked, so checkedId at OK returns a kind number rather than -1.
    m_types->button(KindPassword)->setChecked(true);

    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_ok, &QPushButton::clicked, this, &NewFolderDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &NewFolderDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    contentLayout()->addWidget(nameLabel);
    contentLayout()->addWidget(m_nameEdit);
    contentLayout()->addWidget(group);
    contentLayout()->addLayout(buttons);
    contentLayout()->addStretch(1);
    setDesignSize(*this, DesignSize);
    m_nameEdit->setFocus();
}

NewFolderDialog::~NewFolderDialog() = default;

void NewFolderDialog::accept()
{
    const QString name = m_nameEdit->text();
    // Both fields are stored before the empty check, so a refused OK still updates what folderName
    // and folderKind return.
    m_folderName = Texts::encode(name);
    m_folderKind = m_types->checkedId();
    // Blanks are a name; only nothing at all is refused.
    if (name.isEmpty()) {
        MessageService::show(QStringLiteral("Folder name can not be blank"), MessageIcon::Exclamation);
        m_nameEdit->setFocus();
        return;
    }
    BrandedDialog::accept();
}
