/*
 * Reads each service contact value from the stored settings when it is asked for, with a built-in
 * default for a key that is not stored.
 */
#include "base/ServiceContact.h"

#include <QSettings>

namespace ServiceContact {

namespace {

QString value(const QString &key, const QString &fallback)
{
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    return settings.value(QStringLiteral("Service/") + key, fallback).toString();
}

} // namespace

QString WebAddress()
{
    return value(QStringLiteral("WebAddress"), QStringLiteral("http://www.korvane.net"));
}

QString Telephone()
{
    return value(QStringLiteral("Telephone"), QStringLiteral("400-800-1105"));
}

QString ChatAccount()
{
    return value(QStringLiteral("ChatAccount"), QStringLiteral("80011050"));
}

QString ForumAddress()
{
    // The fallback is itself a lookup, so a stored web address serves here too.
    return value(QStringLiteral("ForumAddress"), WebAddress());
}

} // namespace ServiceContact
