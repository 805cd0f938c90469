/*
 * Reads and writes text values in the per-user native settings store, opening a QSettings object
 * for each call and placing each value under a lower-cased key.
 */
#include "controls/QvSkinSetting.h"

#include <QSettings>

namespace {
// Keys are stored in lower case: that is what makes the value names case-insensitive.
QString keyOf(const QString &valueName)
{
    return QStringLiteral("Skin/") + valueName.toLower();
}

constexpr auto kFormat = QSettings::NativeFormat;
constexpr auto kScope = QSettings::UserScope;
const QString kApplication = QStringLiteral("QvForm");
} // namespace

void QvSkinSetting::write(const QString &valueName, const QString &text)
{
    QSettings settings(kFormat, kScope, kApplication, kApplication);
    settings.setValue(keyOf(valueName), text);
}

QString QvSkinSetting::read(const QString &valueName, const QString &fallback)
{
    QSettings settings(kFormat, kScope, kApplication, kApplication);
    return settings.value(keyOf(valueName), fallback).toString();
}

int QvSkinSetting::readIdx()
{
    bool ok = false;
    // Blanks around the number are dropped, so " 7 " gives 7, while "7.5" or a missing value gives
    // 0; the range is not checked.
    const int value = read(QStringLiteral("Idx")).trimmed().toInt(&ok);
    return ok ? value : 0;
}
