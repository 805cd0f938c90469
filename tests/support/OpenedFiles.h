#pragma once

// Records the files the desktop is asked to open instead of opening them, while it lives.

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList files;
public Q_SLOTS:
    void open(const QUrl &url) { files << url.toLocalFile(); }
};
