// The property grid of the form designer: the settings of the node clicked, the edits written into
// the designed form, the dialogs the items' buttons open, and the members through which the column
// chooser, the condition builder and the query editor hand their results back.

#include "forms/designer/Frm_GridDes.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/CellRefRC.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/PropertyGrid.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "widgets/KeyedTree.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QTreeWidget>

#include <functional>

namespace {

// These five constants up to kPropTagArea, and the root keys after them, must match what the
// design tree puts on its nodes: the first four are compared with a node's tag, the last two with
// a key.
const QString kPropTagDataSet = QStringLiteral("#KSel_");
const QString kPropTagField = QStringLiteral("Field_");
const QString kPropTagCellPro = QStringLiteral("FieldPro_");
const QString kPropTagArea = QStringLiteral("#KArea_");
const QString kPropRootSection = QStringLiteral("RootSectionPro");
const QString kPropRootUnlock = QStringLiteral("RootUnlockPro");

// Item ids: each ties an item to the value and button handlers.
enum GridPropId : qint32 {
    // Items with this id are for display: the switches of TakePropertyValue and
    // PrperGd_ButtonClicked have no case for it and write nothing.
    kPropNone = 0,
    kPropMaxRows = 7194,
    kPropMaxCols = 7195,
    kPropFixedRows = 7196,
    kPropSetName = 8101,
    kPropSetColumns = 8102,
    kPropSetWhere = 8103,
    kPropReadAtStart = 8105,
    kPropSaveControl = 8106,
    kPropRuleText = 8107,
    kPropReadOnly = 8200,
    kPropDropDown = 8201,
    kPropInputRule = 8203,
    kPropInputEvent = 8204,
    kPropSaveEvent = 8205,
    kPropDefault = 8206,
    kPropAreaSet = 8300,
    kPropSetSort = 8302,
    kPropBoxCell = 8303,
    kPropSelectSave = 8304,
    kPropRecordSave = 8305,
    kPropAfterSave = 8306,
};

// Main data-set icon and the icon of the others in the design tree.
constexpr qint32 kPropMainSetPicture = 80;
constexpr qint32 kPropOtherSetPicture = 67;

xtp::PropertyGridItem *gridPropText(xtp::PropertyGridCategory *category, const QString &caption, const QString &value,
                                    qint32 id, bool readOnly = false)
{
    xtp::PropertyGridItem *item = category->AddItem(xtp::PropertyGridItem::Text, caption, value, id);
    item->SetReadOnly(readOnly);
    return item;
}

// The button comes on top of a normal text item, so typing raises a value change and the button a
// click; the two take separate paths through this form.
xtp::PropertyGridItem *gridPropButton(xtp::PropertyGridCategory *category, const QString &caption, const QString &value,
                                      qint32 id)
{
    xtp::PropertyGridItem *item = gridPropText(category, caption, value, id);
    item->SetHasButton(true);
    return item;
}

xtp::PropertyGridItem *gridPropNumber(xtp::PropertyGridCategory *category, const QString &caption, qint32 value,
                                      qint32 id, bool readOnly = false)
{
    xtp::PropertyGridItem *item = category->AddItem(xtp::PropertyGridItem::Number, caption, value, id);
    item->SetReadOnly(readOnly);
    return item;
}

// The choices carry real booleans behind their captions, so TakePropertyValue can convert the
// value without knowing the displayed words.
xtp::PropertyGridItem *gridPropYesNo(xtp::PropertyGridCategory *category, const QString &caption, bool value, qint32 id)
{
    xtp::PropertyGridItem *item = category->AddItem(xtp::PropertyGridItem::Choice, caption, value, id);
    item->AddChoice(QStringLiteral("是"), true);
    item->AddChoice(QStringLiteral("否"), false);
    return item;
}

// The caption of the user table; a table no longer in the catalogue raises the object error.
QString gridPropTableCaption(const QString &tableName)
{
    // A missing catalogue and a missing table end in the same error, which leaves callers a single
    // failure to deal with.
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(tableName);
    if (!table)
        throw TrappedError::objectNotSet();
    return table->TableCaption();
}

// The area under the key, null when the list has none.
std::shared_ptr<UIGridArea> gridPropFindArea(UIGridAreas &areas, const QString &key)
{
    // Item raises an error for an unknown key. Turning it into null lets the button handlers leave
    // quietly when the current node is not an area.
    try {
        return areas.Item(key);
    } catch (const TrappedError &) {
        return nullptr;
    }
}

// Returns the pointer it was given, so a check and the use of the object fit in one expression. A
// null pointer becomes a TrappedError, which the event handlers of the property grid catch and
// log, instead of a crash.
template <typename T>
std::shared_ptr<T> gridPropRequire(const std::shared_ptr<T> &object)
{
    if (!object)
        throw TrappedError::objectNotSet();
    return object;
}

// The table list without the main table: items equal to it (letter case ignored) are dropped
// whole, so that a table whose name merely begins with the main table's name stays as it is.
QString gridPropTablesBesideMain(const QString &tableList, const QString &mainTable)
{
    if (tableList == mainTable)
        return QString();
    if (mainTable.isEmpty())
        return tableList;
    // With the main table "Orders", the list "Orders|OrdersLine|orders" leaves "OrdersLine": whole
    // items are compared, and both spellings of the main table go.
    QStringList kept;
    for (const QString &table : tableList.split(QLatin1Char('|')))
        if (table.compare(mainTable, Qt::CaseInsensitive) != 0)
            kept << table;
    return kept.join(QLatin1Char('|'));
}

} // namespace

// --- filling the grid ----------------------------------------------------------------------------

void Frm_GridDes::PrperGdView(bool selectOnSheet)
{
    // The grid is emptied before anything else, so that no item of the previous node can be edited
    // against the new one. With no current node it stays empty.
    PrperGd->ResetContent();
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node)
        return;
    const QString key = KeyedTree::Key(node);
    const QString tag = KeyedTree::Tag(node);
    try {
        // The tag decides which group is shown; the key is consulted last, for the section node.
        // That node edits the sheet's size instead of an object in a list.
        if (tag == kPropTagDataSet)
            ShowDataSetProperties(key);
        else if (tag == kPropTagField)
            ShowFieldProperties(node);
        else if (tag == kPropTagCellPro)
            ShowCellProProperties(key);
        else if (tag == kPropTagArea)
            ShowAreaProperties(node, selectOnSheet);
        else if (key == kPropRootSection) {
            xtp::PropertyGridCategory *category = PrperGd->AddCategory(QStringLiteral("整体章节"));
            gridPropNumber(category, QStringLiteral("最大行数"), fpSprCell->sheet()->maxRows(), kPropMaxRows);
            gridPropNumber(category, QStringLiteral("最大列数"), fpSprCell->sheet()->maxCols(), kPropMaxCols);
        }
    } catch (const TrappedError &error) {
        // Items added before the error remain in the grid, so a group may end early; the step that
        // failed is the one after the last item shown.
        PublicFunction_Bas::LogError(error, QStringLiteral("in PrperGdView "), 1);
    }
}

void Frm_GridDes::ShowDataSetProperties(const QString &key)
{
    const std::shared_ptr<RemindSub_Cls> set = gridPropRequire(m_dataSets)->DBSelectS_().Item(key);
    // Remembered for what follows: the name edit, the column, condition and sort dialogs, and
    // SaveSelectSQL, BackWhereValue and ChangeSQL all work on this set and get no key of their
    // own.
    m_currentSet = set;
    xtp::PropertyGridCategory *category = PrperGd->AddCategory(QStringLiteral("数据集"));
    gridPropText(category, QStringLiteral("名称"), set->RemindName, kPropSetName);
    gridPropButton(category, QStringLiteral("查询的栏目"), set->RSQLTxt, kPropSetColumns);
    gridPropButton(category, QStringLiteral("内容条件"), set->RSQlWhere, kPropSetWhere);
    gridPropButton(category, QStringLiteral("排序"), set->RSQlSort, kPropSetSort);
    // The catalogue lookup raises an error if the main table is gone. The items above are already
    // in place then, so the set can still be renamed.
    gridPropText(category, QStringLiteral("主表"), gridPropTableCaption(set->rMainTable), kPropNone, true);
    // The rule is only read here, so m_currentRale must have been set before the grid is filled.
    // Without it the group ends with the main table.
    const std::shared_ptr<DBRaleNode> rule = gridPropRequire(m_currentRale);
    gridPropYesNo(category, QStringLiteral("开始时读取"), rule->ReadDBINStar, kPropReadAtStart);
    gridPropButton(category, QStringLiteral("数据关联限制"), rule->DBRule(), kPropRuleText);
    gridPropButton(category, QStringLiteral("保存控制"), rule->DataUpdateStr(), kPropSaveControl);
    gridPropNumber(category, QStringLiteral("数据读取顺序"), ChildPosition(key, QStringLiteral("RootDBList")),
                   kPropNone, true);
}

void Frm_GridDes::ShowFieldProperties(const QTreeWidgetItem *node)
{
    xtp::PropertyGridCategory *category = PrperGd->AddCategory(QStringLiteral("字段属性"));
    const QString key = KeyedTree::Key(node);
    // A field node does not name its data set; the set's key is that of the parent node, so a node
    // without a parent is looked up with an empty key.
    const QString parentKey = node->parent() ? KeyedTree::Key(node->parent()) : QString();
    const std::shared_ptr<RemindSub_Cls> set = gridPropRequire(m_dataSets)->DBSelectS_().Item(parentKey);
    // m_dataSets can be used directly because the line before has already raised an error if it is
    // null. The field is read from the opened table, so a set that is not open raises an error as
    // well.
    const std::shared_ptr<DB_TableData> opened = gridPropRequire(m_dataSets->SelDBTables(set->RemindKey()));
    const qint32 dot = key.indexOf(QLatin1Char('.'));
    // The part up to the first dot is cut off, as the field list is searched by column name alone:
    // "T1.Amount" gives "Amount", "Amount" stays whole, and "A.B.C" gives "B.C".
    const QString column = dot < 0 ? key : key.mid(dot + 1);
    const std::shared_ptr<TField> field = gridPropRequire(opened->tTable())->Fields_().Item(column);
    gridPropText(category, QStringLiteral("名称"), field->cViewName_str(), kPropNone, true);
    gridPropText(category, QStringLiteral("类型"), field->TypeTostr(), kPropNone, true);
    gridPropText(category, QStringLiteral("内码"), field->Name_Str(), kPropNone, true);
}

void Frm_GridDes::ShowCellProProperties(const QString &key)
{
    xtp::PropertyGridCategory *category = PrperGd->AddCategory(QStringLiteral("填充格式数据"));
    // The node's key is the name of the cell property object; TakePropertyValue looks the same
    // object up again by that key when an item is edited.
    const std::shared_ptr<TFieldUIProper> pro = gridPropRequire(EditGrid->CellDBPros()->GetFieldProByName(key));
    gridPropText(category, QStringLiteral("字段名称"), pro->FieldName_, kPropNone, true);
    gridPropButton(category, QStringLiteral("默认值"), pro->DefValue, kPropDefault);
    gridPropYesNo(category, QStringLiteral("是否只读"), pro->ISRead_, kPropReadOnly);
    gridPropYesNo(category, QStringLiteral("允许下拉"), pro->SelDBToInput_, kPropDropDown);
    gridPropButton(category, QStringLiteral("下拉提示设定"), pro->DefValue, kPropDefault);
    gridPropText(category, QStringLiteral("输入限制"), pro->fRule, kPropInputRule);
    gridPropText(category, QStringLiteral("输入事件"), pro->EvenInput, kPropInputEvent);
    gridPropText(category, QStringLiteral("保存事件"), pro->EvenSave, kPropSaveEvent);
    gridPropText(category, QStringLiteral("描述"), QString::number(pro->State_), kPropNone);
    SelectCellOfPro(*pro);
}

void Frm_GridDes::ShowAreaProperties(const QTreeWidgetItem *node, bool selectOnSheet)
{
    xtp::PropertyGridCategory *category = PrperGd->AddCategory(QStringLiteral("数据区域"));
    const QString key = KeyedTree::Key(node);
    // Editable ranges and data areas share one tag, so the parent's key tells them apart. They
    // live in different lists, and looking a range up in Areas() would miss it.
    if (node->parent() && KeyedTree::Key(node->parent()) == kPropRootUnlock) {
        // An editable range: only its rectangle means anything.
        const std::shared_ptr<UIGridArea> range = EditGrid->unlockAreas().Item(key);
        gridPropText(category, QStringLiteral("范围"), range->GetStrPOs(), kPropNone, true);
        return;
    }
    const std::shared_ptr<UIGridArea> area = EditGrid->Areas().Item(key);
    gridPropText(category, QStringLiteral("范围"), area->GetStrPOs(), kPropNone, true);
    // The key's first letter is dropped both here and in the choices, and TakePropertyValue puts
    // an "R" back in front. A set with the key "RN3" is carried as "N3" and becomes "RN3" again on
    // choosing.
    xtp::PropertyGridItem *sets = category->AddItem(xtp::PropertyGridItem::Choice, QStringLiteral("操作数据"),
                                                    area->BoundSelKey.mid(1), kPropAreaSet);
    // Without data sets the list simply offers no choices, and the area's other settings can still
    // be shown.
    if (m_dataSets) {
        for (const std::shared_ptr<RemindSub_Cls> &set : m_dataSets->DBSelectS_())
            sets->AddChoice(set->RemindName, set->RemindKey().mid(1));
    }
    xtp::PropertyGridItem *direction =
        category->AddItem(xtp::PropertyGridItem::Choice, QStringLiteral("滚动方向"), area->GetStrPOs(), kPropNone);
    direction->AddChoice(QStringLiteral("下"), 1);
    direction->AddChoice(QStringLiteral("左"), 2);
    direction->AddChoice(QStringLiteral("右"), 3);
    gridPropNumber(category, QStringLiteral("固定行数"), area->StaticModeRow, kPropFixedRows);
    gridPropButton(category, QStringLiteral("每记录保存事件"), area->AddNewAction_, kPropRecordSave);
    gridPropButton(category, QStringLiteral("保存后事件"), area->AfterSaveAction, kPropAfterSave);
    gridPropButton(category, QStringLiteral("选择筐位置"), area->EditUpdateAction_, kPropBoxCell);
    gridPropButton(category, QStringLiteral("选择保存时"), area->SaveAction_, kPropSelectSave);
    // The caller decides whether the sheet follows the tree, so the grid can be refilled without
    // moving the user's selection. Old blocks are cleared first, which leaves this area as the one
    // marked.
    if (selectOnSheet) {
        fpSprCell->clearBlocks();
        fpSprCell->setActiveCell(area->StarCol_, area->StarRow_);
        fpSprCell->selectBlock(spread::SheetRange(area->StarCol_, area->StarRow_, area->EndCol_, area->EndRow_));
    }
}

// --- edits ---------------------------------------------------------------------------------------

void Frm_GridDes::PrperGd_ValueChanged(xtp::PropertyGridItem *item)
{
    // In format-only mode the edit is refused with a notice before anything reaches the design.
    if (m_onlyFormat) {
        MessageHandler::current().showNotice(
            QStringLiteral("当前状态只可以修改格式，不允许修改数据项，如果需要修改，请从表单修改工具项打开。"), 2,
            QString(), false, QString());
        return;
    }
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node || !item)
        return;
    try {
        // The design is marked as changed after the value has been taken; a conversion or lookup
        // that raises an error skips the mark and is logged.
        TakePropertyValue(item, node);
        m_designChanged = 6;
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("In UIGridDes "), 2);
    }
}

// Sends an edited value to its target by item id. Depending on the id the target is the sheet, the
// current data set, the current rule, or the object that the node's key names.
void Frm_GridDes::TakePropertyValue(xtp::PropertyGridItem *item, QTreeWidgetItem *node)
{
    const QString key = KeyedTree::Key(node);
    const QVariant value = item->Value();
    // A lambda rather than a plain lookup, because for most ids the key does not name a cell
    // property and looking it up at once would raise an error.
    auto cellPro = [&] { return gridPropRequire(EditGrid->CellDBPros()->GetFieldProByName(key)); };
    // All edits of a cell property go through here, so that none of them can forget to flag the
    // object as changed. The flag is set after the write, so a value that cannot be converted
    // leaves it alone.
    auto takeCell = [&](const std::function<void(TFieldUIProper &)> &write) {
        const std::shared_ptr<TFieldUIProper> pro = cellPro();
        write(*pro);
        pro->StateChange(TFieldUIProper::StateChanged);
    };
    switch (item->Id()) {
    case kPropMaxRows: fpSprCell->sheet()->setMaxRows(vb::CLng(value)); break;
    case kPropMaxCols: fpSprCell->sheet()->setMaxCols(vb::CLng(value)); break;
    case kPropFixedRows: {
        // Converted before the area is touched: a value that cannot be made a 16-bit number raises
        // its error while the old setting is still in place.
        const qint16 rows = vb::CInt(value);
        EditGrid->Areas().Item(key)->StaticModeRow = rows;
        break;
    }
    case kPropSetName:
        // The set comes first, so a missing set raises an error before the node is renamed, and
        // the tree and the set keep the same name.
        gridPropRequire(m_currentSet)->RemindName = value.toString();
        node->setText(0, value.toString());
        break;
    // Typed text is not stored as the condition. The edit opens the condition builder, and the
    // item then shows what the set holds afterwards.
    case kPropSetWhere:
        if (m_currentSet)
            BuildDataSetCondition();
        break;
    case kPropReadAtStart: TakeReadAtStart(vb::CBool(value)); break;
    case kPropSaveControl: gridPropRequire(m_currentRale)->setDataUpdateStr(value.toString()); break;
    case kPropRuleText: gridPropRequire(m_currentRale)->setDBRule(value.toString()); break;
    case kPropReadOnly: takeCell([&](TFieldUIProper &pro) { pro.ISRead_ = vb::CBool(value); }); break;
    case kPropDropDown: takeCell([&](TFieldUIProper &pro) { pro.SelDBToInput_ = vb::CBool(value); }); break;
    case kPropInputRule: takeCell([&](TFieldUIProper &pro) { pro.fRule = value.toString(); }); break;
    case kPropInputEvent: takeCell([&](TFieldUIProper &pro) { pro.EvenInput = value.toString(); }); break;
    case kPropSaveEvent: takeCell([&](TFieldUIProper &pro) { pro.EvenSave = value.toString(); }); break;
    case kPropDefault: takeCell([&](TFieldUIProper &pro) { pro.DefValue = value.toString(); }); break;
    case kPropAreaSet: {
        // The entry's data value is the data set's own key, so that sets of one name stay apart.
        const std::shared_ptr<UIGridArea> area = EditGrid->Areas().Item(key);
        // Restores the key letter that ShowAreaProperties cut off, so the choice "N3" is searched
        // as "RN3".
        const QString setKey = QLatin1Char('R') + value.toString();
        // Checked before the assignment, so an unknown key leaves the area bound to its former
        // data set.
        if (!gridPropRequire(m_dataSets)->DBSelectS_().Exists(setKey))
            throw TrappedError::invalidCall();
        area->BoundSelKey = m_dataSets->DBSelectS_().Item(setKey)->RemindKey();
        break;
    }
    // Spaces at both ends are removed, so a text of nothing but spaces is stored as empty.
    case kPropRecordSave: EditGrid->Areas().Item(key)->AddNewAction_ = vb::Trim(value.toString()); break;
    case kPropAfterSave: EditGrid->Areas().Item(key)->AfterSaveAction = vb::Trim(value.toString()); break;
    // The columns, the sort order, the box position and the values on saving have no case here;
    // they are changed by their buttons in PrperGd_ButtonClicked.
    default: break;
    }
}

void Frm_GridDes::TakeReadAtStart(bool readAtStart)
{
    const std::shared_ptr<DBRaleNode> rule = gridPropRequire(m_currentRale);
    // Set before the branch, because the loop below reads this flag on each rule to pick the
    // picture.
    rule->ReadDBINStar = readAtStart;
    if (readAtStart) {
        // Making one rule the main one may concern the others too, so all nodes get their picture
        // again from their rule's flag, not just the one edited.
        EditGrid->SetMainRale(rule->DBSelKey(), *TreeV, kPropMainSetPicture, kPropOtherSetPicture);
        // The node pictures follow the icons the form model gave.
        for (const std::shared_ptr<DBRaleNode> &each : EditGrid->DbRale())
            SetNodePicture(m_nodes->Find(each->DBSelKey()),
                           each->ReadDBINStar ? kPropMainSetPicture : kPropOtherSetPicture);
    } else {
        // Switching off concerns this rule alone; no other rule is made the main one in its place.
        SetNodePicture(m_nodes->Find(rule->DBSelKey()), kPropOtherSetPicture);
    }
}

// --- buttons -------------------------------------------------------------------------------------

void Frm_GridDes::PrperGd_ButtonClicked(xtp::PropertyGridItem *item)
{
    if (!item)
        return;
    const QTreeWidgetItem *node = TreeV->currentItem();
    // Without a current node the key is empty. The data set buttons do not need it, as they work
    // on m_currentSet and m_currentRale.
    const QString key = node ? KeyedTree::Key(node) : QString();
    try {
        switch (item->Id()) {
        case kPropSetColumns: ChooseDataSetColumns(); break;
        case kPropSetWhere:
            // BuildDataSetCondition uses the set without a check of its own, so it must not be
            // called while there is none.
            if (m_currentSet)
                BuildDataSetCondition();
            break;
        case kPropRuleText: SetRuleNewValues(); break;
        case kPropDefault: SetCellInput(key); break;
        case kPropSetSort: SortDataSet(); break;
        case kPropBoxCell: AskSelectionBoxCell(key); break;
        case kPropSelectSave: SetAreaSaveValues(key); break;
        default: break;
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("In UIGridDes "), 2);
    }
}

void Frm_GridDes::ChooseDataSetColumns()
{
    // The local pointer keeps the set alive and makes sure the lines after the dialog treat the
    // same set, even if m_currentSet changes while the dialog is open.
    const std::shared_ptr<RemindSub_Cls> set = m_currentSet;
    if (!set)
        return;
    QWidget *chooser = WindowRegistry::Create(QStringLiteral("Frm_ShowHidtField"), this);
    if (!chooser)
        return;
    // Owned from here on, so the dialog is also destroyed if a call below raises an error;
    // execModalOnce then takes it over.
    std::unique_ptr<QWidget> owned(chooser);
    chooser->setWindowFlag(Qt::Window, true);
    // The dialog receives this form as a property and can call SaveSelectSQL on it by name, so
    // renaming that member would break the way back.
    chooser->setProperty("FartherForm", QVariant::fromValue<QObject *>(this));
    CallByName(chooser, "SetViewFieldByRemind", {QVariant::fromValue(set)});
    execModalOnce(std::move(owned));
    // The chosen columns are already in the set when the dialog closes. The item is updated just
    // when its text differs, which avoids a needless value change.
    if (xtp::PropertyGridItem *item = PrperGd->FindItem(kPropSetColumns);
        item && item->Value().toString() != set->RSQLTxt)
        item->SetValue(set->RSQLTxt);
    const QString key = set->RemindKey();
    // Only a set that is already open needs reading again. The condition "1=2" is false for every
    // row, so the query brings the new columns without any data.
    if (PublicFunction_Bas::CollectionHasKey(key, gridPropRequire(m_dataSets)->DBTables_())) {
        // The opened data set follows the new columns; the field nodes are listed anew at the next
        // click on the data-set node.
        m_dataSets->DBTables_().Item(key)->GetDBBySel(*set, QStringLiteral("1=2"), QString());
        ClearNodeChildren(key);
    }
}

// Needs a current data set; both callers test for it. The builder hands its text back through
// BackWhereValue while it is open, and the item is refreshed from the set afterwards, which on
// leaving without a result shows the old condition.
void Frm_GridDes::BuildDataSetCondition()
{
    const std::shared_ptr<RemindSub_Cls> set = m_currentSet;
    QWidget *builder = WindowRegistry::Create(QStringLiteral("Frm_SelWhere"), this);
    if (!builder)
        return;
    std::unique_ptr<QWidget> owned(builder);
    builder->setWindowFlag(Qt::Window, true);
    builder->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
    CallByName(builder, "SetModeByRemind", {QVariant::fromValue(set)});
    execModalOnce(std::move(owned));
    if (xtp::PropertyGridItem *item = PrperGd->FindItem(kPropSetWhere))
        item->SetValue(set->RSQlWhere);
}

// Lets the user edit a setting text in a dialog and returns the new text through the global
// gSysParmValue. An empty result means no change, whether the dialog could not be created or gave
// nothing back; SetRuleNewValues and SetAreaSaveValues rely on this.
QString Frm_GridDes::AskNewRecordValues(const QString &setting, const std::shared_ptr<TTable_Cls> &parentTable,
                                        const std::shared_ptr<TTable_Cls> &childTable, const QString &key)
{
    auto values = std::make_shared<DefuleValue_Cls>();
    values->InitByStr(setting);
    QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_RalaValue"), this);
    if (!dialog)
        return QString();
    std::unique_ptr<QWidget> owned(dialog);
    dialog->setWindowFlag(Qt::Window, true);
    CallByName(
        dialog, "InsertObject",
        {QVariant::fromValue(values), QVariant::fromValue(parentTable), QVariant::fromValue(childTable), key, true});
    CallByName(dialog, "BackStrToSysparm", {});
    // Cleared right before the dialog runs, since a text left from an earlier use would otherwise
    // be taken for the answer.
    gSysParmValue.clear();
    execModalOnce(std::move(owned));
    return gSysParmValue;
}

void Frm_GridDes::SetRuleNewValues()
{
    const std::shared_ptr<DBRaleNode> rule = m_currentRale;
    if (!rule)
        return;
    // Checked on its own line because the argument list below uses m_dataSets several times
    // without a check.
    gridPropRequire(m_dataSets);
    const QString back = AskNewRecordValues(rule->DBRule(), m_dataSets->GetFirstTable(),
                                            m_dataSets->GetTable(rule->DBSelKey()), rule->DBSelKey());
    // An empty answer keeps the stored rule and gives no message, so the existing rule cannot be
    // wiped by closing the dialog.
    if (!back.isEmpty()) {
        rule->setDBRule(back);
        PublicFunction_Bas::ShowMsg(QStringLiteral("关系设置成功！"), 0, QString());
    }
    // Runs after a cancelled dialog too, so the item returns to the stored rule if it showed
    // something else.
    if (xtp::PropertyGridItem *item = PrperGd->FindItem(kPropRuleText))
        item->SetValue(rule->DBRule());
}

// The counterpart of SetRuleNewValues for an area: the setting is the area's SaveAction_, and the
// tables follow from the data set the area is bound to, so the binding has to be chosen first.
void Frm_GridDes::SetAreaSaveValues(const QString &areaKey)
{
    const std::shared_ptr<UIGridArea> area = gridPropFindArea(EditGrid->Areas(), areaKey);
    if (!area)
        return;
    gridPropRequire(m_dataSets);
    const QString back = AskNewRecordValues(area->SaveAction_, m_dataSets->GetElseTable(area->BoundSelKey),
                                            m_dataSets->GetTable(area->BoundSelKey), area->BoundSelKey);
    if (!back.isEmpty()) {
        area->SaveAction_ = back;
        PublicFunction_Bas::ShowMsg(QStringLiteral("关系设置成功！"), 0, QString());
    }
    if (xtp::PropertyGridItem *item = PrperGd->FindItem(kPropSelectSave))
        item->SetValue(area->SaveAction_);
}

// The dialog gets the shared property object itself, not a text, so there is no result to read
// back here.
void Frm_GridDes::SetCellInput(const QString &proName)
{
    const std::shared_ptr<TFieldUIProper> pro = gridPropRequire(EditGrid->CellDBPros()->GetFieldProByName(proName));
    QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_InputSetting"), this);
    if (!dialog)
        return;
    std::unique_ptr<QWidget> owned(dialog);
    dialog->setWindowFlag(Qt::Window, true);
    CallByName(dialog, "LoadInputBySheetCell",
               {0, QVariant::fromValue(pro), EditGrid->FatherKey_, QVariant::fromValue(EditGrid->GetRunValueIndex())});
    execModalOnce(std::move(owned));
}

// As in SetCellInput, the dialog works on the object it is handed; this method neither reads a
// result nor refreshes the grid item.
void Frm_GridDes::SortDataSet()
{
    if (!m_currentSet)
        return;
    QWidget *dialog = WindowRegistry::Create(QStringLiteral("Frm_Sort"), this);
    if (!dialog)
        return;
    std::unique_ptr<QWidget> owned(dialog);
    dialog->setWindowFlag(Qt::Window, true);
    CallByName(dialog, "INitRemind", {QVariant::fromValue(m_currentSet), true});
    execModalOnce(std::move(owned));
}

void Frm_GridDes::AskSelectionBoxCell(const QString &areaKey)
{
    const std::shared_ptr<UIGridArea> area = gridPropFindArea(EditGrid->Areas(), areaKey);
    if (!area)
        return;
    // The present position is offered as default, so confirming it unchanged stores the same text
    // again.
    const QString answer = PublicFunction_Bas::InputText(QStringLiteral("请您输入选择的位置，格式为[R1C4]"),
                                                         QStringLiteral("表格格式录入"), area->EditUpdateAction_);
    // "R<row>C<col>" as the entry window reads it, rows and columns of any length, inside the sheet.
    qint32 row = 0;
    qint32 col = 0;
    const spread::SheetModel *sheet = fpSprCell->sheet();
    // A text that does not parse or points outside the sheet leaves the old position. "R1C4" gives
    // row 1, column 4; on a sheet of 20 rows and 10 columns "R3C12" is refused because 12 is above
    // 10.
    if (ParseCellRefRC(answer, &row, &col) && row <= sheet->maxRows() && col <= sheet->maxCols())
        area->EditUpdateAction_ = answer;
}

// --- results handed back by name -----------------------------------------------------------------

bool Frm_GridDes::SaveSelectSQL(const QString &selectList, const QString &tableList)
{
    // Without a current set an error goes to the caller, so a return means both texts were stored.
    const std::shared_ptr<RemindSub_Cls> set = gridPropRequire(m_currentSet);
    set->RSQLTxt = selectList;
    // The set already names its main table in rMainTable, so the list of related tables is stored
    // without it.
    set->RSQLRela = gridPropTablesBesideMain(tableList, set->rMainTable);
    return true;
}

void Frm_GridDes::BackWhereValue(const QString &where)
{
    // Called while BuildDataSetCondition waits for the dialog; that method then copies the text
    // into the grid item.
    gridPropRequire(m_currentSet)->RSQlWhere = where;
}

// Completes a change of the current set. A set in state 5 is not in the list yet and gets a
// number, key and name before it is added; one in state 0 moves to 6; other states stay as they
// are. The tree is rebuilt in each of these cases.
void Frm_GridDes::ChangeSQL()
{
    const std::shared_ptr<RemindSub_Cls> set = gridPropRequire(m_currentSet);
    if (set->State_ == 5) {
        // Fetched first, because a missing main table raises an error and the set must still be
        // untouched then.
        const QString caption = gridPropTableCaption(set->rMainTable);
        DBRESets_Cls &sets = *gridPropRequire(m_dataSets);
        // The counter is read but not yet raised. With the counter at 4 the number is "5", the id
        // "N5" and the key in the list "RN5"; the name ends in 5 as well.
        const QString number = QString::number(m_newSetCounter + 1);
        const QString id = QLatin1Char('N') + number;
        // Nothing changes when the list cannot take the data set under its new key.
        if (sets.DBSelectS_().Exists(QLatin1Char('R') + id))
            throw TrappedError::runtime(
                457, QStringLiteral("This key is already associated with an element of this collection"));
        set->RemindID = id;
        set->RemindName = QStringLiteral("查") + caption + number;
        sets.AddSelect(set);
        // Raised once the set is in the list, so a failed attempt does not use up a number.
        ++m_newSetCounter;
        // Counted after adding, so the set gets the last place: the third set in the list gets 3.
        set->rApply = qint16(sets.DBSelectS_().Count());
    } else if (set->State_ == 0) {
        set->State_ = 6;
    }
    BuildDesignTree(false, false, false);
}

void Frm_GridDes::BackWhereStr(const QString &ruleText)
{
    // Without a current rule the text is dropped silently, unlike BackWhereValue, which raises an
    // error when its set is missing.
    if (m_currentRale)
        m_currentRale->setDBRule(ruleText);
}
