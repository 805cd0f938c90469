#pragma once

// The message boxes a test's window asked for, one line each: "<style>|<title>|<prompt>".

#include "platform/msgbox/MessageBoxService.h"

#include <QString>
#include <QStringList>

inline QStringList messageBoxLines()
{
    QStringList list;
    for (const MessageBoxService::Request &r : MessageBoxService::requests())
        list << QString::number(r.style) + "|" + r.title + "|" + r.prompt;
    return list;
}
