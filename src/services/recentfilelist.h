#pragma once

#include <QObject>
#include <QStringList>

class SettingsStore;

// The most recently opened or saved documents: full paths, the most recent first, at most four.
class RecentFileList : public QObject
{
    Q_OBJECT

public:
    static constexpr int Size = 4;
    static constexpr const char* Section = "Recent File List";

    explicit RecentFileList(QObject* parent = nullptr);

    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // Puts the file first, moving it there when it is already listed; relative paths are made
    // absolute against the current folder.
    void add(const QString& path);
    void remove(const QString& path);
    void clear();

    // "File1" (the most recent) to "File4"; empty and repeated entries are skipped.
    void load(const SettingsStore& store);
    // Removes the section and writes the entries anew.
    void save(SettingsStore& store) const;

    static QString absolutePath(const QString& path);

signals:
    void changed();

private:
    void setEntries(const QStringList& entries);

    QStringList m_entries;
};
