/*
 * Builds the General tab of the Options sheet from a Settings object the caller keeps alive, and
 * on apply copies every control back into it and saves it to a fresh SettingsStore. Each check box
 * comes from OptionsPage::makeCheckBox, with its starting state taken from the settings, except
 * the tip flag, which is first reread from the store. Clicks on the boxes emit changed, which the
 * sheet uses to enable Apply. The two start-up choices untick each other and decide whether the
 * default file name can be edited.
 */
#include "options/generalpage.h"

#include "help/helpfile.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/settingsstore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The tip dialog writes the start-up flag straight to the store; the page shows that value, and
// the settings follow it at once.
bool refreshTipFlag(Settings& settings)
{
    // A missing value reads as 0 and so turns the tip on; any stored value other than 0 turns it
    // off.
    settings.tipOfTheDay = SettingsStore().readInt(QStringLiteral("Tip"), QStringLiteral("StartUp"), 0) == 0;
    return settings.tipOfTheDay;
}

} // namespace

// makeCheckBox can be called in this list because the OptionsPage base is constructed first; every
// box and the other controls are parented to the page, which owns them.
GeneralPage::GeneralPage(Settings& settings, QWidget* parent)
    : OptionsPage(parent), m_settings(settings),
      m_confirmDeleteFolder(makeCheckBox("confirmDeleteFolder", QStringLiteral("Confirm delete folder"),
                                         QStringLiteral("Confirm folder delete"),
                                         settings.confirmDeleteFolder)),
      m_confirmDeleteRecord(makeCheckBox("confirmDeleteRecord", QStringLiteral("Confirm delete record"),
                                         QStringLiteral("Confirm record delete"),
                                         settings.confirmDeleteRecord)),
      m_tipOfTheDay(makeCheckBox("tipOfTheDay", QStringLiteral("Tip of the day"),
                                 QStringLiteral("Show 'Tip of the day' at startup"),
                                 refreshTipFlag(settings))),
      m_reloadLastFile(makeCheckBox("reloadLastFile", QStringLiteral("Reload last file"),
                                    QStringLiteral("Reload last loaded file at startup"),
                                    settings.reloadLastFile)),
      m_loadDefaultFile(makeCheckBox("loadDefaultFile", QStringLiteral("Load default file"),
                                     QStringLiteral("Load a specifed file at startup"),
                                     settings.loadDefaultFile)),
      m_defaultFileName(new QLineEdit(settings.defaultFileName, this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_useSoundEffects(makeCheckBox("useSoundEffects", QStringLiteral("Use sound effects"),
                                     QStringLiteral("Play sounds"), settings.useSoundEffects)),
      m_showToolbarBitmap(makeCheckBox("showToolbarBitmap", QStringLiteral("Show toolbar bitmap"),
                                       QStringLiteral("Show fancy bitmap on toolbar"),
                                       settings.showToolbarBitmap))
{
    m_defaultFileName->setObjectName(QStringLiteral("defaultFileName"));
    m_defaultFileName->setToolTip(QStringLiteral("Name of default file to load"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setToolTip(QStringLiteral("Browse"));
    // Three times the width of its own caption, so the button stays narrow whatever the font.
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);

    auto* confirmation = new QGroupBox(QStringLiteral("Confirmation options"), this);
    confirmation->setObjectName(QStringLiteral("confirmationOptions"));
    auto* confirmationLayout = new QVBoxLayout(confirmation);
    confirmationLayout->addWidget(m_confirmDeleteFolder);
    confirmationLayout->addWidget(m_confirmDeleteRecord);

    auto* startup = new QGroupBox(QStringLiteral("Startup options"), this);
    startup->setObjectName(QStringLiteral("startupOptions"));
    auto* startupLayout = new QGridLayout(startup);
    // The three start-up boxes span both columns; the file name and its browse button share the
    // last row.
    startupLayout->addWidget(m_tipOfTheDay, 0, 0, 1, 2);
    startupLayout->addWidget(m_reloadLastFile, 1, 0, 1, 2);
    startupLayout->addWidget(m_loadDefaultFile, 2, 0, 1, 2);
    startupLayout->addWidget(m_defaultFileName, 3, 0);
    startupLayout->addWidget(m_browse, 3, 1);

    auto* miscellaneous = new QGroupBox(QStringLiteral("Miscellaneous settings"), this);
    miscellaneous->setObjectName(QStringLiteral("miscellaneousSettings"));
    auto* miscellaneousLayout = new QVBoxLayout(miscellaneous);
    miscellaneousLayout->addWidget(m_useSoundEffects);
    miscellaneousLayout->addWidget(m_showToolbarBitmap);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(confirmation);
    layout->addWidget(startup);
    layout->addWidget(miscellaneous);
    layout->addStretch(1);

    // Sets the name field's starting state before any click; only the line edit follows the box,
    // while the browse button stays enabled.
    updateFileNameEnabled();

    // The connections come after every control has its starting value, so filling the page never
    // signals a change; the two start-up boxes go through their own handlers, which emit changed
    // themselves.
    connect(m_reloadLastFile, &QCheckBox::clicked, this, &GeneralPage::reloadLastFileClicked);
    connect(m_loadDefaultFile, &QCheckBox::clicked, this, &GeneralPage::loadDefaultFileClicked);
    connect(m_browse, &QPushButton::clicked, this, &GeneralPage::browse);
    for (QCheckBox* box : {m_confirmDeleteFolder, m_confirmDeleteRecord, m_tipOfTheDay, m_useSoundEffects,
                           m_showToolbarBitmap})
        connect(box, &QCheckBox::clicked, this, &OptionsPage::changed);
}

QString GeneralPage::title() const
{
    return QStringLiteral("General");
}

QString GeneralPage::helpTopic() const
{
    return QString::fromLatin1(HelpFile::GeneralOptionsTopic);
}

// Writes every control into the shared settings whether or not it changed, saves the whole set,
// then reports the toolbar picture choice even when it is unchanged.
void GeneralPage::apply()
{
    m_settings.useSoundEffects = m_useSoundEffects->isChecked();
    m_settings.reloadLastFile = m_reloadLastFile->isChecked();
    m_settings.loadDefaultFile = m_loadDefaultFile->isChecked();
    m_settings.confirmDeleteFolder = m_confirmDeleteFolder->isChecked();
    m_settings.confirmDeleteRecord = m_confirmDeleteRecord->isChecked();
    m_settings.tipOfTheDay = m_tipOfTheDay->isChecked();
    m_settings.showToolbarBitmap = m_showToolbarBitmap->isChecked();
    m_settings.defaultFileName = m_defaultFileName->text();
    SettingsStore store;
    m_settings.save(store);
    emit toolbarBitmapChanged(m_settings.showToolbarBitmap);
}

void GeneralPage::reloadLastFileClicked()
{
    // The two start-up choices exclude each other; both may be off.
    if (m_reloadLastFile->isChecked())
        m_loadDefaultFile->setChecked(false);
    // Needed here because setChecked does not emit clicked, so the other box's handler never runs
    // and never refreshes the name field.
    updateFileNameEnabled();
    emit changed();
}

// Mirror of reloadLastFileClicked: ticking this box unticks Reload last file, and unticking it
// leaves both off.
void GeneralPage::loadDefaultFileClicked()
{
    if (m_loadDefaultFile->isChecked())
        m_reloadLastFile->setChecked(false);
    updateFileNameEnabled();
    emit changed();
}

void GeneralPage::browse()
{
    // The dialog opens to pick an existing file, starts from the current name and has the page as
    // parent; an empty result leaves the field as it was.
    PromptService::FileRequest request;
    request.dialog = PromptService::FileDialog::Open;
    request.path = m_defaultFileName->text();
    request.filter = QString::fromLatin1(BrowseFilter);
    request.parent = this;
    const QString chosen = PromptService::askFileName(request);
    // Choosing a file neither turns "Load default file" on nor counts as a change of the page.
    if (!chosen.isEmpty())
        m_defaultFileName->setText(chosen);
}

void GeneralPage::updateFileNameEnabled()
{
    // Greying the field keeps its text, and apply still stores that text while the box is off.
    m_defaultFileName->setEnabled(m_loadDefaultFile->isChecked());
}
