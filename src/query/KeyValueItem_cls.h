#pragma once

#include <QString>

// One key/value item of a rule's input list (elements InptKey and SelMode).
class KeyValueItem_cls
{
public:
    QString Key_;
    QString Value_;
};
