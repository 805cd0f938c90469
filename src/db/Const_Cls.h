#pragma once

#include <QString>
#include <QStringList>

// The display names of the field type codes (integer 0, double -1, text -2, memo -3, binary -4,
// date and time -5, autonumber key -6, flag -7), read from message "00002" of the message table.
class Const_Cls
{
public:
    // Loads the eight names from message "00002" of gMsgTxt's current language (code 0 first; names
    // beyond the eighth are ignored). False, keeping the names it had, when the table is missing or
    // the message holds fewer than eight names.
    bool ReadConst();

    // The display name of a field type code from 0 to -7; any other code, or a code before the names
    // are read, throws TrappedError 9.
    QString GetDBtype_View(qint16 code) const;

private:
    QStringList m_typeNames; // index = -code
};

// The program's field-type names. Start-up creates them (PublicConst_Bas::InitConst); they stay until exit.
extern Const_Cls *gConst;
