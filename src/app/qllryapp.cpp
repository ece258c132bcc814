#include "app/qllryapp.h"

#include "app/messageservice.h"
#include "app/settings.h"
#include "app/settingsstore.h"
#include "document/qlrydoc.h"
#include "frame/helpcommands.h"
#include "frame/mainframe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <clocale>

CQllryApp::CQllryApp(const QStringList& arguments, QObject* parent) : QObject(parent), m_arguments(arguments)
{}

CQllryApp::~CQllryApp() = default;

QString CQllryApp::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool CQllryApp::InitInstance()
{
    // Character classification and comparison, and the status bar's date, follow the user.
    std::setlocale(LC_ALL, "");
    QCoreApplication::setOrganizationName(QString::fromLatin1(CSettingsStore::Organization));
    QCoreApplication::setApplicationName(QString::fromLatin1(CSettingsStore::Application));
    const CSettingsStore store;
    m_recentFiles.load(store);

    // Relative names on the command line are the shell's: from the folder the program started in.
    const QString startFolder = QDir::currentPath();
    m_commandLine = CCommandLineInfo::parse(m_arguments);
    if (m_commandLine.unregister)
        return unregister();
    const QString commandLineFile =
        CCommandLineInfo::resolve(m_commandLine.fileName, startFolder, programFolder());

    // The window starts with a new empty document; the start-up file comes after the placement.
    m_frame = std::make_unique<CMainFrame>(this);
    m_frame->setRecentFileList(&m_recentFiles);
    QDir::setCurrent(programFolder());

    if (!m_frame->RestorePlacement())
        m_frame->show();
    m_frame->repaint();

    m_startupFile = chooseStartupFile(commandLineFile);
    CQlryDoc& document = m_frame->document();
    const bool opened = !m_startupFile.isEmpty() && document.openDocument(m_startupFile);

    m_frame->setAcceptDrops(true);

    // No file was opened: the first-run offer, on a fresh document. A file that opened keeps its
    // name, even when it holds nothing (a zero-byte file, a saved empty document).
    if (!opened) {
        document.OnNewDocument();
        document.SetUpDefaultFolders();
    }

    emit tipOfTheDayRequested();
    CHelpCommands::ShowTipAtStartUp(m_frame.get());
    return true;
}

QString CQllryApp::chooseStartupFile(const QString& commandLineFile) const
{
    if (!commandLineFile.isEmpty())
        return commandLineFile;
    const CSettings& settings = m_frame->settings();
    QString chosen;
    if (settings.reloadLastFile) {
        // The most recent entry the previous run saved; no other choice when it is empty.
        chosen = CSettingsStore().readString(QString::fromLatin1(CRecentFileList::Section),
                                             QStringLiteral("File1"));
    } else if (settings.loadDefaultFile) {
        chosen = settings.defaultFileName;
    }
    // A name without a folder is the program's folder's.
    if (!chosen.isEmpty() && QFileInfo(chosen).isRelative())
        chosen = QDir::cleanPath(QDir(programFolder()).absoluteFilePath(chosen));
    return chosen;
}

bool CQllryApp::unregister()
{
    m_unregistered = true;
    CSettingsStore store;
    store.removeAll();
    if (QFileInfo::exists(store.fileName()))
        CMessageService::show(
            QStringLiteral("Not all of the system registry entries (or INI file) were removed."));
    else
        CMessageService::show(QStringLiteral(
            "System registry entries have been removed and the INI file (if any) was deleted."));
    return false;
}

int CQllryApp::ExitInstance()
{
    m_frame.reset();
    if (!m_unregistered) {
        CSettingsStore store;
        m_recentFiles.save(store);
        store.sync();
    }
    return 0;
}

bool CQllryApp::handleCommand(CommandId id)
{
    if (!m_frame)
        return false;
    CQlryDoc& document = m_frame->document();
    switch (id) {
    case CommandId::FileNew:
        document.fileNew();
        return true;
    case CommandId::FileOpen:
        document.fileOpen();
        return true;
    case CommandId::AppAbout:
        CHelpCommands::ShowAbout(m_frame.get());
        return true;
    default:
        break;
    }
    const int recent = mruIndex(id);
    if (recent < 0)
        return false;
    if (recent < m_recentFiles.entries().size())
        document.openRecentFile(m_recentFiles.entries().at(recent));
    return true;
}
