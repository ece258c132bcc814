#include "app/application.h"

#include "mainwindow/document.h"
#include "mainwindow/helpcommands.h"
#include "mainwindow/mainwindow.h"
#include "services/messageservice.h"
#include "services/settings.h"
#include "services/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <clocale>

Application::Application(const QStringList& arguments, QObject* parent)
    : QObject(parent), m_arguments(arguments)
{}

Application::~Application() = default;

QString Application::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool Application::startUp()
{
    // Character classification and comparison, and the status bar's date, follow the user.
    std::setlocale(LC_ALL, "");
    QCoreApplication::setOrganizationName(QString::fromLatin1(SettingsStore::OrganizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(SettingsStore::ApplicationName));
    const SettingsStore store;
    m_recentFiles.load(store);

    // Relative names on the command line are the shell's: from the folder the program started in.
    const QString startFolder = QDir::currentPath();
    m_commandLine = StartupCommandLine::parse(m_arguments);
    if (m_commandLine.unregister)
        return unregister();
    const QString commandLineFile =
        StartupCommandLine::resolve(m_commandLine.fileName, startFolder, programFolder());

    // The window starts with a new empty document; the start-up file comes after the placement.
    m_frame = std::make_unique<MainWindow>(this);
    m_frame->setRecentFileList(&m_recentFiles);
    QDir::setCurrent(programFolder());

    if (!m_frame->restorePlacement())
        m_frame->show();
    m_frame->repaint();

    m_startupFile = chooseStartupFile(commandLineFile);
    Document& document = m_frame->document();
    const bool opened = !m_startupFile.isEmpty() && document.openDocument(m_startupFile);

    m_frame->setAcceptDrops(true);

    // No file was opened: the first-run offer, on a fresh document. A file that opened keeps its
    // name, even when it holds nothing (a zero-byte file, a saved empty document).
    if (!opened) {
        document.startNew();
        document.offerSampleFolders();
    }

    emit tipOfTheDayRequested();
    HelpCommands::showTipAtStartUp(m_frame.get());
    return true;
}

QString Application::chooseStartupFile(const QString& commandLineFile) const
{
    if (!commandLineFile.isEmpty())
        return commandLineFile;
    const Settings& settings = m_frame->settings();
    QString chosen;
    if (settings.reloadLastFile) {
        // The most recent entry the previous run saved; no other choice when it is empty.
        chosen =
            SettingsStore().readString(QString::fromLatin1(RecentFileList::Section), QStringLiteral("File1"));
    } else if (settings.loadDefaultFile) {
        chosen = settings.defaultFileName;
    }
    // A name without a folder is the program's folder's.
    if (!chosen.isEmpty() && QFileInfo(chosen).isRelative())
        chosen = QDir::cleanPath(QDir(programFolder()).absoluteFilePath(chosen));
    return chosen;
}

bool Application::unregister()
{
    m_unregistered = true;
    SettingsStore store;
    store.removeAll();
    // On this system the program's only registration is its settings file.
    const QString file = QDir::toNativeSeparators(store.fileName());
    if (QFileInfo::exists(store.fileName()))
        MessageService::show(QStringLiteral("The settings file %1 could not be removed.").arg(file));
    else
        MessageService::show(QStringLiteral("The settings file %1 has been removed.").arg(file));
    return false;
}

int Application::shutDown()
{
    m_frame.reset();
    if (!m_unregistered) {
        SettingsStore store;
        m_recentFiles.save(store);
        store.sync();
    }
    return 0;
}

bool Application::handleCommand(CommandId id)
{
    if (!m_frame)
        return false;
    Document& document = m_frame->document();
    switch (id) {
    case CommandId::FileNew:
        document.fileNew();
        return true;
    case CommandId::FileOpen:
        document.fileOpen();
        return true;
    case CommandId::AppAbout:
        HelpCommands::showAbout(m_frame.get());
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
