#pragma once

#include <QSettings>
#include <QString>

// The per-user store of everything that outlives a run: sections of values, read with a default.
// A missing, unreadable or wrongly typed value reads as its default; a failed write is ignored.
class SettingsStore
{
public:
    static constexpr const char* OrganizationName = "Tarnwick";
    static constexpr const char* ApplicationName = "Quillory";

    // The user's own store (~/.config/Tarnwick/Quillory.conf on Linux).
    SettingsStore();
    // A store in the given file, in the same format; for tools and tests.
    explicit SettingsStore(const QString& fileName);

    qint32 readInt(const QString& section, const QString& value, qint32 defaultValue) const;
    QString readString(const QString& section, const QString& value, const QString& defaultValue = {}) const;
    void writeInt(const QString& section, const QString& value, qint32 data);
    void writeString(const QString& section, const QString& value, const QString& data);

    void removeSection(const QString& section);
    // Removes every value of the program (the unregister switch).
    void removeAll();
    // Writes pending changes out now.
    void sync();

    QString fileName() const;

private:
    QString key(const QString& section, const QString& value) const;

    mutable QSettings m_settings;
};
