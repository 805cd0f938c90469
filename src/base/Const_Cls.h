#pragma once

#include <QString>
#include <QStringList>

// The program's constant texts. So far only the display names of the field type codes (integer 0,
// double -1, text -2, memo -3, binary -4, date and time -5, autonumber key -6, flag -7).
class Const_Cls
{
public:
    Const_Cls();

    // The display name of a field type code from 0 to -7; any other code throws TrappedError 9.
    QString GetDBtype_View(qint16 code) const;

private:
    QStringList m_typeNames; // index = -code
};

// The program's constants object. Start-up creates it; it stays until exit.
extern Const_Cls *gConst;
