#pragma once

#include "app/command.h"
#include "app/commandlineinfo.h"
#include "document/recentfilelist.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;

// The application: start-up (the settings store, the command line, the main window, its
// placement, the start-up file, the first-run offer and the tip of the day) and shutdown (the
// recent-file list). It also handles File New, File Open, the recent files and About.
class CQllryApp : public QObject, public CCommandTarget
{
    Q_OBJECT

public:
    // The arguments after the program's name.
    explicit CQllryApp(const QStringList& arguments, QObject* parent = nullptr);
    ~CQllryApp() override;

    // The start-up sequence; false ends the program at once, without a message of its own.
    bool InitInstance();
    // The end of the run, after the main window has closed: the window goes, then the recent-file
    // list is written anew (not after the unregister switch). Returns the program's exit code.
    int ExitInstance();

    CMainFrame* mainFrame() const { return m_frame.get(); }
    CRecentFileList& recentFiles() { return m_recentFiles; }
    const CCommandLineInfo& commandLine() const { return m_commandLine; }
    // The file start-up chose to open; empty when none.
    const QString& startupFile() const { return m_startupFile; }

    // The folder of the program's own file: where the default file and relative names are found.
    static QString programFolder();

    // CCommandTarget
    bool handleCommand(CommandId id) override;

signals:
    // The moment the tip of the day is offered, after the first-run offer.
    void tipOfTheDayRequested();

private:
    bool unregister();
    QString chooseStartupFile(const QString& commandLineFile) const;

    QStringList m_arguments;
    CCommandLineInfo m_commandLine;
    CRecentFileList m_recentFiles;
    std::unique_ptr<CMainFrame> m_frame;
    QString m_startupFile;
    bool m_unregistered = false;
};
