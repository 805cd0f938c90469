#pragma once

#include <QString>

// The stored buttons of a position (TSysOrder rows). Only the default buttons so far.
class Commands_cls
{
public:
    // For the position type "DBGrid", writes the four default buttons of the position (command type
    // 8: "提取增加(&G)", "增加(&A)", "修改(&S)", "删除 ") as new TSysOrder rows, in one batch on the program's
    // connection (inside the caller's transaction when one runs); any other type writes nothing. Every call adds four more rows; the
    // buttons are not added to any list in memory. Errors go to the caller. Answers 0.
    static qint32 AddDefBUt(const QString &positionType, const QString &positionKey);
};
