#pragma once

#include <QPixmap>
#include <QString>

// One start-page main menu: a row of TSysViewMenu with its name (the same text as its shown
// caption), position, description, the functions it lists and the flow desktop's lines.
class MenuSub_Cls
{
public:
    // Edit states (State).
    enum EditState { Saved = 1, New = 5, Changed = 6, ToDelete = 7 };

    QString EXPStr;        // MEXP, the description
    QString Tag;           // Mextend, the Sel_XH numbers of the listed functions joined by ","
    QString mvarLineDrawG; // MDrawGragh, the flow desktop's lines
    qint32 State = 0;
    qint16 Pos = 0;        // MPos
    QString id;            // Men_XH as text; empty until first saved
    QString ViewName_str;  // MViewName, the shown caption (stored scrambled)
    qint32 FunType = 0;    // MType
    QString Father_Str;    // MFather
    QString Name_Str;      // MName
    QPixmap MenuPic;       // MPic; not written by SavetoDB yet, so the stored one stays

    // The menu's key in its list: "MEN" and the name.
    QString GetIndexKey() const { return QStringLiteral("MEN") + Name_Str; }

    // Writes the row by State: 5 adds it, 6 rewrites it (adding it when it is gone), both then
    // taking the row's number into id and State 1; 7 deletes it (a menu never saved touches no
    // row and succeeds). Any other state does nothing and fails. A failure is reported
    // and keeps State as it was.
    bool SavetoDB();
};
