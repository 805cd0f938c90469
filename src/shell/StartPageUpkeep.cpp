/*
 * Renames or copies the function behind a start page button and keeps the selected main menu in
 * step with the result. The button's index comes from the global function bar; the page's
 * callbacks turn it into a command id, caption and key, and the command id picks the global list
 * that holds the definition. The definition is stored first; list, caption, log and menu follow
 * only when that succeeded. Reloading a menu fills its node in gSysButtons, and the page shows the
 * new content when the menu is selected again, so the reload has to come first.
 */
#include "shell/StartPageUpkeep.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "platform/xtp/CommandBar.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "shell/ContextBars.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "stats/windows/Frm_SumSetup.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <exception>

namespace {

// The command ids that rename and copy tell apart, compared with the number read from the button's
// command text. With another id, or text that is no number, both leave everything as it is.
constexpr qint32 kUpkeepLedger = 87;
constexpr qint32 kUpkeepQuery = 82;
constexpr qint32 kUpkeepStatistic = 100;
constexpr qint32 kUpkeepReport = 108;

// Runs the step; an error is logged and shown at the member's position, what was saved stays.
void upkeepGuarded(const QString &position, const std::function<void()> &step)
{
    try {
        step();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, position, 1);
    } catch (const std::exception &e) {
        // The text is wrapped as runtime error 5, so both kinds of exception reach LogError in the
        // same form.
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())), position, 1);
    }
}

// Index 0 is refused along with the -1 of a missing bar: with a buttonCount of 5, only 1 to 4
// pass.
int upkeepButton(const StartPagePanel &page)
{
    const int i = StartPageUpkeep::FunctionBarIndex();
    if (i < 1 || i >= page.buttonCount())
        throw TrappedError::invalidCall();
    return i;
}

// Turns an empty lookup result into a trapped error, so callers can use the pointer without
// testing it.
template<typename T>
std::shared_ptr<T> upkeepRequire(const std::shared_ptr<T> &item)
{
    if (!item)
        throw TrappedError::objectNotSet();
    return item;
}

// The statistic filed under the button's key ("Sum" and its name).
std::shared_ptr<AnalyzeData_Cls> upkeepStatistic(const QString &key)
{
    if (!gAnlySumData)
        throw TrappedError::objectNotSet();
    return upkeepRequire(gAnlySumData->Item(key));
}

// The button's key and the list's key differ in their prefix: the first three characters give way
// to "R", so a key "abc12" finds the item "R12".
std::shared_ptr<RemindSub_Cls> upkeepQuery(const QString &key)
{
    if (!gReminds)
        throw TrappedError::objectNotSet();
    return upkeepRequire(gReminds->Item(QStringLiteral("R") + key.mid(3)));
}

// Reports are filed without a prefix: a key "abc12" finds the item "12".
std::shared_ptr<Report_Cls> upkeepReport(const QString &key)
{
    if (!gReports)
        throw TrappedError::objectNotSet();
    return upkeepRequire(gReports->Item(key.mid(3)));
}

// Stores a report copy's row and template. A copy whose template cannot be written takes its new
// row away again, so nothing half-saved stays behind.
bool upkeepStoreReportCopy(Report_Cls &copy)
{
    bool stored = false;
    try {
        // The template is written only once the row is saved; a false from either step leads to
        // the removal below.
        stored = copy.SavetoDB() && copy.WriteReport();
    } catch (...) {
        if (copy.rID != 0)
            copy.Del(QString());
        throw;
    }
    // A nonzero rID is the sign that a row exists. Setting it back to 0 keeps the copy from
    // passing for a stored one.
    if (!stored && copy.rID != 0) {
        copy.Del(QString());
        copy.rID = 0;
    }
    return stored;
}

// Returns true only when the new name was stored; on false the caller leaves the button's caption
// and the menu alone.
bool upkeepRename(qint32 command, const QString &key, const QString &name)
{
    switch (command) {
    case kUpkeepLedger: {
        if (!gDBBase || !gDBBase->UserTable)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TTable_Cls> ledger = upkeepRequire(gDBBase->UserTable->Item(key));
        if (!ledger->changeViewTableName(name))
            return false;
        ledger->setTableCaption(name);
        return true;
    }
    case kUpkeepQuery: {
        const std::shared_ptr<RemindSub_Cls> query = upkeepQuery(key);
        query->RemindName = name;
        return query->SavetoDB();
    }
    case kUpkeepStatistic: {
        const std::shared_ptr<AnalyzeData_Cls> statistic = upkeepStatistic(key);
        // The list files each statistic under its name: a name another one has is refused, and
        // both stay as they are.
        if (gAnlySumData->HasName(name) && gAnlySumData->Item(QStringLiteral("Sum") + name) != statistic) {
            MessageHandler::current().showTip(kSumSetupNameTaken, 2, QString());
            return false;
        }
        const QString oldName = statistic->Name;
        statistic->Name = name;
        statistic->State = 6;
        if (!statistic->WriteSeting()) {
            statistic->Name = oldName;
            return false;
        }
        // The reloaded button carries "Sum" and the new name: file the statistic under it.
        gAnlySumData->Remove(key);
        // The old key had to be removed first. The local shared pointer keeps the statistic alive
        // while it is in neither place.
        gAnlySumData->AddItem(statistic);
        return true;
    }
    case kUpkeepReport: {
        const std::shared_ptr<Report_Cls> report = upkeepReport(key);
        const QString oldName = report->rName;
        // The definition keeps its stored name unless the write went through.
        report->rName = name;
        bool saved = false;
        // The old name is put back on both ways out of a failed save: here when it throws, below
        // when it returns false.
        try {
            saved = report->SavetoDB();
        } catch (...) {
            report->rName = oldName;
            throw;
        }
        if (!saved)
            report->rName = oldName;
        return saved;
    }
    default:
        return false;
    }
}

} // namespace

namespace StartPageUpkeep {

// The fixed nodes stand at the end of the list: with 8 nodes and 2 of them fixed, positions 1 to 6
// pass. True also means that gSysButtons exists and holds p, which callers rely on.
bool IsTableMenu(qint16 p, qint16 fixedNodes)
{
    return gSysButtons && p >= 1 && p <= gSysButtons->Count() - fixedNodes;
}

// A position that is no table menu is passed over silently, so callers need not test for 0 or a
// fixed node.
void ReFalshMenu(qint16 p, qint16 fixedNodes)
{
    if (!IsTableMenu(p, fixedNodes))
        return;
    const SysButtons::Ptr node = gSysButtons->Item(p);
    node->SysButtons_().Clear();
    try {
        node->GetSubButtons();
    } catch (const TrappedError &) {
        // A menu that cannot be read shows no functions.
        node->SysButtons_().Clear();
    }
}

void ChangeMenu(const StartPagePanel &page)
{
    const qint16 p = page.currentMenu();
    // The limit is the whole list, fixed nodes included: with 8 nodes and 2 fixed, position 7 is
    // selected again although ReFalshMenu reloads nothing for it.
    if (!gSysButtons || p < 1 || p > gSysButtons->Count())
        return;
    try {
        ReFalshMenu(p, page.fixedNodes);
        page.selectCurrentMenu();
    } catch (const TrappedError &) {
        // The designer that asked has done its work; a page that cannot redraw stays as it is.
    }
}

int FunctionBarIndex()
{
    if (!gFunctionPopupBar)
        return -1;
    bool ok = false;
    // An unset property gives empty text, which fails the conversion and so yields -1, as does a
    // number beyond 16 bits such as 40000.
    const int index = gFunctionPopupBar->property("Index").toString().toShort(&ok);
    return ok ? index : -1;
}

void ChangeName(const StartPagePanel &page)
{
    upkeepGuarded(QStringLiteral("[In ChangeName ]"), [&page] {
        const int i = upkeepButton(page);
        const QString old = page.caption(i);
        const QString name = PublicFunction_Bas::InputText(QStringLiteral("请输入新的名称"), QStringLiteral("修改名称"), old)
                                 .trimmed();
        // An answer of nothing but blanks is empty after trimming and ends the rename without a
        // change.
        if (name.isEmpty())
            return;
        if (!upkeepRename(page.command(i).toInt(), page.key(i), name))
            return;
        // The reload below does not redraw the buttons, so the visible caption is set here.
        page.setCaption(i, name);
        WriteCurrLog(QStringLiteral("修改【") + old + QStringLiteral("】为【") + name + QStringLiteral("】"), 1);
        ReFalshMenu(page.currentMenu(), page.fixedNodes);
        // A statistic's button carries its name as its key: drawn again, it opens the renamed one.
        if (page.command(i).toInt() == kUpkeepStatistic && page.selectCurrentMenu)
            page.selectCurrentMenu();
    });
}

void CoypFun(const StartPagePanel &page)
{
    const WaitPointer wait;
    upkeepGuarded(QStringLiteral("[In CoypFun ]"), [&page] {
        const int i = upkeepButton(page);
        const QString name = page.caption(i);
        const QString key = page.key(i);
        switch (page.command(i).toInt()) {
        case kUpkeepLedger:
            MessageHandler::current().showTip(QStringLiteral("不允许复制台帐.您可以复制[查询][统计][报表]"), 2, QString());
            return;
        case kUpkeepQuery: {
            const std::shared_ptr<RemindSub_Cls> copy = upkeepQuery(key)->Clone();
            copy->RemindID = QStringLiteral("0");
            copy->RemindName = QStringLiteral("(复件)") + name;
            if (!copy->SavetoDB())
                return;
            // The copy joins the list only after its save. Its RemindID is also read after the
            // save, since until then it is the "0" set above.
            gReminds->AddItem(copy);
            WriteCurrLog(QStringLiteral("复制查询功能【") + name + QStringLiteral("】 "), 3);
            AddToCurrMenu(page, copy->RemindID.toInt());
            return;
        }
        case kUpkeepStatistic: {
            const std::shared_ptr<AnalyzeData_Cls> copy = upkeepStatistic(key)->Clone();
            // A taken name would leave the copy outside the list: prefix again until it is free.
            QString copyName = QStringLiteral("复件") + name;
            // With "复件X" already taken, a copy of X becomes "复件复件X".
            while (gAnlySumData->HasName(copyName))
                copyName.prepend(QStringLiteral("复件"));
            copy->Name = copyName;
            copy->State = 5;
            if (!copy->WriteSeting())
                return;
            gAnlySumData->AddItem(copy);
            WriteCurrLog(QStringLiteral("复制统计功能【") + name + QStringLiteral("】 "), 3);
            AddToCurrMenu(page, copy->id.toInt());
            return;
        }
        case kUpkeepReport: {
            const std::shared_ptr<Report_Cls> copy = upkeepReport(key)->Clone();
            copy->rName = QStringLiteral("复件") + name;
            // On false the helper has already taken back any row it made, so there is nothing to
            // undo here.
            if (!upkeepStoreReportCopy(*copy))
                return;
            gReports->AddReportItem(copy);
            WriteCurrLog(QStringLiteral("复制报表功能【") + name + QStringLiteral("】 "), 3);
            AddToCurrMenu(page, copy->rID);
            return;
        }
        default:
            return;
        }
    });
}

void AddToCurrMenu(const StartPagePanel &page, qint32 number)
{
    const qint16 p = page.currentMenu();
    // Without a selected menu the stored copy stays in its list and is simply put on no menu.
    if (p == 0)
        return;
    // A fixed node has no stored function list to extend. The error ends up in the guard around
    // CoypFun, and the copy saved before stays.
    if (!IsTableMenu(p, page.fixedNodes))
        throw TrappedError::objectNotSet();
    const Menus_Cls::Ptr menu = upkeepRequire(ProgramMenus().Item(gSysButtons->Item(p)->bCaption));
    // The list is comma-separated text: "3,7" and 12 give "3,7,12", while an empty list becomes
    // "12" without a leading comma.
    menu->Tag = menu->Tag.isEmpty() ? QString::number(number) : menu->Tag + QLatin1Char(',') + QString::number(number);
    menu->State = MenuSub_Cls::Changed;
    if (!menu->SavetoDB())
        return;
    ReFalshMenu(p, page.fixedNodes);
    page.selectCurrentMenu();
}

} // namespace StartPageUpkeep
