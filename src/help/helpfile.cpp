/*
 * Opens topics of the help file in the shared help window. It also splits a topic string, a page
 * path optionally followed by ">" and a window type, into a qthelp page address and the window
 * type.
 */
#include "help/helpfile.h"

#include "help/helpwindow.h"
#include "help/programfiles.h"
#include "services/messageservice.h"

#include <QFileInfo>
#include <QUrl>

HelpFile::HelpFile() : m_path(ProgramFiles::current().helpFilePath()) {}

HelpFile::HelpFile(const QString& path) : m_path(path) {}

bool HelpFile::open(const QString& topic, Command command) const
{
    // A path that is not an existing file gets no window; forHelpFile() can also refuse a file it
    // cannot read.
    HelpWindow* window = QFileInfo(m_path).isFile() ? HelpWindow::forHelpFile(m_path) : nullptr;
    if (!window) {
        MessageService::show(QStringLiteral("Unable to open help file: ") + m_path);
        return false;
    }
    window->showTopic(topic, command);
    return true;
}

QUrl HelpFile::topicUrl(const QString& helpNamespace, const QString& topic)
{
    const QString page = topic.section(QLatin1Char('>'), 0, 0);
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(helpNamespace);
    url.setPath(QLatin1Char('/') + QString::fromLatin1(VirtualFolder) +
                (page.startsWith(QLatin1Char('/')) ? page : QLatin1Char('/') + page));
    return url;
}

QString HelpFile::windowType(const QString& topic)
{
    const qsizetype mark = topic.indexOf(QLatin1Char('>'));
    return mark < 0 ? QString() : topic.mid(mark + 1);
}
