#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>

class Menus_Cls;

// One start-page main menu: a row of TSysViewMenu with its name (the same text as its shown
// caption), position, description, the functions it lists, the flow desktop's lines and the two
// pictures.
class MenuSub_Cls
{
public:
    // Edit states (State).
    enum EditState { Saved = 1, New = 5, Changed = 6, ToDelete = 7 };

    MenuSub_Cls();
    ~MenuSub_Cls();
    MenuSub_Cls(const MenuSub_Cls &) = delete;
    MenuSub_Cls &operator=(const MenuSub_Cls &) = delete;

    QString EXPStr;        // MEXP, the description
    QString Tag;           // Mextend, the Sel_XH numbers of the listed functions joined by ","
    QString mvarLineDrawG; // MDrawGragh, the flow desktop's lines
    qint32 State = 0;
    qint16 Pos = 0;        // MPos
    QString id;            // Men_XH as text; empty until first saved
    QString ViewName_str;  // MViewName, the shown caption (stored scrambled)
    qint32 FunType = 0;    // MType
    QPointer<QObject> Fun_Object; // kept for callers; nothing in the program sets it
    QString Father_Str;    // MFather
    QString Name_Str;      // MName
    QPixmap MenuPic;       // MPic; a null picture leaves the stored one as it is
    QPixmap BackPic;       // MBackPic, the flow desktop's background; written by SaveBackPic only

    // The menu's key in its list: "MEN" and the name.
    QString GetIndexKey() const { return QStringLiteral("MEN") + Name_Str; }

    // The child list, made empty on first use; nothing in the program fills it.
    ::Menus_Cls &Menus_Cls();

    // Writes the row by State: 5 adds it, 6 rewrites it (adding it when it is gone), both then
    // taking the row's number into id and State 1; 7 deletes it (a menu never saved touches no
    // row and succeeds). Any other state does nothing and fails. A failure is reported
    // and keeps State as it was.
    bool SavetoDB();

    // Sets the background picture and stores it in the menu's row at once: the file pPath when
    // given, else pPic as a JPEG; no picture stores an empty value. False, touching nothing, for a
    // menu that has no row yet. Errors reach the caller. State is not changed.
    bool SaveBackPic(const QPixmap &pPic, const QString &pPath);

    // The picture a row without one shows: drawn once, 32 x 32.
    static const QPixmap &DefaultMenuPic();

private:
    std::unique_ptr<::Menus_Cls> m_children;
};
