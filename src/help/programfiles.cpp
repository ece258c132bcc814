/*
 * Works out where the help and tips files lie, from the program's own folder, the data folder
 * placed relative to it at install, and a per-user data folder. current() reads these from the
 * running application unless a process-wide override set by setOverride() is in place.
 */
#include "help/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

std::optional<ProgramFiles>& overrideFiles()
{
    // Lives for the whole process; empty means no override.
    static std::optional<ProgramFiles> files;
    return files;
}

QString join(const QString& folder, const QString& name)
{
    // An empty folder gives the bare name, which then resolves against the working directory.
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

} // namespace

ProgramFiles::ProgramFiles(const QString& programFolder, const QString& installedDataFolder,
                           const QString& userDataFolder)
    : m_programFolder(programFolder), m_installedDataFolder(installedDataFolder),
      m_userDataFolder(userDataFolder)
{}

ProgramFiles ProgramFiles::current()
{
    if (overrideFiles())
        return *overrideFiles();
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The data folder sits where the install rules put it, relative to the program, so an
    // installed tree can be moved as a whole.
    const QString installed =
        programFolder.isEmpty()
            ? QString()
            : QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(QUILLORY_RELATIVE_DATA_DIR));
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/Tarnwick/Quillory");
    return ProgramFiles(programFolder, installed, userData);
}

ProgramFiles ProgramFiles::setOverride(const ProgramFiles& files)
{
    // With no override set, an all-empty ProgramFiles is returned. setOverride() reads that as
    // removal, so ScopedProgramFiles can restore "no override".
    const ProgramFiles previous = overrideFiles().value_or(ProgramFiles({}, {}, {}));
    if (files.m_programFolder.isEmpty())
        overrideFiles().reset();
    else
        overrideFiles() = files;
    return previous;
}

QString ProgramFiles::besideProgram(const QString& name) const
{
    return join(m_programFolder, name);
}

QString ProgramFiles::helpFilePath() const
{
    const QString beside = besideProgram(QString::fromLatin1(HelpFileName));
    // The copy beside the program wins. With no installed folder there is nowhere else to look.
    if (QFileInfo::exists(beside) || m_installedDataFolder.isEmpty())
        return beside;
    const QString installed = join(m_installedDataFolder, QString::fromLatin1(HelpFileName));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString ProgramFiles::tipsFilePath() const
{
    const QString beside = besideProgram(QString::fromLatin1(TipsFileName));
    if (m_userDataFolder.isEmpty() || QFileInfo::exists(beside))
        return beside;
    // An unknown program folder means the bare name lands in the working directory, so that
    // folder's writability is checked instead.
    const QFileInfo folder(m_programFolder.isEmpty() ? QDir::currentPath() : m_programFolder);
    if (folder.isDir() && folder.isWritable())
        return beside;
    // The folder is created before the path is returned, so the caller can create the file in it.
    QDir().mkpath(m_userDataFolder);
    return join(m_userDataFolder, QString::fromLatin1(TipsFileName));
}
