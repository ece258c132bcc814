/*
 * Opens help topics in a help window for a help file, by default the path CProgramFiles reports.
 * It also builds qthelp URLs from topic strings of the form "page>window".
 */
#include "app/help/helpfile.h"

#include "app/help/helpwindow.h"
#include "app/help/programfiles.h"
#include "app/messageservice.h"

#include <QFileInfo>
#include <QUrl>

CHelpFile::CHelpFile() : m_path(CProgramFiles::current().helpFilePath()) {}

CHelpFile::CHelpFile(const QString& path) : m_path(path) {}

bool CHelpFile::open(const QString& topic, Command command) const
{
    // forHelpFile is called only for an existing regular file; a missing file or a null window
    // shows a message and returns false.
    CHelpWindow* window = QFileInfo(m_path).isFile() ? CHelpWindow::forHelpFile(m_path) : nullptr;
    if (!window) {
        CMessageService::show(QStringLiteral("Unable to open help file: ") + m_path);
        return false;
    }
    window->showTopic(topic, command);
    return true;
}

QUrl CHelpFile::topicUrl(const QString& helpNamespace, const QString& topic)
{
    const QString page = topic.section(QLatin1Char('>'), 0, 0);
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(helpNamespace);
    url.setPath(QLatin1Char('/') + QString::fromLatin1(VirtualFolder) +
                (page.startsWith(QLatin1Char('/')) ? page : QLatin1Char('/') + page));
    return url;
}

QString CHelpFile::windowType(const QString& topic)
{
    const qsizetype mark = topic.indexOf(QLatin1Char('>'));
    // Everything after the first '>', so "a>b>c" gives "b>c", and a topic without '>' gives an
    // empty string.
    return mark < 0 ? QString() : topic.mid(mark + 1);
}
