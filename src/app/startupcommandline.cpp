#include "app/startupcommandline.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// After "/" only these words are switches: anything else is an absolute path.
const QStringList SlashSwitches = {
    QStringLiteral("p"),          QStringLiteral("pt"),         QStringLiteral("dde"),
    QStringLiteral("automation"), QStringLiteral("embedding"),  QStringLiteral("register"),
    QStringLiteral("regserver"),  QStringLiteral("unregister"), QStringLiteral("unregserver")};

// The word of a switch, or nothing for a parameter.
std::optional<QString> switchWord(const QString& argument)
{
    if (argument.size() > 1 && argument.startsWith(u'-')) {
        QString word = argument.mid(1);
        if (word.startsWith(u'-'))
            word.remove(0, 1);
        return word.toLower();
    }
    if (argument.size() > 1 && argument.startsWith(u'/')) {
        const QString word = argument.mid(1).toLower();
        if (SlashSwitches.contains(word))
            return word;
    }
    return std::nullopt;
}

} // namespace

StartupCommandLine StartupCommandLine::parse(const QStringList& arguments)
{
    StartupCommandLine info;
    for (const QString& argument : arguments) {
        if (const std::optional<QString> word = switchWord(argument)) {
            if (*word == QLatin1String("unregister") || *word == QLatin1String("unregserver"))
                info.unregister = true;
            else if (*word == QLatin1String("version"))
                info.version = true;
            continue;
        }
        // The first parameter is the document; what follows (the printer, driver and port after
        // "/pt") names no document.
        if (!argument.isEmpty() && info.fileName.isEmpty())
            info.fileName = argument;
    }
    return info;
}

QString StartupCommandLine::resolve(const QString& path, const QString& startFolder,
                                    const QString& programFolder)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    const QString started = QDir(startFolder).absoluteFilePath(path);
    if (QFileInfo::exists(started))
        return QDir::cleanPath(started);
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(path));
}
