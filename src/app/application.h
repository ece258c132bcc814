#pragma once

#include "app/startupcommandline.h"
#include "services/command.h"
#include "services/recentfilelist.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class MainWindow;

// The application: start-up (the settings store, the command line, the main window, its
// placement, the start-up file, the first-run offer and the tip of the day) and shutdown (the
// recent-file list). It also handles File New, File Open, the recent files and About.
class Application : public QObject, public CommandTarget
{
    Q_OBJECT

public:
    // The arguments after the program's name.
    explicit Application(const QStringList& arguments, QObject* parent = nullptr);
    ~Application() override;

    // The start-up sequence; false ends the program at once, without a message of its own.
    bool startUp();
    // The end of the run, after the main window has closed: the window goes, then the recent-file
    // list is written anew (not after the unregister switch). Returns the program's exit code.
    int shutDown();

    MainWindow* mainWindow() const { return m_frame.get(); }
    RecentFileList& recentFiles() { return m_recentFiles; }
    const StartupCommandLine& commandLine() const { return m_commandLine; }
    // The file start-up chose to open; empty when none.
    const QString& startupFile() const { return m_startupFile; }

    // The folder of the program's own file: where the default file and relative names are found.
    static QString programFolder();

    // CommandTarget
    bool handleCommand(CommandId id) override;

signals:
    // The moment the tip of the day is offered, after the first-run offer.
    void tipOfTheDayRequested();

private:
    bool unregister();
    QString chooseStartupFile(const QString& commandLineFile) const;

    QStringList m_arguments;
    StartupCommandLine m_commandLine;
    RecentFileList m_recentFiles;
    std::unique_ptr<MainWindow> m_frame;
    QString m_startupFile;
    bool m_unregistered = false;
};
