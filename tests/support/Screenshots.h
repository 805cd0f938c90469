#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Saves a picture as screenshots/<name>.png beside the test program, for a person to look at; true
// when the file was written.
inline bool saveScreenshot(const QPixmap &picture, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The same for a picture of the window.
inline bool saveScreenshot(QWidget *window, const QString &name) { return saveScreenshot(window->grab(), name); }
