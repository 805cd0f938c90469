#pragma once

// The start pages' data of the menu benchmarks: `menus` main menus of `functions` functions each
// (ledgers, saved queries, statistics and reports in turn), each function with a flow-desktop place,
// and `lines` flow lines per menu.

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"

#include <QStringList>

#include <memory>

namespace bench {

struct StartMenuSize
{
    int menus = 20;
    int functions = 100; // per menu
    int lines = 10;      // per menu
};

// Function n of menu m has the number (m - 1) * functions + n; its kind cycles through the four.
// The tables TSysDBSelect and TSysViewElseMenu must exist; the rows go in one transaction.
inline void storeStartMenuFunctions(const ado::ConnectionPtr &conn, const StartMenuSize &size)
{
    conn->BeginTrans();
    auto functions = ado::Recordset::create();
    functions->Open("SELECT * FROM TSysDBSelect WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    auto positions = ado::Recordset::create();
    positions->Open("SELECT * FROM TSysViewElseMenu WHERE 1=2", conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
    const int kinds[] = {9, 11, 8, 12};
    for (int number = 1; number <= size.menus * size.functions; ++number) {
        functions->AddNew();
        functions->Field("Sel_XH").setValue(number);
        functions->Field("SName").setValue(QStringLiteral("功能%1").arg(number));
        functions->Field("SMainTable").setValue(QStringLiteral("USE%1").arg(number));
        functions->Field("SType").setValue(QString::number(kinds[number % 4]));
        positions->AddNew();
        positions->Field("eMName").setValue(QStringLiteral("F%1").arg(number));
        positions->Field("eMFather").setValue(QStringLiteral("MEN%1").arg((number - 1) / size.functions + 1));
        positions->Field("eMPos").setValue(8);
        positions->Field("EMLeft").setValue(number % 800);
        positions->Field("EMTop").setValue(number % 600);
        positions->Field("EMFunID").setValue(number);
    }
    functions->UpdateBatch();
    positions->UpdateBatch();
    conn->CommitTrans();
}

// The menus as the start-page list holds them after reading TSysViewMenu (state `state`: 1 as read,
// 5 to be written).
inline void fillStartMenus(Menus_Cls &menus, const StartMenuSize &size, qint32 state = MenuSub_Cls::Saved)
{
    for (int m = 1; m <= size.menus; ++m) {
        auto menu = std::make_shared<MenuSub_Cls>();
        menu->Name_Str = menu->ViewName_str = QStringLiteral("菜单%1").arg(m);
        menu->id = state == MenuSub_Cls::Saved ? QString::number(m) : QString();
        menu->Pos = qint16(m);
        menu->State = state;
        QStringList numbers;
        for (int n = 1; n <= size.functions; ++n)
            numbers << QString::number((m - 1) * size.functions + n);
        menu->Tag = numbers.join(',');
        QStringList lines;
        for (int l = 1; l <= size.lines; ++l)
            lines << QStringLiteral("L%1,255,%2,%3,1000,%4,%5,%6,50")
                         .arg(l)
                         .arg(l % 6)
                         .arg(200 + l * 300)
                         .arg(200 + l * 300 + 600)
                         .arg(1000 + (l % 5) * 900)
                         .arg(QStringList({"1", "2", "4", "5"}).at(l % 4));
        menu->mvarLineDrawG = lines.join(QStringLiteral("-R-"));
        menus.AddItem(menu);
    }
}

} // namespace bench
