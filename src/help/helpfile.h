#pragma once

#include <QString>

class QUrl;

// The program's help file. Each object works out the file's path anew when it is made; opening a
// topic shows it in the program's help window.
class HelpFile
{
public:
    enum class Command { ShowTopic, ShowContents, ShowIndex };

    // Topic paths that callers use.
    static constexpr const char* IndexTopic = "/index.html";
    static constexpr const char* LicenseTopic = "/license.html>viewer";
    static constexpr const char* GeneralOptionsTopic = "/opts_gen.html";
    static constexpr const char* SecurityOptionsTopic = "/opts_sec.html";

    // The help file of ProgramFiles::current().
    HelpFile();
    explicit HelpFile(const QString& path);

    QString path() const { return m_path; }

    // Shows the topic ("/page.html", optionally followed by ">" and a window type) in the help
    // window. When the help file can't be opened it says so and returns false.
    bool open(const QString& topic, Command command = Command::ShowTopic) const;

    // The topic's address inside a help file whose documentation has this namespace.
    static QUrl topicUrl(const QString& helpNamespace, const QString& topic);
    // The window type after ">", empty when the topic names none.
    static QString windowType(const QString& topic);

    // The virtual folder of the help project: the first part of every page's path.
    static constexpr const char* VirtualFolder = "doc";

private:
    QString m_path;
};
