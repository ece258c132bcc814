#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when the open document's file may have been changed on disk. A sync tool or another
// instance often replaces the file (a new file renamed over it), which ends a watch on the file
// itself, so the folder is watched as well and the file's watch set up again. Changes are let
// settle first: a tool that writes in several steps is reported once, after its last one. Whether
// the file really differs from what the document read is for the receiver to find out.
class DocumentWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultSettleDelay = 500; // milliseconds

    explicit DocumentWatcher(QObject* parent = nullptr);

    // Watches this file from now on; an empty path watches nothing.
    void watch(const QString& path);
    const QString& path() const { return m_path; }
    bool isWatchingFile() const;

    void setSettleDelay(int milliseconds) { m_settle.setInterval(milliseconds); }
    int settleDelay() const { return m_settle.interval(); }

    // Reports the last change again after another settle delay, for a receiver that cannot take
    // it in now.
    void retryLater();

signals:
    // The file, or its folder, saw changes, and none for the settle delay since.
    void changed();

private:
    void noticeChange();
    // Sets the file's watch up again, on the file now at the path, when there is one.
    void rearm();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
};
