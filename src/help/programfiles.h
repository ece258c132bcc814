#pragma once

#include <QString>

// Where the files that lie beside the program are: the help file and the tips file. Run from the
// build tree, the program's folder is the build's output folder and holds both. Installed, the
// read-only help lives in the installed data folder, and the tips file, which the program must be
// able to create, goes to the per-user data folder when the program's folder is not writable.
class ProgramFiles
{
public:
    static constexpr const char* HelpFileName = "Qllry.qhc";
    static constexpr const char* TipsFileName = "qlry.tip";

    // The folders of the running program, or those set by setOverride().
    static ProgramFiles current();

    ProgramFiles(const QString& programFolder, const QString& installedDataFolder,
                 const QString& userDataFolder);

    QString programFolder() const { return m_programFolder; }

    // The help file beside the program when it is there, else the installed one when that is
    // there, else the one beside the program (so a message names where it was looked for).
    QString helpFilePath() const;
    // The tips file beside the program when it is there or can be created there, else the one
    // in the per-user data folder, whose folder is made as needed.
    QString tipsFilePath() const;

    // A file name in the program's folder; just the name when the folder is unknown.
    QString besideProgram(const QString& name) const;

    // Makes current() answer for these folders instead; tests point it at a temporary folder.
    // Returns the override it replaces. An empty program folder removes the override.
    static ProgramFiles setOverride(const ProgramFiles& files);

private:
    QString m_programFolder;
    QString m_installedDataFolder;
    QString m_userDataFolder;
};

// Points ProgramFiles::current() at other folders for one scope.
class ScopedProgramFiles
{
public:
    explicit ScopedProgramFiles(const ProgramFiles& files) : m_previous(ProgramFiles::setOverride(files)) {}
    ~ScopedProgramFiles() { ProgramFiles::setOverride(m_previous); }
    ScopedProgramFiles(const ScopedProgramFiles&) = delete;
    ScopedProgramFiles& operator=(const ScopedProgramFiles&) = delete;

private:
    ProgramFiles m_previous;
};
