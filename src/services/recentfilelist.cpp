/*
 * Keeps recent documents as cleaned absolute paths, most recent first, and stores them as "File1"
 * onward in one settings section. Every change goes through setEntries, which cuts the list to
 * Size and emits changed only when the list differs.
 */
#include "services/recentfilelist.h"

#include "services/settingsstore.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString valueName(int number)
{
    return QStringLiteral("File%1").arg(number);
}

} // namespace

RecentFileList::RecentFileList(QObject* parent) : QObject(parent) {}

QString RecentFileList::absolutePath(const QString& path)
{
    // Cleaning makes "docs/../a.qly" and "a.qly" the same entry, so add and remove match either
    // form.
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void RecentFileList::add(const QString& path)
{
    const QString entry = absolutePath(path);
    if (entry.isEmpty())
        return;
    QStringList entries = m_entries;
    // Removing before prepending keeps each path once; any entry past the fourth falls off in
    // setEntries.
    entries.removeAll(entry);
    entries.prepend(entry);
    setEntries(entries);
}

void RecentFileList::remove(const QString& path)
{
    QStringList entries = m_entries;
    entries.removeAll(absolutePath(path));
    setEntries(entries);
}

void RecentFileList::clear()
{
    setEntries({});
}

void RecentFileList::load(const SettingsStore& store)
{
    const QString section = QString::fromLatin1(Section);
    QStringList entries;
    for (int number = 1; number <= Size; ++number) {
        const QString entry = store.readString(section, valueName(number));
        if (!entry.isEmpty() && !entries.contains(entry))
            entries << entry;
    }
    setEntries(entries);
}

void RecentFileList::save(SettingsStore& store) const
{
    const QString section = QString::fromLatin1(Section);
    // The section is cleared first, so a shorter list leaves no stale higher-numbered values
    // behind.
    store.removeSection(section);
    for (int i = 0; i < m_entries.size(); ++i)
        store.writeString(section, valueName(i + 1), m_entries.at(i));
}

void RecentFileList::setEntries(const QStringList& entries)
{
    const QStringList kept = entries.mid(0, Size);
    if (kept == m_entries)
        return;
    m_entries = kept;
    emit changed();
}
