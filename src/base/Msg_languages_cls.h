#pragma once

#include <QString>

// One language of the message table.
struct Msg_languages_cls
{
    QString cnName_str; // Chinese name
    QString enName_str; // English name
    QString Index_str;  // the language's key: "L" followed by its number
};
