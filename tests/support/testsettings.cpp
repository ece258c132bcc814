#include "testsettings.h"

#include <QSettings>
#include <QTest>

TemporarySettings::TemporarySettings()
{
    QVERIFY2(m_dir.isValid(), "cannot create a temporary settings folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
}

TemporarySettings::~TemporarySettings()
{
    // Back to a folder that holds nothing, so a later store never reads a removed one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + QStringLiteral(".gone"));
}
