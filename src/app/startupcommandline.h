#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: at most one document to open, the switch that removes the
// program's settings, and "--version". A switch is a word after "-" (or "--"), or one of the platform's
// switch words after "/", compared without regard to case; other switches are ignored.
class StartupCommandLine
{
public:
    // The arguments after the program's name.
    static StartupCommandLine parse(const QStringList& arguments);

    // The document named, as given; empty when none.
    QString fileName;
    // "Unregister" or "Unregserver".
    bool unregister = false;
    // "version": print the version and end, before any window is made.
    bool version = false;

    // A relative path names a file in the folder the program was started from when it exists
    // there (a shell hands relative paths over that way), else one in the program's folder.
    static QString resolve(const QString& path, const QString& startFolder, const QString& programFolder);
};
