#pragma once

// What the record window keeps about the binding that fills its grid.

#include "platform/spread/SheetModel.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class DefuleValue_Cls;

struct GridDisplay
{
    // (column, data field) of every picture column of the binding, from index 1 (index 0 is empty).
    QList<QPair<int, QString>> PictureColumns{{0, QString()}};
    qint32 LastFillRow = 0;
    std::shared_ptr<DefuleValue_Cls> ColorRule; // the window's value-colour rule ("Colorset")
    bool ColorRuleOn = false;                    // ColorSetEnabled
    bool colorRuleRead = false;
    // The sheet's settings before the grouped view drew its cards; given back when records show again.
    std::optional<spread::SheetSettings> SettingsBeforeCards;
};
