#include "cli/clicontext.h"

#include "document/texts.h"

#include <QIODevice>

void printMessage(QIODevice& device, const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    printLine(device, lines);
}

void printLine(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
    device.write("\n", 1);
}

QString counted(qsizetype count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QByteArray utf8ForDisplay(const QByteArray& text)
{
    return Texts::isAscii(text) ? text : Texts::decode(text).toUtf8();
}
