/*
 * Turns the choice tree's current node into an edit of the current label and line. TrV_DblClick
 * splits the node's key into a kind letter and an argument, and the letter picks the branch:
 * insert a palette template, rewrite the label, extend a condition or open an input box. The
 * lookup tables name the labels or the block of lines that an action brings along. CurrRow and
 * CurrLab are shared state: cutting a line's tail can destroy the current label, so its old Tag is
 * read beforehand and CurrLab is tested again before later writes.
 */
#include "script/editor/UC_EditOrder.h"

// Applying the choice clicked in the choice tree to the current label and line.

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "script/Order_cls.h"
#include "script/Orders_Cls.h"

#include <QTreeWidget>

namespace {

const QString kCondition = QStringLiteral("#KWhere_当#KCnd_#KVirADD_.增加.");

// Items an action appends to its line, by action key.
const QHash<QString, QString> &actionItems()
{
    // Keys are node keys without their kind letter: node "KSubList_" finds "SubList_". An action
    // in neither this table nor blockActions just changes its label.
    static const QHash<QString, QString> items = {
        {QStringLiteral("SubList_"), QStringLiteral("#KT_ XX台帐 ") + kCondition},
        {QStringLiteral("DBReport_"), QStringLiteral("#KReport_ XX报表 ") + kCondition},
        {QStringLiteral("DBInputV_"), QStringLiteral("#KShowSel_ XX查询") + kCondition},
        {QStringLiteral("DBFile_"), QStringLiteral("#KR_选择文件栏目")},
        {QStringLiteral("DBGridsheet_"), QStringLiteral("#KShowGridSheet_ XX表单") + kCondition},
        {QStringLiteral("ActSelSave_"), QStringLiteral("#KActSelSave_ XX章节")},
        {QStringLiteral("ActSaveArea_"), QStringLiteral("#KActSaveArea_ XX章节")},
        {QStringLiteral("RunSQL_"), QStringLiteral("#KRunSQL_ SQL语句= #KSetValue_")},
        {QStringLiteral("KeyVyrAddRow_"), QStringLiteral("#KKeyVyrAddRowItem_ 增加新行")},
        {QStringLiteral("KeyVyrShowSelectKey_"),
         QStringLiteral("#KKeyVyrShowUISelKey_ 关联关键字 = #KSetValue_") + kCondition},
    };
    return items;
}

// Actions that insert a block of lines: the palette template and the block's opening token.
struct BlockAction
{
    const char *palette;
    const char *startToken;
};

const QHash<QString, BlockAction> &blockActions()
{
    static const QHash<QString, BlockAction> blocks = {
        {QStringLiteral("KeyVyrAddRowAndCoyp_"), {"O20", "#KKeyVyrAddRowAndCopyS_"}},
        {QStringLiteral("VyrSaveToFile_"), {"O17", "#KVyrSaveToFileS_"}},
    };
    return blocks;
}

} // namespace

qint32 UC_EditOrder::currentRowPosition() const
{
    // Lines count from 1, so the third line gives 2 + 1 = 3. A line that is not in Rows gives -1 +
    // 1 = 0, the same result as having no current line.
    return Rows && CurrRow ? qint32(Rows->indexOf(CurrRow)) + 1 : 0;
}

qint32 UC_EditOrder::currentLabPosition() const
{
    if (!CurrRow || !CurrLab)
        return 0;
    for (qint32 i = 1; i <= CurrRow->LabListS.Count(); ++i) {
        if (CurrRow->labAt(i) == CurrLab)
            return i;
    }
    return 0;
}

void UC_EditOrder::insertBlockTemplate(const QString &paletteKey, const QString &startToken)
{
    const QString format = Palette->Item(paletteKey)->FormatStr;
    const qint32 position = currentRowPosition();
    // The line that follows the current one where it stands now: a block already opened there is
    // not opened twice.
    if (Rows->size() > position) {
        if (Rows->at(position)->GetIndexKey(1) != startToken)
            AddStrView(format, TrV->property("Tag").toInt(), CurrRow->StarLeft);
        return;
    }
    // Here the current line is the last one, so the template goes to the end, at the fixed left
    // position 50 instead of the line's own StarLeft.
    AddStrView(format, Rows->size(), 50);
}

void UC_EditOrder::addConditionAfterConnector()
{
    // Both numbers are taken before any label is added, because the number of labels behind the
    // connector selects the case. With 8 labels, place 8 appends, place 7 moves one label and
    // place 5 inserts ahead of the last three. Any other place adds nothing.
    const qint32 at = currentLabPosition();
    const qint32 count = CurrRow->LabListS.Count();
    const QString choice = QStringLiteral("#KR_选择内容");
    const QString sign = QStringLiteral("#KS_比较符号");
    const QString value = QStringLiteral("#KV_参照值");
    if (at == count) {
        AddObjLab(choice);
        AddSignLab(sign, -1, -1);
        AddValueLab(value, -1, -1);
        AddVirLab(QStringLiteral("#KVirADD_.增加."), -1, -1);
    } else if (at == count - 1) {
        // The one label after the connector moves behind the new condition.
        const QPointer<EditLabel> last = CurrRow->labAt(count);
        CurrRow->LabListS.Remove(count);
        AddObjLab(choice);
        AddSignLab(sign, -1, -1);
        AddValueLab(value, -1, -1);
        AddVirLab(QStringLiteral("#KVirADD_.增加."), -1, -1);
        if (last) {
            qint16 end = -1;
            CurrRow->AddLab(last, QString(), end);
        }
    } else if (at == count - 3) {
        // Recomputed for every call, since each inserted label raises the count: starting from 8
        // labels the positions are 5, 6, 7 and 8, which keeps the new labels in order. Three
        // trailing labels match the selection template appended in TrV_DblClick, where comparison,
        // value and "#KO_" follow the closing brace; hence the "}" in the last caption here.
        auto after = [this] { return qint16(CurrRow->LabListS.Count() - 3); };
        InsertObjLab(choice, -1, after());
        AddSignLab(sign, -1, after());
        AddValueLab(value, -1, after());
        AddVirLab(QStringLiteral("#KVirADD_.增加.}"), -1, after());
    }
    ArrangeRowLabs(*CurrRow);
}

void UC_EditOrder::TrV_DblClick()
{
    if (!TrV)
        return;
    QTreeWidgetItem *node = TrV->currentItem();
    if (!node)
        return;
    // A group of run variables only opens and closes.
    if (node->data(0, NodeGroupRole).toBool())
        return;
    try {
        const QString nodeKey = node->data(0, NodeKeyRole).toString();
        const QString kind = nodeKey.left(1);
        const QString argument = nodeKey.mid(1);
        const QString text = node->text(0);

        if (kind == QLatin1String("O")) {
            if (!Palette || !CurrRow)
                return;
            // The new lines go after the tree's line; the current line stays the one it was.
            const std::shared_ptr<EditRow> current = CurrRow;
            // The palette is keyed with the letter included, so this lookup takes the whole node
            // key rather than the argument.
            AddStrView(Palette->Item(nodeKey)->FormatStr, TrV->property("Tag").toInt(), CurrRow->StarLeft);
            CurrRow = current;
            return;
        }
        if (!CurrLab || !CurrRow)
            return;
        // Copied before any branch removes labels. For the Tag "#KR_DBSelect_" the token is "#KR_"
        // and the argument "DBSelect_"; replaceLabel keeps the token and swaps the argument.
        const QString token = TokenOf(CurrLab->Tag);
        const QString labArgument = CurrLab->Tag.mid(token.size());
        // A label removed with the line's tail (an odd script's action label past the second place)
        // is not written to.
        auto replaceLabel = [&] {
            if (!CurrLab)
                return;
            CurrLab->Tag = token + argument;
            CurrLab->setCaption(text);
            ArrangeRowLabs(*CurrRow);
        };
        auto append = [this](const QString &items) { AddStrView(items, -1, 50); };

        if (kind == QLatin1String("V")) {
            if (argument == QLatin1String("ShowAll_"))
                RemoveLabsFrom(6, *CurrRow);
            replaceLabel();
        } else if (kind == QLatin1String("K")) {
            // The previous action's labels go first, otherwise the new items would be appended
            // behind them.
            RemoveLabsFrom(3, *CurrRow);
            if (actionItems().contains(argument)) {
                append(actionItems().value(argument));
            } else if (blockActions().contains(argument) && labArgument != argument) {
                // Choosing the action the label already holds inserts no second block. That test
                // needs the old argument, which is why replaceLabel runs last.
                const BlockAction block = blockActions().value(argument);
                const std::shared_ptr<EditRow> current = CurrRow;
                insertBlockTemplate(QLatin1String(block.palette), QLatin1String(block.startToken));
                CurrRow = current;
            }
            replaceLabel();
        } else if (kind == QLatin1String("T") || kind == QLatin1String("S") || kind == QLatin1String("Y")) {
            replaceLabel();
        } else if (kind == QLatin1String("A")) {
            CurrLab->Tag = token + argument;
            CurrLab->setCaption(text);
            addConditionAfterConnector();
        } else if (kind == QLatin1String("L")) {
            // A "#KSel_" label brought its own tail, which must go before another list is chosen.
            // If the label itself stood in that tail, CurrLab is now null and the error is
            // reported by the handler below.
            if (token == QLatin1String("#KSel_"))
                RemoveLabsFrom(3, *CurrRow);
            if (!CurrLab)
                throw TrappedError::objectNotSet();
            const QString first = CurrRow->GetFirstKey();
            // On such a line the node's argument is not used: the Tag is fixed, and the "{" added
            // to the caption is closed by the "}" inside the appended template. The label is
            // written before the tail is cut, while it is known to exist.
            if (first == QLatin1String("#KIStart_")) {
                CurrLab->Tag = QStringLiteral("#KR_DBSelect_");
                CurrLab->setCaption(text + QLatin1Char('{'));
                RemoveLabsFrom(3, *CurrRow);
                append(QStringLiteral("#KT_ XX台帐 #KMode_选择模式: #KR_选择内容#KWhere_当#KCnd_#KVirADD_.增加.}"
                                      "#KS_比较符号#KV_参照值#KO_ 就"));
            } else {
                CurrLab->Tag = QStringLiteral("#KList_") + argument;
                CurrLab->setCaption(text);
                // The plain "#KSel_" Tag replaces "#KList_#KSel_", whose token would be "#KList_";
                // the next list choice then recognises the label and cuts its tail.
                if (argument == QLatin1String("#KSel_")) {
                    CurrLab->Tag = QStringLiteral("#KSel_");
                    append(first == QLatin1String("#KVyrSaveToFileS_")
                               ? QStringLiteral("#KT_ XX台帐 #KVyrTableField_") + kCondition
                               : QStringLiteral("#KT_ XX台帐 ") + kCondition);
                }
            }
            ArrangeRowLabs(*CurrRow);
        } else if (kind == QLatin1String("E")) {
            if (argument == QLatin1String("VInput_"))
                OpenValueInput();
            else if (argument == QLatin1String("VAut_"))
                OpenFormulaBox();
        } else if (kind == QLatin1String("M")) {
            RemoveLabsFrom(3, *CurrRow);
            if (!CurrLab)
                throw TrappedError::objectNotSet();
            // The Tag stays as it was; this kind changes the caption and rebuilds the tail.
            CurrLab->setCaption(text);
            append(QStringLiteral("#KMsgbox_提示内容#KS_比较符号#KV_参照值#KO_ 就"));
            ArrangeRowLabs(*CurrRow);
        }
    } catch (const TrappedError &error) {
        // Nothing is rolled back: labels removed or added before the error stay that way.
        PublicFunction_Bas::ShowFriendlyDbError(error);
    }
}
