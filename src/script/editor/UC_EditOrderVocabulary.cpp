/*
 * Fills the choice lists, the command palette and the field nodes from which a user puts a script
 * statement together in the editor. BuildChoiceLists copies the fixed lists and reads tables,
 * reports, saved queries and forms from the global catalogues, of which only the forms are loaded
 * on demand. ShowPalette draws the command templates, building them first when there are none yet.
 * The form, query and report methods each resolve their object to its main table and pass that to
 * AddTableFieldChoices. Table, report and query keys carry a three-letter prefix that the script
 * runtime cuts off again, so both sides must change together.
 */
#include "script/editor/UC_EditOrder.h"

// The script vocabulary: the fixed choice lists, the palette and the field choices of a condition's
// report, saved query or designed form.

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "script/Order_cls.h"
#include "script/Orders_Cls.h"

#include <QTreeWidget>

namespace {

// Offered as the first choice for forms and reports, before any table field; ShowQueryFields does
// not offer it.
const QString kShowAllKey = QStringLiteral("VShowAll_");
const QString kShowAllText = QStringLiteral("与显示相同");
const QString kFormFault = QStringLiteral("表单数据提取出错，请通过表单设计窗口，检查表单设计中的【数据取值集合】。");

// The interpreter reads these captions, blanks included.
const ScriptChoiceList kCompareList = {
    {QStringLiteral("="), QStringLiteral(" = (等于)")},
    {QStringLiteral(">"), QStringLiteral(" >  (大于)")},
    {QStringLiteral("<"), QStringLiteral(" < (小于)")},
    {QStringLiteral("<>"), QStringLiteral(" <> (不等于)")},
    {QStringLiteral(">="), QStringLiteral(" >= (不小于)")},
    {QStringLiteral("<="), QStringLiteral(" <=  (不大于)")},
    {QStringLiteral("Like"), QStringLiteral(" like (包含)")},
    {QStringLiteral("not Like"), QStringLiteral("not like(不包含)")},
    {QStringLiteral("IsNUll"), QStringLiteral("为空(IsNUll) ")},
    {QStringLiteral("NotNull"), QStringLiteral("不为空(Not NUll) ")},
};

// The runtime compares these keys letter by letter, with the closing underscore or after cutting
// at it, so a key renamed here no longer reaches its action. The captions are free text for the
// user.
const ScriptChoiceList kActionList = {
    {QStringLiteral("GAddNew_"), QStringLiteral("提取增加")},
    {QStringLiteral("AddNew_"), QStringLiteral("显示增加")},
    {QStringLiteral("DBUpdata_"), QStringLiteral("显示修改")},
    {QStringLiteral("DBReport_"), QStringLiteral("显示报表")},
    {QStringLiteral("DBFile_"), QStringLiteral("显示文件")},
    {QStringLiteral("SubList_"), QStringLiteral("其他管理")},
    {QStringLiteral("DBDel_"), QStringLiteral("删除")},
    {QStringLiteral("DBFlash_"), QStringLiteral("刷新")},
    {QStringLiteral("DBFlashCurr_"), QStringLiteral("只刷新当前行")},
    {QStringLiteral("DBSave_"), QStringLiteral("保存")},
    {QStringLiteral("DBInputV_"), QStringLiteral("录入信息")},
    {QStringLiteral("DBAllEdit_"), QStringLiteral("批量修改")},
    {QStringLiteral("DBGridsheet_"), QStringLiteral("显示表单")},
    {QStringLiteral("ActSelSave_"), QStringLiteral("保存选择项")},
    {QStringLiteral("ActSaveArea_"), QStringLiteral("保存章节")},
    {QStringLiteral("VyrSaveToFile_"), QStringLiteral("保存到文件")},
    {QStringLiteral("KeyVyrAddRow_"), QStringLiteral("增加行")},
    {QStringLiteral("KeyVyrAddRowAndCoyp_"), QStringLiteral("增加行并复制")},
    {QStringLiteral("KeyVyrShowSelectKey_"), QStringLiteral("显示关联表单")},
    {QStringLiteral("KeyElseJHZQ_"), QStringLiteral("显示周期计划")},
    {QStringLiteral("RunSQL_"), QStringLiteral("执行SQL")},
    {QStringLiteral("KeyElseGLFY_"), QStringLiteral("显示管理费用")},
};

const ScriptChoiceList kJoinList = {{QStringLiteral("AND"), QStringLiteral("并且")},
                                    {QStringLiteral("OR"), QStringLiteral("或者")}};

// The runtime puts the expected answer of a message box condition in upper case before comparing,
// so "Yes" matches its "YES".
const ScriptChoiceList kYesNoList = {{QStringLiteral("Yes"), QStringLiteral("是")},
                                     {QStringLiteral("No"), QStringLiteral("否")}};

// "Max " and "Min " keep their blank: the interpreter puts the key before the column as it stands.
const ScriptChoiceList kModeList = {
    {QStringLiteral("Count"), QStringLiteral("数量")}, {QStringLiteral("SUM"), QStringLiteral("总和")},
    {QStringLiteral("Avg"), QStringLiteral("平均")},   {QStringLiteral("Max "), QStringLiteral("最大")},
    {QStringLiteral("Min "), QStringLiteral("最小")},
};

// One palette command before it becomes an Order_cls.
struct PaletteEntry
{
    // Becomes the order's OType and, behind an "O", its key in the palette and in the tree, so no
    // two entries may share a number.
    qint32 type;
    const char *name;
    // The script lines one command inserts, in order. A block brings its start line, an edit
    // placeholder and its end line together, so that the end is not left out.
    QStringList lines;
};

// The command templates in the order the palette shows them.
const QList<PaletteEntry> &paletteEntries()
{
    // Built on the first call and shared by later ones, hence the const reference.
    static const QList<PaletteEntry> entries = {
        {1, "浏览命令",
         {QStringLiteral("#KCStart_\\view:浏览#KList_\\view:列表"), QStringLiteral("#KVir_.编辑."),
          QStringLiteral("#KCEnd_\\view:浏览结束")}},
        {2, "条件命令",
         {QStringLiteral("#KIStart_\\view:假如#KCnd_#KVirADD_.增加.#KO_ 就"), QStringLiteral("#KVir_.编辑."),
          QStringLiteral("#KIEnd_假如结束")}},
        {16, "关联条件", {QStringLiteral("#KWhere_\\view:条件#KCnd_#KVirADD_.增加.#KO_")}},
        {3, "修改", {QStringLiteral("#KUp_修改#KR_选择内容#KO_=#KV_参照值#KVir_.增加.")}},
        {4, "加入记录", {QStringLiteral("#KADD_加入#KT_ XX台帐 #KUDlist_#KVirADD_.增加.")}},
        {31, "执行", {QStringLiteral("#KAct_执行#KAID_选择命令")}},
        {12, "否则", {QStringLiteral("#KNotIF_否则"), QStringLiteral("#KVir_.编辑.")}},
        {5, "减除", {QStringLiteral("#KDel_减除#KT_ XX台帐 #KWhere_当#KCnd_#KVirADD_.增加.")}},
        {17, "保存到文件",
         {QStringLiteral("#KVyrSaveToFileS_\\view:保存到文件#KList_\\view:列表"), QStringLiteral("#KVir_.编辑."),
          QStringLiteral("#KVyrSaveToFileE_\\view:保存到文件结束")}},
        {20, "增加行并复制",
         {QStringLiteral("#KKeyVyrAddRowAndCopyS_\\view:增加行并复制#KList_\\view:列表"),
          QStringLiteral("#KVir_.编辑."), QStringLiteral("#KKeyVyrAddRowAndCopyE_\\view:增加行并复制结束")}},
    };
    return entries;
}

} // namespace

// Can be called again to pick up catalogue changes: the fixed lists are overwritten and the others
// cleared before they are filled. A catalogue that is not there leaves its list empty, and null
// entries are passed over.
void UC_EditOrder::BuildChoiceLists()
{
    CompareList = kCompareList;
    ActionList = kActionList;
    JoinList = kJoinList;
    YesNoList = kYesNoList;
    ModeList = kModeList;

    // A table named Stock gets the key "TabStock"; the runtime drops the first three characters to
    // have the table name back.
    TableList.clear();
    if (gDBBase && gDBBase->UserTable) {
        for (const auto &table : *gDBBase->UserTable) {
            if (table)
                TableList.append({QStringLiteral("Tab") + table->TableName_str, table->TableCaption()});
        }
    }
    // The report with rID 7 gets the key "Rep7".
    ReportList.clear();
    if (gReports) {
        for (const auto &report : *gReports) {
            if (report)
                ReportList.append({QStringLiteral("Rep") + QString::number(report->rID), report->rName});
        }
    }
    // The prefix is spelled "SEl". ShowQueryFields removes it in any letter case and the runtime
    // by its length, so the spelling matters less than the three characters.
    QueryList.clear();
    if (gReminds) {
        for (const auto &query : *gReminds) {
            if (query)
                QueryList.append({QStringLiteral("SEl") + query->RemindID, query->RemindName});
        }
    }
    // A form's own IDKey serves as the key, without a prefix, and the runtime takes it whole.
    FormList.clear();
    if (!gUIGrids)
        PublicFunction_Bas::LoadUIGrids();
    // Tested again because the load may have left the catalogue unset.
    if (gUIGrids) {
        for (const auto &form : *gUIGrids) {
            if (form)
                FormList.append({form->IDKey(), form->Name_()});
        }
    }
}

// Fills a local collection and assigns it last, so Palette never refers to a half-built set.
void UC_EditOrder::BuildPalette()
{
    auto palette = std::make_shared<Orders_Cls>();
    for (const PaletteEntry &entry : paletteEntries()) {
        auto order = std::make_shared<Order_cls>();
        order->OName = QString::fromUtf8(entry.name);
        order->OType = entry.type;
        // The lines become one text with CR LF between them: the three lines of command 1 give a
        // text with two breaks.
        order->FormatStr = entry.lines.join(QStringLiteral("\r\n"));
        palette->AddItem(order, QStringLiteral("O") + QString::number(entry.type));
    }
    Palette = palette;
}

// Redraws the palette for one script line; without a tree there is nothing to do.
void UC_EditOrder::ShowPalette(qint32 lineNo)
{
    if (!TrV)
        return;
    TrV->clear();
    // The tree carries the line number as text, so a later reader of the tree can tell which line
    // the palette was shown for.
    TrV->setProperty("Tag", QString::number(lineNo));
    if (!Palette)
        BuildPalette();
    // The keys are formed as in BuildPalette, so a node's key also finds its order in Palette.
    for (const auto &order : *Palette)
        AddChoiceNode(nullptr, QStringLiteral("O") + QString::number(order->OType), order->OName, 11);
}

// The choice "same as shown" goes in before the lookup and therefore stays available when the
// form's data cannot be resolved.
void UC_EditOrder::ShowFormFields(const QString &formKey)
{
    AddChoiceNode(nullptr, kShowAllKey, kShowAllText, 11);
    try {
        // A missing catalogue, form or main selection is raised as the same error, so they all end
        // in the one notice below.
        if (!gUIGrids)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<UIGrid_Cls> form = gUIGrids->Item(formKey);
        const std::shared_ptr<RemindSub_Cls> main = form ? form->GetMainSel() : nullptr;
        if (!main)
            throw TrappedError::objectNotSet();
        AddTableFieldChoices(CatalogueTable(main->rMainTable));
    } catch (const TrappedError &) {
        MessageHandler::current().showNotice(kFormFault, 2, QString(), false, QString());
    }
}

void UC_EditOrder::ShowQueryFields(const QString &text)
{
    // What is left is the bare query id: "HOWSEL_SEL12" gives "12", in whatever letter case the
    // text was written.
    const QString id = QString(text).remove(QStringLiteral("HOWSEL_SEL"), Qt::CaseInsensitive);
    // A query deleted since the script was written offers no fields.
    if (!gReminds || !gReminds->Exists(id))
        return;
    AddTableFieldChoices(CatalogueTable(gReminds->Item(id)->rMainTable));
}

// Unlike a form, a report that is not found shows no notice; the user then sees just the first
// choice.
void UC_EditOrder::ShowReportFields(const QString &text)
{
    AddChoiceNode(nullptr, kShowAllKey, kShowAllText, 11);
    // "eport_Rep7" gives "7", the number BuildChoiceLists put behind "Rep".
    const QString id = QString(text).remove(QStringLiteral("eport_Rep"), Qt::CaseInsensitive);
    const std::shared_ptr<Report_Cls> report = gReports ? gReports->Item(id) : nullptr;
    if (report)
        AddTableFieldChoices(CatalogueTable(report->rSql()->rMainTable));
}

// A null table adds nothing, so callers can pass on the result of CatalogueTable unchecked.
void UC_EditOrder::AddTableFieldChoices(const std::shared_ptr<TTable_Cls> &table)
{
    if (!table)
        return;
    // The key names the table by its name, as the statements that read it expect.
    for (const auto &field : table->Fields_()) {
        // Field Qty of table Stock gets the key "VTmpField_Stock.Qty", while the node shows the
        // field's caption.
        AddChoiceNode(nullptr, QStringLiteral("VTmpField_") + table->TableName_str + QLatin1Char('.') + field->Name_Str(),
                      field->cViewName_str(), 10);
    }
}
