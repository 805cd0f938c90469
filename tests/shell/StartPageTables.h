#pragma once

// The menu tables the start pages and the system menu read, with the columns and types the schema
// builder gives them, for tests that show a start page.

#include "controls/QvToolTip.h"
#include "shell/Main_bas.h"
#include "rights/CUser_cls.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

inline void createStartPageTables(const std::function<void(const QString &sql)> &exec)
{
    exec("CREATE TABLE TSysViewMenu (Men_XH INTEGER PRIMARY KEY AUTOINCREMENT, MName VarWChar(255), "
         "MViewName VarWChar(255), MType VarWChar(255), MFather VarWChar(255), MPos Integer, MPic OLEOBJECT, "
         "MEXP MEMO, Mextend MEMO, MDrawGragh MEMO, MBackPic OLEOBJECT)");
    exec("CREATE TABLE TSysDBSelect (Sel_XH INTEGER PRIMARY KEY AUTOINCREMENT, SName VarWChar(255), "
         "SMainTable VarWChar(255), SType VarWChar(255), Sextend1 VarWChar(255))");
    exec("CREATE TABLE TSysViewElseMenu (eMen_XH INTEGER PRIMARY KEY AUTOINCREMENT, eMName VarWChar(255), "
         "eMFather VarWChar(255), eMPos Integer, eMPath MEMO, EMLeft Double, EMTop Double, EMFunID Double)");
}

// What the main window reads as it loads: the user's interface-mode row, the menu tables and the
// organisation name.
inline void createMainWindowTables(const std::function<void(const QString &sql)> &exec)
{
    exec("CREATE TABLE TSysUserUIConfig (UIC_XH INTEGER PRIMARY KEY AUTOINCREMENT, UIC_Type SmallInt, UIC_KeyIndex VarWChar(255), "
         "UIC_User VarWChar(255), UIC_Value1 MEMO)");
    createStartPageTables(exec);
    exec("CREATE TABLE TSysUserInfo (UComply VarWChar(255))");
}

// A saved menu listing the functions (Sel_XH numbers joined by ",").
inline void storeStartMenu(const QString &name, qint16 position, const QString &functions = QString())
{
    Menus_Cls menus;
    auto menu = std::make_shared<MenuSub_Cls>();
    menu->Name_Str = menu->ViewName_str = name;
    menu->Pos = position;
    menu->State = MenuSub_Cls::New;
    menu->Tag = functions;
    menus.AddItem(menu);
    ASSERT_TRUE(menus.WriteToDB());
}

// A function row of TSysDBSelect (type 9 a ledger, with its main table).
inline void storeStartFunction(const std::function<void(const QString &sql)> &exec, int selXH, const QString &name,
                               int type, const QString &mainTable = QString(), const QString &extend1 = QString())
{
    exec(QStringLiteral("INSERT INTO TSysDBSelect (Sel_XH, SName, SType, SMainTable, Sextend1) "
                        "VALUES (%1, '%2', '%3', '%4', '%5')")
             .arg(selXH)
             .arg(name)
             .arg(type)
             .arg(mainTable, extend1));
}

// A user of the start pages with the levels and control rights the test gives; the super user holds
// every level and right.
class StartPageUser : public CUser_cls
{
public:
    bool IsSupMan() const override { return superUser; }
    qint32 GetUserLevelByKey(const QString &key) override { return superUser ? 9 : levels.value(key, 0); }
    bool HasControlPowByKey(const QString &key) override { return superUser || rights.contains(key); }

    bool superUser = false;
    QHash<QString, qint32> levels;
    QStringList rights;
};

// The program's message balloon, once something showed it; null before.
inline QvToolTip *startPageBalloon()
{
    return Main_bas::ToolTip();
}
