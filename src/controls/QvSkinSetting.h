#pragma once

#include "controls/QvForm_global.h"

#include <QString>

// The library's one per-user setting: application "QvForm", section "Skin". Value names are
// compared without regard to case, so "Idx" and "idx" are one value and the last write wins.
class QVFORM_EXPORT QvSkinSetting
{
public:
    static void write(const QString &valueName, const QString &text);
    // The stored text, or `fallback` when the value is missing.
    static QString read(const QString &valueName, const QString &fallback = {});
    // "Idx" as a whole number; 0 when it is missing or not a number.
    static int readIdx();
};
