#include "services/settingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <limits>

namespace {

// An INI store hands back text; a value another QSettings user put in the shared in-process cache
// may still be a number. Anything else (lists, points, ...) is of the wrong type.
bool toInt32(const QVariant& stored, qint32& result)
{
    bool ok = false;
    switch (stored.typeId()) {
    case QMetaType::QString:
        result = stored.toString().toInt(&ok, 10);
        return ok;
    case QMetaType::QByteArray:
        result = stored.toByteArray().toInt(&ok, 10);
        return ok;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        result = stored.toInt();
        return true;
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong number = stored.toLongLong();
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return false;
        result = static_cast<qint32>(number);
        return true;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = stored.toULongLong();
        if (number > static_cast<qulonglong>(std::numeric_limits<qint32>::max()))
            return false;
        result = static_cast<qint32>(number);
        return true;
    }
    default:
        return false;
    }
}

bool toText(const QVariant& stored, QString& result)
{
    switch (stored.typeId()) {
    case QMetaType::QString:
        result = stored.toString();
        return true;
    case QMetaType::QByteArray:
        result = QString::fromUtf8(stored.toByteArray());
        return true;
    default:
        return false;
    }
}

} // namespace

// Fallbacks stay off: the store is the user's own section, never merged with an organisation-wide
// or system-wide file that the program could neither show nor remove.
SettingsStore::SettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(OrganizationName),
                 QString::fromLatin1(ApplicationName))
{
    m_settings.setFallbacksEnabled(false);
}

SettingsStore::SettingsStore(const QString& fileName) : m_settings(fileName, QSettings::IniFormat)
{
    m_settings.setFallbacksEnabled(false);
}

qint32 SettingsStore::readInt(const QString& section, const QString& value, qint32 defaultValue) const
{
    qint32 result = 0;
    return toInt32(m_settings.value(key(section, value)), result) ? result : defaultValue;
}

QString SettingsStore::readString(const QString& section, const QString& value,
                                  const QString& defaultValue) const
{
    QString result;
    return toText(m_settings.value(key(section, value)), result) ? result : defaultValue;
}

// Integers go in as text, which is what the file holds anyway, so a value reads back the same before
// and after it has been synced.
void SettingsStore::writeInt(const QString& section, const QString& value, qint32 data)
{
    m_settings.setValue(key(section, value), QString::number(data));
}

void SettingsStore::writeString(const QString& section, const QString& value, const QString& data)
{
    m_settings.setValue(key(section, value), data);
}

void SettingsStore::removeSection(const QString& section)
{
    // QSettings takes an empty key to mean everything; that is removeAll's job, not this one's.
    if (section.isEmpty())
        return;
    m_settings.remove(section);
}

void SettingsStore::removeAll()
{
    m_settings.clear();
    m_settings.sync();
    // QSettings leaves an empty file behind; unregistering should leave nothing. A file that could
    // not be emptied is left as it is, like any other failed write.
    const QString path = m_settings.fileName();
    const QFileInfo info(path);
    if (info.isFile() && info.size() == 0)
        QFile::remove(path);
}

void SettingsStore::sync()
{
    m_settings.sync();
}

QString SettingsStore::fileName() const
{
    return m_settings.fileName();
}

QString SettingsStore::key(const QString& section, const QString& value) const
{
    return section + u'/' + value;
}
