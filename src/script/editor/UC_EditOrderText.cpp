/*
 * Writes the editor's lines as one script text and builds lines of labels from such a text.
 * GetViewStr puts out a level, then each label's Tag and caption, then "-R-"; SetViewStr1 cuts the
 * text at those marks and hands each line to AddStrView1, which makes labels by token. Templates
 * from the palette take another way in, through AddStrView, which cuts at line breaks and sets the
 * indents itself. IniViewOrder ties the editor to its choice tree and then shows the order, after
 * ClealAll. The marks are not escaped, so Tags and captions must not contain them.
 */
#include "script/editor/UC_EditOrder.h"

// The script text: "level items -R-" per line, written from the editor's lines and read back into
// lines of labels.

#include "core/TrappedError.h"
#include "core/VbRound.h"
#include "script/Order_cls.h"
#include "script/Orders_Cls.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

const QString kLineEnd = QStringLiteral("-R-");
const QString kView = QStringLiteral("\\view:");

// The label each token becomes; tokens not listed are dropped.
enum class ItemLabels { None, Keyword, Choice, Operator, Value, Add, Condition, TableField, FieldValue, SetValue };

// The table is built once, on the first call. Matching is exact, letter case included, and a token
// that is not found gives None, which AddStrView1 skips without an error.
ItemLabels labelsOfToken(const QString &token)
{
    static const QHash<QString, ItemLabels> tokens = [] {
        QHash<QString, ItemLabels> map;
        for (const char *token : {"#KCStart_", "#KCEnd_", "#KIStart_", "#KIEnd_", "#KO_", "#KKeyVyrShowUISelKey_",
                                  "#KDel_", "#KWhere_", "#KUp_", "#KADD_", "#KAct_", "#KNotIF_", "#KVyrSaveToFileS_",
                                  "#KVyrSaveToFileE_", "#KKeyVyrAddRowAndCopyS_", "#KKeyVyrAddRowAndCopyE_"})
            map.insert(QLatin1String(token), ItemLabels::Keyword);
        for (const char *token : {"#KR_", "#KList_", "#KT_", "#KSel_", "#KAID_", "#KReport_", "#KShowSel_",
                                  "#KMsgbox_", "#KMsgValue_", "#KShowGridSheet_", "#KActSelSave_", "#KActSaveArea_"})
            map.insert(QLatin1String(token), ItemLabels::Choice);
        map.insert(QStringLiteral("#KS_"), ItemLabels::Operator);
        map.insert(QStringLiteral("#KV_"), ItemLabels::Value);
        map.insert(QStringLiteral("#KMode_"), ItemLabels::Value);
        map.insert(QStringLiteral("#KVir_"), ItemLabels::Add);
        map.insert(QStringLiteral("#KVirADD_"), ItemLabels::Add);
        // This entry and the three after it are shorthands found in templates: AddStrView1
        // replaces them with placeholder labels, so their own Tags do not reach the written text.
        map.insert(QStringLiteral("#KCnd_"), ItemLabels::Condition);
        map.insert(QStringLiteral("#KVyrTableField_"), ItemLabels::TableField);
        map.insert(QStringLiteral("#KUDlist_"), ItemLabels::FieldValue);
        map.insert(QStringLiteral("#KSetValue_"), ItemLabels::SetValue);
        return map;
    }();
    return tokens.value(token, ItemLabels::None);
}

// A new label carries one of these until the user picks a choice. The token in front matters, as
// LabObject_MouseUp chooses the list by it.
const QString kChoicePlaceholder = QStringLiteral("#KR_选择内容");
const QString kOperatorPlaceholder = QStringLiteral("#KS_比较符号");
const QString kValuePlaceholder = QStringLiteral("#KV_参照值");

} // namespace

void UC_EditOrder::SetSelList(std::shared_ptr<ScriptSelLists> pIndexAndValue)
{
    SelList = std::move(pIndexAndValue);
}

// Without a set of lists the result is an empty list, so a click on such a label shows nothing.
ScriptChoiceList UC_EditOrder::GetIndexAndValueByKey(const QString &pKey) const
{
    return SelList ? SelList->value(pKey) : ScriptChoiceList();
}

void UC_EditOrder::AddRale()
{
    AppendPaletteTemplate(QStringLiteral("O16"));
}

// Looks for the order whose OType gives the key, so "O16" finds type 16, and appends its template
// after the last line at the outer indent of 50. The first match wins; an unknown key changes
// nothing.
void UC_EditOrder::AppendPaletteTemplate(const QString &paletteKey)
{
    if (!Palette || !Rows)
        return;
    for (const auto &order : *Palette) {
        if (order && QStringLiteral("O") + QString::number(order->OType) == paletteKey) {
            AddStrView(order->FormatStr, Rows->size(), 50);
            return;
        }
    }
}

void UC_EditOrder::InitRunVar(std::shared_ptr<RunVar_cls> pVar, bool pShowTopButton)
{
    RunVar = std::move(pVar);
    Pic_top->setVisible(pShowTopButton);
}

// A line at Left 550 with one label of Tag "#KT_TabA" and caption "Stock" is written as
// "1#KT_TabA\view:Stock-R-". The level comes from the first label's place, not from a stored
// number, so moving that label changes the script.
QString UC_EditOrder::GetViewStr() const
{
    QString text;
    if (!Rows)
        return text;
    qint32 level = 0;
    for (const auto &row : *Rows) {
        // A line without labels repeats the level of the line before it.
        if (row->LabListS.Count() > 0 && row->labAt(1))
            level = qint32(vb::roundBankers(row->labAt(1)->Left())) / 500;
        text += QString::number(level);
        for (qint32 i = 1; i <= row->LabListS.Count(); ++i) {
            const EditLabel *lab = row->labAt(i);
            if (lab)
                text += lab->Tag + kView + lab->text();
        }
        text += kLineEnd;
    }
    return text;
}

// Adds lines from position 0 without removing those already there, so ViewOrder clears the editor
// first. An empty text adds no lines.
void UC_EditOrder::SetViewStr1(const QString &pstr)
{
    if (!Rows)
        return;
    // The mark is found in either letter case, so "-r-" ends a line too.
    QStringList pieces = pstr.split(kLineEnd, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    // The terminator ends the last line too; the empty text after it is not a line.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    for (qint32 i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        const int hash = piece.indexOf(QLatin1Char('#'));
        qint32 level = 0;
        QString line = piece;
        // The level is whatever stands before the first "#": "2#KT_" gives level 2 and an indent
        // of 1050. If that part is not a number, even if it is empty, an error is thrown and the
        // lines before it stay added. A piece without "#" becomes a line at level 0 with no
        // labels.
        if (hash >= 0) {
            bool numeric = false;
            level = piece.left(hash).trimmed().toInt(&numeric);
            if (!numeric)
                throw TrappedError::typeMismatch();
            line = piece.mid(hash);
        }
        AddStrView1(line, i, level * 500 + 50);
    }
}

// May be called again with the same tree: the connections are made only when the tree changes,
// otherwise one click would be handled several times. A null order is replaced by a new empty one,
// so Order is set afterwards.
void UC_EditOrder::IniViewOrder(std::shared_ptr<Order_cls> pOrder, QTreeWidget *pTrV, double pleft, double pTop)
{
    if (TrV != pTrV) {
        // The old tree is released before TrV changes, or its clicks would still act on this
        // editor.
        for (const auto &connection : m_treeConnections)
            disconnect(connection);
        m_treeConnections.clear();
        m_clickChosen = nullptr;
        if (TrV)
            TrV->removeEventFilter(this);
        if (pTrV) {
            // Escape shuts the list and nothing else: the window under it stays.
            pTrV->installEventFilter(this);
            // A click on a node applies the choice. A double click applies it too, but once: its first
            // click has already applied it, and a second application would add a template or a
            // condition twice. The tree hides when it loses the focus.
            m_treeConnections << connect(pTrV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
                m_clickChosen = node;
                TrV_DblClick();
            });
            m_treeConnections << connect(pTrV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
                // The remembered node is only compared, not followed, so it does no harm if the
                // first click's choice has already removed it.
                const bool applied = node == m_clickChosen;
                m_clickChosen = nullptr;
                if (!applied)
                    TrV_DblClick();
            });
            // The signal covers the whole application, so the widget losing the focus is checked
            // against the tree.
            m_treeConnections << connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
                if (old && old == TrV)
                    TrV_LostFocus();
            });
        }
    }
    TrV = pTrV;
    TrVOffset = QPointF(pleft, pTop);
    Order = pOrder ? std::move(pOrder) : std::make_shared<Order_cls>();
    ViewOrder(Order);
}

void UC_EditOrder::ViewOrder(const std::shared_ptr<Order_cls> &pOrder)
{
    ClealAll();
    if (pOrder)
        SetViewStr1(pOrder->OrderStr);
}

// Position -1 adds the labels to the current line; any other position first adds a line there.
// pleft matters only in that second case.
void UC_EditOrder::AddStrView1(const QString &pformat, qint32 pinRow, qint32 pleft, qint32)
{
    if (!Rows)
        return;
    if (pinRow != -1)
        AddRow(pinRow, pleft);
    if (!CurrRow)
        return;
    // What stands before the first "#K" is not an item and is dropped. Cutting removes the mark,
    // so it is put back on each piece: "#KT_TabA#KV_5" yields "#KT_TabA" and "#KV_5". A piece
    // without an underscore gets the token "#K", which is not in the table.
    QStringList pieces = pformat.split(QStringLiteral("#K"));
    pieces.removeFirst();
    for (const QString &piece : pieces) {
        const QString item = QStringLiteral("#K") + piece;
        const int underscore = piece.indexOf(QLatin1Char('_'));
        const QString token = QStringLiteral("#K") + (underscore < 0 ? QString() : piece.left(underscore + 1));
        switch (labelsOfToken(token)) {
        case ItemLabels::None: break;
        case ItemLabels::Keyword: AddKeyLab(item); break;
        case ItemLabels::Choice: AddObjLab(item); break;
        case ItemLabels::Operator: AddSignLab(item, -1, -1); break;
        case ItemLabels::Value: AddValueLab(item, -1, -1); break;
        case ItemLabels::Add: AddVirLab(item, -1, -1); break;
        case ItemLabels::Condition:
            AddObjLab(kChoicePlaceholder);
            AddSignLab(kOperatorPlaceholder, -1, -1);
            AddValueLab(kValuePlaceholder, -1, -1);
            break;
        case ItemLabels::TableField: AddObjLab(kChoicePlaceholder); break;
        case ItemLabels::FieldValue:
            AddObjLab(kChoicePlaceholder);
            AddKeyLab(QStringLiteral("#KS_="));
            AddValueLab(kValuePlaceholder, -1, -1);
            break;
        case ItemLabels::SetValue: AddValueLab(kValuePlaceholder, -1, -1); break;
        }
    }
}

// Inserts a template of one or more lines, cut at carriage return plus line feed. The first and
// last lines stand at pleft and those between are set in by 500, so three lines at 50 come out at
// 50, 550 and 50. With position -1 no lines are added and the labels of every template line join
// the current one.
void UC_EditOrder::AddStrView(const QString &pformat, qint32 pinRow, qint32 pleft, qint32)
{
    if (!Rows)
        return;
    const QStringList lines = pformat.split(QStringLiteral("\r\n"));
    const qint32 n = lines.size();
    for (qint32 k = 0; k < n; ++k) {
        if (pinRow != -1) {
            if (k == 0)
                InsertRow(pinRow, pleft, n);
            else
                AddRow(pinRow + k, k < n - 1 ? pleft + 500 : pleft);
        }
        // The line has just been made above, so -1 keeps AddStrView1 from adding a second one.
        AddStrView1(lines.at(k), -1, pleft);
    }
}
