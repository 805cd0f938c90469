#pragma once

#include <QFont>
#include <QString>

// The fonts the windows were designed with ("MS Sans Serif", "宋体", "隶书"...) map to installed
// families once, through Qt's font substitutions; windows then ask for them by their design names.
QFont designFont(const QString &family, double pointSize, bool bold = false);
