#include "mainwindow/documentwatcher.h"

#include <QFileInfo>

DocumentWatcher::DocumentWatcher(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(DefaultSettleDelay);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // The file may have arrived since the last change was seen.
        rearm();
        if (!m_path.isEmpty())
            emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DocumentWatcher::noticeChange);
    // A replace or a removal of the file shows on its folder.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DocumentWatcher::noticeChange);
}

void DocumentWatcher::watch(const QString& path)
{
    m_settle.stop();
    if (const QStringList watched = m_watcher.files() + m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_path = path;
    if (m_path.isEmpty())
        return;
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    rearm();
}

bool DocumentWatcher::isWatchingFile() const
{
    return !m_path.isEmpty() && m_watcher.files().contains(m_path);
}

void DocumentWatcher::noticeChange()
{
    if (m_path.isEmpty())
        return;
    rearm();
    m_settle.start();
}

void DocumentWatcher::rearm()
{
    if (m_path.isEmpty())
        return;
    // A watch that outlived a replace may still follow the old, removed file: always start anew.
    if (m_watcher.files().contains(m_path))
        m_watcher.removePath(m_path);
    if (QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

void DocumentWatcher::retryLater()
{
    if (!m_path.isEmpty())
        m_settle.start();
}
