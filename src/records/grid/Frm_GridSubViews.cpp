// The record window's sub-views: one child-record list per relation of its main table, each in a
// tab of the strip under the grid, read for the current record; the stored column choice of each.

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/DB_TbaleKey.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/xtp/CommandBar.h"
#include "query/FunForm_cls.h"
#include "records/grid/GridEventHook.h"
#include "widgets/WindowRegistry.h"

#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {

const QString kSubViewOption = QStringLiteral("SubViewOption");

} // namespace

void Frm_Grid::BuildSubViews()
{
    if (!m_subViewTabHook) {
        // Clicks on the tabs and on the strip's own free area; a list's clicks are its own.
        const auto takeClick = [this](QEvent *e, bool onTabs) {
            if (e->type() != QEvent::MouseButtonRelease)
                return false;
            const auto *mouse = static_cast<QMouseEvent *>(e);
            if (onTabs || !TabControl->childAt(mouse->position().toPoint()))
                TabControl_Click(mouse->button(), mouse->globalPosition().toPoint());
            return false;
        };
        m_subViewTabHook =
            GridEventHook::install(TabControl->tabBar(), [takeClick](QEvent *e) { return takeClick(e, true); });
        GridEventHook::install(TabControl, [takeClick](QEvent *e) { return takeClick(e, false); });
    }
    if (!SubViewLists.isEmpty())
        return;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    const std::shared_ptr<DB_TbaleKeys> relations = config->Rales();
    if (!relations)
        return;
    for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
        // The window's table is the child (2): the sub-view shows the parent record.
        const bool showsParent = relation->tType == 2;
        const QString table = showsParent ? relation->PkTable : relation->FkTable;
        const QString filterField = showsParent ? relation->PKfield : relation->Fkfield;
        const QString keyField = showsParent ? relation->Fkfield : relation->PKfield;
        // The lists, their stored choices and their relations are found by table: a second
        // relation to the same table could not be told apart, so the first one keeps the tab.
        bool known = false;
        for (const QPointer<QWidget> &list : SubViewLists)
            known = known || (list && list->property("Tag").toString().compare(table, Qt::CaseInsensitive) == 0);
        const std::shared_ptr<TTable_Cls> ledger =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table) : nullptr;
        if (known || !ledger)
            continue;
        QWidget *list = WindowRegistry::Create(QStringLiteral("Frm_EditGridList"), TabControl);
        if (!list)
            return; // the registry has told the user; no other list can be made either
        list->setProperty("Tag", table);
        const int index = TabControl->addTab(list, Imglist.value(1),
                                             ledger->TableCaption()
                                                 + (showsParent ? QStringLiteral("(父)") : QStringLiteral("(子)")));
        TabControl->tabBar()->setTabData(index, table);
        SubViewLists.append(list);
        // Each step that fails is passed over: the list keeps its tab with what it got.
        QString keyValue;
        try {
            if (config->SelTable && config->SelTable->HasFields(keyField))
                keyValue = currentRecordText(keyField);
        } catch (const TrappedError &) {
        }
        try {
            CallByName(list, "SetConfig",
                       {table, filterField, keyValue, QVariant::fromValue(relation), config->ReadOnly,
                        QVariant::fromValue(config)});
        } catch (const TrappedError &) {
        }
    }
    if (TabControl->count() > 0)
        TabControl->setCurrentIndex(0);
}

QWidget *Frm_Grid::shownSubViewList() const
{
    for (const QPointer<QWidget> &list : SubViewLists) {
        if (list && !list->isHidden())
            return list;
    }
    return nullptr;
}

QString Frm_Grid::GetShowSubTable()
{
    const QWidget *list = shownSubViewList();
    return list ? list->property("Tag").toString() : QString();
}

void Frm_Grid::RefreshShownSubView()
{
    if (TabControl->isHidden())
        return;
    QWidget *list = shownSubViewList();
    if (!list)
        return;
    try {
        const QString table = list->property("Tag").toString();
        const QString sql = GetSubViewSQL(table);
        const std::shared_ptr<DB_TbaleKey> relation = FormConfig()->FindRale(table);
        if (!relation)
            return;
        const QString keyValue = currentRecordText(relation->tType == 2 ? relation->Fkfield : relation->PKfield);
        CallByName(list, "ReSetConfigKeyValue", {keyValue});
        CallByName(list, "RefalseDB1", {sql});
    } catch (const TrappedError &) {
        // Without a current record or its linking field the list keeps what it shows.
    }
}

void Frm_Grid::TabControl_Click(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton) {
        RefreshShownSubView();
        return;
    }
    if (!TabPopup)
        InitPopuRala();
    if (TabPopup)
        TabPopup->ShowPopup(globalPos);
}

std::shared_ptr<DefuleValue_Cls> Frm_Grid::ReadSubViewOption(const QString &pTable)
{
    auto choice = std::make_shared<DefuleValue_Cls>();
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    try {
        choice->ReadByKey(config->KeyStr, config->MainTable(), pTable + kSubViewOption);
    } catch (const TrappedError &) {
        // A value that does not parse keeps the items read before it.
    }
    return choice;
}

QString Frm_Grid::GetSubViewSQL(const QString &pTable)
{
    const std::shared_ptr<DefuleValue_Cls> choice = ReadSubViewOption(pTable);
    if (!choice->DefuleStr.isEmpty())
        return choice->GetEresByKey(QStringLiteral("SQL"));
    return QStringLiteral("Select * from ") + pTable;
}

bool Frm_Grid::SaveSUBView(const QString &pSelect, const QString &pSubTable)
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    DefuleValue_Cls choice;
    choice.KeyStr = config->KeyStr + config->MainTable() + pSubTable + kSubViewOption;
    choice.DefuleStr = QStringLiteral("SQL=SELECT ") + pSelect + QStringLiteral(" From ") + pSubTable;
    // The column chooser reports the save on this answer, so it tells whether the row was written.
    try {
        return choice.WriteByKey();
    } catch (const TrappedError &) {
        return false;
    }
}
