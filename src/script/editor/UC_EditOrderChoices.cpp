/*
 * Turns a click on an underlined label into a list of choices in the tree TrV. LabObject_MouseUp
 * finds the line, makes it and the label current, and picks a list from the label's token, the
 * line's first token and the table named by the line or by the loop around it. Fixed lists go
 * through ShowArrayList, variables and table fields through ShowValueList, and both build their
 * nodes with AddChoiceNode. The tree is emptied first and hidden again if nothing was added.
 * CurrRow and CurrLab stay set, so the formula and value boxes know which label to write.
 */
#include "script/editor/UC_EditOrder.h"

// The choices of a released label: which lists fit its token and its line, the tables a line names,
// and where the choice tree is shown.

#include "base/Globals.h"
#include "core/Twips.h"
#include "core/VbRound.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include <QPainter>
#include <QTreeWidget>

namespace {

const QString kPromptNode = QStringLiteral("用户提示");

bool startsWithNoCase(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

// Cuts a Tag after its first underscore, which is kept: "#KV_VInput_5" gives "#KV_". A Tag without
// an underscore gives an empty token, which matches no branch of LabObject_MouseUp.
QString UC_EditOrder::TokenOf(const QString &tag)
{
    const int underscore = tag.indexOf(QLatin1Char('_'));
    return underscore < 0 ? QString() : tag.left(underscore + 1);
}

// The name is what follows the first "_Tab", so "#KT_TabStock" gives "Stock". Without that mark
// just three characters are dropped, which leaves clipped names: "#KReport_Rep5" gives
// "eport_Rep5". LabObject_MouseUp compares against these clipped forms, so the two must change
// together.
QString UC_EditOrder::NamedTable(const QString &tag)
{
    const int at = tag.indexOf(QLatin1String("_Tab"));
    return at < 0 ? tag.mid(3) : tag.mid(at + 4);
}

// Line numbers count from 1 here and in the methods below, while Rows counts from 0. A line out of
// range or with too few labels gives an empty Tag, not an error.
QString UC_EditOrder::RowLabTag(qint32 k, qint32 position) const
{
    if (!Rows || k < 1 || k > Rows->size())
        return QString();
    const auto &row = Rows->at(k - 1);
    return row->LabListS.Count() > position ? row->GetIndexKey(position) : QString();
}

QString UC_EditOrder::RowObjectTable(qint32 k) const
{
    if (!Rows || k < 1 || k > Rows->size() || Rows->at(k - 1)->LabListS.Count() <= 3)
        return QString();
    return NamedTable(Rows->at(k - 1)->GetIndexKey(2));
}

// An empty Tag is tested before NamedTable is asked, and callers take an empty result to mean that
// the line names no table.
QString UC_EditOrder::RowListTable(qint32 k) const
{
    if (!Rows || k < 1 || k > Rows->size() || Rows->at(k - 1)->LabListS.Count() <= 3)
        return QString();
    const QString tag = Rows->at(k - 1)->GetIndexKey(3);
    return tag.isEmpty() ? QString() : NamedTable(tag);
}

// Finds the table of the loop a line stands in by walking upwards to the nearest opening line
// exactly one level further out. The result is empty for a line at the outer level and when no
// such line is found.
QString UC_EditOrder::LoopTable(qint32 k) const
{
    if (!Rows || k < 1 || k > Rows->size())
        return QString();
    const qint32 left = Rows->at(k - 1)->FirstLeft();
    if (left <= 500)
        return QString();
    // Lines are placed at level * 500 + 50, so whole division gives the level back: 550 gives 1
    // and 1050 gives 2. A line at 50 has already returned above.
    const qint32 level = left / 500;
    for (qint32 j = k - 1; j >= 1; --j) {
        const auto &row = Rows->at(j - 1);
        const QString first = row->GetFirstKey();
        if (row->GetLevel(500) != level - 1
            || (first != QLatin1String("#KVyrSaveToFileS_") && first != QLatin1String("#KCStart_")))
            continue;
        // An opening line with two labels or fewer is passed over, and the search goes on upwards.
        if (row->LabListS.Count() > 2)
            return NamedTable(row->GetIndexKey(3));
    }
    return QString();
}

std::shared_ptr<TTable_Cls> UC_EditOrder::CatalogueTable(const QString &name)
{
    // The catalogue files its tables by name, letter case ignored.
    if (name.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return nullptr;
    return gDBBase->UserTable->Item(name);
}

// Odd numbers are drawn as circles and even ones as squares, so kinds differ in shape as well as
// colour. A number without a colour gives an empty icon.
QIcon UC_EditOrder::ChoiceImage(int image)
{
    // Our own small pictures: one colour per kind of node.
    static const QHash<int, QColor> colours = {
        {3, QColor(0, 128, 0)},    {4, QColor(0, 96, 160)},  {5, QColor(128, 128, 0)},
        {6, QColor(160, 0, 160)},  {7, QColor(200, 100, 0)}, {8, QColor(128, 64, 0)},
        {9, QColor(0, 0, 128)},    {10, QColor(0, 140, 140)}, {11, QColor(200, 0, 0)},
    };
    if (!colours.contains(image))
        return QIcon();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(colours.value(image));
    if (image % 2)
        painter.drawEllipse(2, 2, 11, 11);
    else
        painter.drawRect(2, 2, 11, 11);
    // The painter must let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

// A null parent makes a top-level node. The key goes into NodeKeyRole of column 0, apart from the
// caption the user reads. Without a tree nothing is made and the result is null, so callers must
// test it before use.
QTreeWidgetItem *UC_EditOrder::AddChoiceNode(QTreeWidgetItem *parent, const QString &key, const QString &text,
                                             int image)
{
    if (!TrV)
        return nullptr;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TrV);
    node->setText(0, text);
    node->setData(0, NodeKeyRole, key);
    // Image 0 means no picture: neither the icon nor NodeImageRole is set.
    if (image > 0) {
        node->setData(0, NodeImageRole, image);
        node->setIcon(0, ChoiceImage(image));
    }
    return node;
}

// Replaces the tree's content with one fixed list and records the line number, counted from 1, in
// the tree's Tag property. The prefix goes in front of each key to tell the kinds of choice apart,
// so key "1" under prefix "Y" is stored as "Y1".
void UC_EditOrder::ShowArrayList(qint32 lineNo, const ScriptChoiceList &list, const QString &prefix, int image)
{
    if (!TrV)
        return;
    TrV->clear();
    TrV->setProperty("Tag", QString::number(lineNo));
    QSet<QString> keys;
    for (const ScriptChoice &row : list) {
        // A repeated key is left out, as the tree refuses a second node of one key.
        const QString key = prefix + row.key;
        if (keys.contains(key))
            continue;
        keys.insert(key);
        AddChoiceNode(nullptr, key, row.caption, image);
    }
}

// Appends to the tree without emptying it, so the caller must clear it first. pLastSEL puts the
// table's fields after the variables, under "VTmpField_" keys, instead of in front through
// AddTableFieldChoices. NotVar leaves the variables out. SetMode drops the SysVar group and the
// three entries for a formula or typed value. The prompt and find nodes come first and last.
void UC_EditOrder::ShowValueList(bool pIsList, bool SetMode, const QString &pSELTable, bool pLastSEL, bool NotVar,
                                 bool pWithPrompt, bool pWithFind)
{
    if (pWithPrompt)
        AddChoiceNode(nullptr, QStringLiteral("M#KMsgbox_"), kPromptNode, 11);
    const std::shared_ptr<RunVars_Cls> vars = RunVar ? RunVar->RunVars() : nullptr;
    // List mode offers just the data sets and the find node, then returns; the table and the
    // remaining flags play no part. Outside list mode data sets are skipped, so a variable appears
    // in one mode or the other.
    if (pIsList) {
        if (vars) {
            for (const auto &var : *vars) {
                if (var && var->vType == RunVarType::DataSet)
                    AddChoiceNode(nullptr, QStringLiteral("L") + var->Vkey, var->VName, 3);
            }
        }
        AddChoiceNode(nullptr, QStringLiteral("L#KSel_"), QStringLiteral("查找"), 6);
        return;
    }
    const std::shared_ptr<TTable_Cls> table = pSELTable.isEmpty() ? nullptr : CatalogueTable(pSELTable);
    if (!pLastSEL)
        AddTableFieldChoices(table);
    if (!NotVar && vars) {
        for (const auto &var : *vars) {
            if (!var || var->vType == RunVarType::DataSet)
                continue;
            if (var->vType != RunVarType::SystemGroup) {
                AddChoiceNode(nullptr, QStringLiteral("V") + var->Vkey, var->VName, 3);
                continue;
            }
            if (SetMode && var->Vkey == QLatin1String("SysVar"))
                continue;
            // The group node keeps its bare key, without the "V" that its children get, and is
            // marked with NodeGroupRole so that it can be told from a value.
            QTreeWidgetItem *group = AddChoiceNode(nullptr, var->Vkey, var->VName, 4);
            if (group)
                group->setData(0, NodeGroupRole, true);
            for (const auto &child : *var->RunVars()) {
                if (child)
                    AddChoiceNode(group, QStringLiteral("V") + child->Vkey, child->VName, 3);
            }
        }
    }
    // The table is null when no name was given, so pLastSEL without a table adds no fields.
    if (table && pLastSEL) {
        for (const auto &field : table->Fields_())
            AddChoiceNode(nullptr, QStringLiteral("VTmpField_") + field->Name_Str(), field->cViewName_str(), 10);
    }
    if (!SetMode) {
        AddChoiceNode(nullptr, QStringLiteral("EVAut_"), QStringLiteral("计算公式"), 7);
        AddChoiceNode(nullptr, QStringLiteral("EVInput_"), QStringLiteral("输入值"), 9);
        AddChoiceNode(nullptr, QStringLiteral("EVWinInput_"), QStringLiteral("窗口输入"), 7);
    }
    if (pWithFind)
        AddChoiceNode(nullptr, QStringLiteral("L#KSel_"), QStringLiteral("查找"), 6);
}

// Only underlined labels open a list. The tree is cleared before the line is looked up, so choices
// of an earlier label do not linger when the click falls outside the lines.
void UC_EditOrder::LabObject_MouseUp(EditLabel *lab)
{
    if (!lab->font().underline() || !Rows)
        return;
    if (TrV)
        TrV->clear();
    const qint32 r = qint32(vb::roundBankers(lab->Top())) / RowHeight + 1;
    if (r < 1 || r > Rows->size())
        return;
    CurrRow = Rows->at(r - 1);
    CurrLab = lab;

    const QString t = TokenOf(lab->Tag);
    const QString first = CurrRow->GetFirstKey();
    auto is = [](const QString &text, const char *token) { return text == QLatin1String(token); };

    if (is(t, "#KAID_")) {
        ShowArrayList(r, ActionList, QStringLiteral("K"), 8);
    } else if (is(t, "#KV_")) {
        // The line that opens a loop names its table itself; other lines take it from the loop
        // around them.
        const QString q = is(first, "#KCStart_") ? RowListTable(r) : LoopTable(r);
        if (!q.isEmpty()) {
            ShowValueList(false, false, q, true, false, false, false);
        } else {
            // With no loop table, the line's own labels decide. A message box there calls for a
            // yes or no answer, a "#KT_" table offers its fields after the variables, and anything
            // else offers the variables alone with the entries for typed values.
            const QString u = CurrRow->LabListS.Count() > 4 ? CurrRow->GetIndexKey(3) : QString();
            if (u.left(9) == QLatin1String("#KMsgbox_")) {
                ShowArrayList(r, YesNoList, QStringLiteral("Y"), 0);
            } else if (!u.contains(QLatin1String("#KT_"), Qt::CaseInsensitive)) {
                ShowValueList(false, false, QString(), false, false, false, false);
            } else {
                const QString w = RowListTable(r);
                if (!w.isEmpty())
                    ShowValueList(false, false, w, true, false, false, false);
            }
        }
    } else if (is(t, "#KR_")) {
        // A loop's opening line picks a field of its own table, so variables are left out, while a
        // formula or typed value stays possible.
        if (is(first, "#KVyrSaveToFileS_") || is(first, "#KCStart_")) {
            ShowValueList(false, false, RowListTable(r), false, true, false, false);
        } else if (is(first, "#KADD_") || is(first, "#KDel_")) {
            // Add and delete lines name their table one place earlier than the other lines, hence
            // RowObjectTable. Only fields are wanted: no variables and no typed entries.
            ShowValueList(false, true, RowObjectTable(r), false, true, false, false);
        } else if (is(first, "#KAct_")) {
            const QString w = RowListTable(r);
            // The kind of object the action works on decides whose fields are shown. Reports,
            // queries and forms are known by their clipped names from NamedTable: "howGridSheet_"
            // has 13 characters, so w.mid(13) is what follows it. A name of no such kind is taken
            // as a table.
            if (RowLabTag(r, 2) == QLatin1String("#KAID_KeyVyrShowSelectKey_") || w.isEmpty())
                ShowValueList(false, true, QString(), false, false, false, false);
            else if (startsWithNoCase(w, QStringLiteral("eport_Rep")))
                ShowReportFields(w);
            else if (startsWithNoCase(w, QStringLiteral("howSel_")))
                ShowQueryFields(w);
            else if ((QStringLiteral("#Ks") + w.left(13)).compare(QLatin1String("#KShowGridSheet_"), Qt::CaseInsensitive)
                     == 0)
                ShowFormFields(w.mid(13));
            else
                ShowValueList(false, true, w, false, true, false, false);
        } else if (is(first, "#KIStart_")) {
            const QString p = LoopTable(r);
            const QString w = RowListTable(r);
            // On a condition line the second label is the side being tested: it gets variables,
            // the prompt, the find node and the fields of the loop's table, or of the line's own
            // if there is no loop. Any other label gets the fields of the line's table with the
            // typed entries.
            if (w.isEmpty())
                ShowValueList(false, true, QString(), true, false, true, true);
            else if (CurrRow->labAt(2) != lab)
                ShowValueList(false, false, w, false, true, false, false);
            else
                ShowValueList(false, true, p.isEmpty() ? w : p, true, false, true, true);
        } else {
            const QString p = LoopTable(r);
            if (!p.isEmpty())
                ShowValueList(false, true, p, true, false, false, false);
            else
                ShowValueList(false, true, QString(), false, false, false, false);
        }
    } else if (is(t, "#KMsgbox_") || is(t, "#KRunSQL_")) {
        ShowValueList(false, false, QString(), false, true, false, false);
    } else if (is(t, "#KList_") || is(t, "#KSel_")) {
        ShowValueList(true, false, QString(), false, false, false, false);
    } else if (is(t, "#KS_")) {
        ShowArrayList(r, CompareList, QStringLiteral("S"), 5);
    } else if (is(t, "#KReport_")) {
        ShowArrayList(r, ReportList, QStringLiteral("T"), 8);
    } else if (is(t, "#KShowSel_")) {
        ShowArrayList(r, QueryList, QStringLiteral("T"), 8);
    } else if (is(t, "#KShowGridSheet_")) {
        ShowArrayList(r, FormList, QStringLiteral("T"), 8);
    } else if (is(t, "#KActSelSave_") || is(t, "#KActSaveArea_")) {
        ShowArrayList(r, GetIndexAndValueByKey(QStringLiteral("ActSelSave_")), QStringLiteral("T"), 8);
    } else if (is(t, "#KT_")) {
        ShowArrayList(r, TableList, QStringLiteral("T"), 8);
    } else if (is(t, "#KVirADD_")) {
        // On an add line this mark extends the line instead of opening a list: another field,
        // equals sign and value follow, then a new mark for the next group. The tree stays empty
        // and is hidden below. On other lines the mark offers the joining words.
        if (is(first, "#KADD_")) {
            AddObjLab(QStringLiteral("#KR_选择内容"));
            AddKeyLab(QStringLiteral("#KS_="));
            AddValueLab(QStringLiteral("#KV_参照值"), -1, -1);
            AddVirLab(QStringLiteral("#KVirADD_.增加."), -1, -1);
        } else {
            ShowArrayList(r, JoinList, QStringLiteral("A"), 0);
        }
    } else if (is(t, "#KMsgValue_")) {
        ShowArrayList(r, YesNoList, QStringLiteral("Y"), 0);
    } else if (is(t, "#KMode_")) {
        ShowArrayList(r, ModeList, QStringLiteral("Y"), 0);
    }

    if (!TrV)
        return;
    // Branches that add no nodes end here, so an empty box does not appear.
    if (TrV->topLevelItemCount() == 0) {
        TrV->hide();
        return;
    }
    // The sum is in twips: the surface's corner, the label's place on it and the offset given to
    // IniViewOrder. The tree opens 10 twips below the label's lower edge.
    const QRectF surface = twipsRect(PicEdit);
    const double left = surface.left() + lab->Left() + TrVOffset.x();
    const double top = surface.top() + lab->Top() + twipsOf(lab->height()) + 10 + TrVOffset.y();
    TrV->move(tw(int(vb::roundBankers(left))), tw(int(vb::roundBankers(top))));
    TrV->show();
    TrV->raise();
    // The focus is needed for closing as well: IniViewOrder reacts when the tree loses it.
    TrV->setFocus();
}
