/*
 * Constructs the proxy with the base class's service, path, interface and bus; it adds nothing
 * else.
 */
#include "sessionlock/locksignals.h"

LockSignals::LockSignals(const QString& service, const QString& path, const char* interface,
                         const QDBusConnection& bus, QObject* parent)
    : QDBusAbstractInterface(service, path, interface, bus, parent)
{}
