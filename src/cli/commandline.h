#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One option of a subcommand: a flag when it takes no value.
struct CliOption
{
    QString name;      // long name, without the dashes
    QString shortName; // one letter or empty
    QString valueName; // empty for a flag
    QString description;
    QStringList choices; // the values allowed, when the value is one of a few words
};

// What a subcommand accepts; its --help text is made from this.
struct CliCommandDefinition
{
    QString name;
    QStringList arguments; // positional arguments, all of them required
    QString summary;       // one line in the command list
    QString description;   // shown under the usage line
    QList<CliOption> options;

    QString helpText(const QString& program) const;
    QString usageLine(const QString& program) const;
};

// The arguments of one subcommand, parsed by its definition. "-h" / "--help" is accepted everywhere;
// "--" ends the options; long options take their value as "--name=value" or as the next argument.
class CliCommandLine
{
public:
    // No value means a usage error, described in `error`.
    static std::optional<CliCommandLine> parse(const CliCommandDefinition& definition,
                                               const QStringList& args, QString& error);

    bool helpRequested() const { return m_help; }
    bool isSet(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const
    {
        return m_values.value(name, fallback);
    }
    const QStringList& arguments() const { return m_arguments; }

private:
    bool m_help = false;
    QHash<QString, QString> m_values; // flags hold an empty value
    QStringList m_arguments;
};
