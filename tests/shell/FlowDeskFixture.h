/*
 * Each test starts with start-page tables, cleared menu, button and reminder globals, a current
 * user and a shown main window double. A test then writes its rows through the store helpers and
 * only afterwards calls openDesk, which returns a shown and activated desktop. The static readers
 * take that desktop and report captions, slots and positions from its control arrays, where one
 * index joins a button with its label and picture.
 */
#pragma once

// A loaded flow desktop over the menu tables, with the main window's double and a user of the
// start pages; helpers that store menus, functions, places and lines.

#include "MainWindowDouble.h"
#include "StartPageTables.h"

#include "base/Globals.h"
#include "shell/Frm_StartTwo.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QLabel>

#include <memory>

class FlowDeskFixture : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before any SQL runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        createStartPageTables([this](const QString &sql) { exec(sql); });
        deskUser.uName = QStringLiteral("tester");
        gCurrUser = &deskUser;
        // Cleared before the window is shown, so nothing cached by a former test reaches it.
        gMenus.reset();
        gSysButtons.reset();
        gRemindText.clear();
        main = installer.show();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        gMenus.reset();
        gSysButtons.reset();
        gRemindText.clear();
        GlobalsTest::TearDown();
    }

    bool server() const { return GetParam() == Engine::PostgreSQL; }

    void storeFunction(int selXH, const QString &name, int type, const QString &mainTable = QString())
    {
        storeStartFunction([this](const QString &sql) { exec(sql); }, selXH, name, type, mainTable);
    }
    // The prefix is joined to the stored number: Men_XH 12 gives "MEN12".
    QString menuKey(const QString &name)
    {
        return "MEN" + scalar(QStringLiteral("SELECT Men_XH FROM TSysViewMenu WHERE MName = '%1'").arg(name)).toString();
    }
    // A stored desktop place of a function in a menu.
    void storePlace(const QString &menu, int function, double left, double top)
    {
        // The menu must already be stored, since its key is read back here. Function 7 fills both
        // %1 markers, giving eMName 'F7' and EMFunID 7.
        exec(QStringLiteral("INSERT INTO TSysViewElseMenu (eMName, eMFather, eMPos, EMLeft, EMTop, EMFunID) "
                            "VALUES ('F%1', '%2', 8, %3, %4, %1)")
                 .arg(function)
                 .arg(menuKey(menu))
                 .arg(left)
                 .arg(top));
    }
    void storeLines(const QString &menu, const QString &lines)
    {
        exec(QStringLiteral("UPDATE TSysViewMenu SET MDrawGragh = '%1' WHERE MName = '%2'").arg(lines, menu));
    }

    // A loaded desktop of the window size, activated once.
    std::unique_ptr<Frm_StartTwo> openDesk(QSize pixels = QSize(1280, 800))
    {
        auto desk = std::make_unique<Frm_StartTwo>();
        desk->resize(pixels);
        desk->show();
        desk->Form_Activate();
        // Whatever window state activation left, the desk returns to normal and takes the asked
        // size again.
        desk->setWindowState(Qt::WindowNoState);
        desk->resize(pixels);
        return desk;
    }

    static QStringList visibleMenus(const Frm_StartTwo &desk)
    {
        QStringList captions;
        for (int i = 0; i < desk.Pic_Button.size(); ++i) {
            // isHidden reads the button's own flag, so a hidden parent does not change the result.
            if (!desk.Pic_Button[i]->isHidden())
                captions << desk.Lab_Button[i]->text();
        }
        return captions;
    }
    // The visible function buttons' captions, by slot.
    static QStringList visibleFunctions(const Frm_StartTwo &desk)
    {
        QStringList captions;
        // Slot 0 is left out here and in slotOf.
        for (int n = 1; n < desk.Pic_Sub.size(); ++n) {
            if (!desk.Pic_Sub[n]->isHidden())
                captions << desk.Lab_Exp[n]->text();
        }
        return captions;
    }
    // A hidden slot with the same key is passed over; -1 means no shown slot has it.
    static int slotOf(const Frm_StartTwo &desk, const QString &key)
    {
        for (int n = 1; n < desk.Pic_Sub.size(); ++n) {
            if (Frm_StartTwo::Tag(desk.Img_Pic[n]) == key && !desk.Pic_Sub[n]->isHidden())
                return n;
        }
        return -1;
    }
    static QPointF place(const QWidget *control) { return Frm_StartTwo::TwipsRect(control).topLeft(); }

    // gCurrUser points at this member, which outlives the installer because members are destroyed
    // in reverse order.
    StartPageUser deskUser;
    ModalWatcher watcher;
    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = nullptr;
};
