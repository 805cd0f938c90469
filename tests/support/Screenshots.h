#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Saves a picture of the window as screenshots/<name>.png beside the test program, for a person to
// look at; true when the file was written.
inline bool saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
