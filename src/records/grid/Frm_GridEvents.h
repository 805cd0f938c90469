#pragma once

// What the record window keeps about the user's actions on its grid.

#include <QString>

struct GridEvents
{
    QString SortField;     // the data field of the last header sort
    QString SortDirection; // "ASC" or "DESC"
    int HeaderHintCount = 0;
    bool ColumnsMoved = false;
    QString CardWhere; // the condition a card of the grouped view gave the window's records
};
