/*
 * Parses script text into a tree of Order_cls nodes. LoadOrder cuts the text into lines, and
 * loadLines turns them into child nodes of a father, calling itself on a copy of the inner lines
 * for blocks and for the branches of a condition. The level number in front of a line serves to
 * find where a block ends and where its else line stands; the first token decides the node type.
 * Faults are raised with the line's number and text, and the nodes added to the father before the
 * fault stay there.
 */
#include "script/Order_cls.h"

#include "core/TrappedError.h"
#include "script/RunVars_Cls.h"

#include <QHash>

namespace {

const QString kLineEnd = QStringLiteral("-R-");
const QString kElseToken = QStringLiteral("#KNotIF_");

// A fault of one script line; the description names the line and says what is wrong with it.
TrappedError lineError(qint32 number, qint32 lineNo, const QString &line, const QString &fault)
{
    // Line and fault go in through one arg call, so a "%1" or "%3" inside the script text is not
    // taken for a placeholder.
    return TrappedError::runtime(number, QStringLiteral("Script line %1 \"%2\": %3").arg(lineNo).arg(line, fault));
}

// The level of a line: the decimal digits in front of its first "#".
qint32 levelOf(const QString &line, qint32 lineNo)
{
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0)
        throw lineError(5, lineNo, line, QStringLiteral("no item"));
    const QString digits = line.left(hash);
    // At most nine digits keep the value within a 32-bit integer. A blank or a minus sign in front
    // of the digits fails the test as well.
    bool ok = !digits.isEmpty() && digits.size() <= 9;
    for (const QChar c : digits)
        ok = ok && c >= u'0' && c <= u'9';
    if (!ok)
        throw lineError(13, lineNo, line, QStringLiteral("the level is not a number"));
    return digits.toInt();
}

// The first token of a line: from its first "#" through the first "_" after it.
QString firstTokenOf(const QString &line, qint32 lineNo)
{
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0)
        throw lineError(5, lineNo, line, QStringLiteral("no item"));
    const qsizetype underscore = line.indexOf(u'_', hash);
    if (underscore < 0)
        throw lineError(5, lineNo, line, QStringLiteral("an item without its \"_\""));
    // For "0#KAct_\view:执行#KAID_AddNew_" this is "#KAct_"; later items of the line play no part in
    // choosing the node.
    return line.mid(hash, underscore - hash + 1);
}

// The node type a block's start token opens, or 0.
qint32 blockType(const QString &token)
{
    if (token == QLatin1String("#KCStart_"))
        return ScriptNodeType::Loop;
    if (token == QLatin1String("#KVyrSaveToFileS_"))
        return ScriptNodeType::SaveToFileStart;
    if (token == QLatin1String("#KKeyVyrAddRowAndCopyS_"))
        return ScriptNodeType::AddRowAndCopyStart;
    return 0;
}

// The node type of a single statement's token, or 0 (placeholders, end lines of loops and
// conditions, and unknown tokens make no node).
qint32 statementType(const QString &token)
{
    // Tokens match with case. The two end tokens listed here belong to blocks whose end line gets
    // its own node; the end of a loop has no entry and is passed over.
    static const QHash<QString, qint32> kTypes = {
        {QStringLiteral("#KADD_"), ScriptNodeType::AddRecord},
        {QStringLiteral("#KUp_"), ScriptNodeType::Modify},
        {QStringLiteral("#KAct_"), ScriptNodeType::Action},
        {QStringLiteral("#KDel_"), ScriptNodeType::Delete},
        {QStringLiteral("#KSel_"), ScriptNodeType::Select},
        {QStringLiteral("#KKeyVyrAddRowItem_"), ScriptNodeType::RowItem},
        {QStringLiteral("#KVyrSaveToFileE_"), ScriptNodeType::SaveToFileEnd},
        {QStringLiteral("#KKeyVyrAddRowAndCopyE_"), ScriptNodeType::AddRowAndCopyEnd},
    };
    return kTypes.value(token, 0);
}

std::shared_ptr<Order_cls> newNode(qint32 type, const QString &orderStr, qint32 lineNo)
{
    auto node = std::make_shared<Order_cls>();
    node->OType = type;
    node->OrderStr = orderStr;
    node->LineNo = lineNo;
    return node;
}

} // namespace

void Order_cls::LoadOrder(const QString &script)
{
    OType = ScriptNodeType::Root;
    OrderStr = script;
    // Empty parts are kept because they count as lines; dropping them would shift the line numbers
    // of the nodes and the error texts. The new nodes are appended to those already in Orders(),
    // so loading twice into one node gives both sets.
    loadLines(script.split(kLineEnd, Qt::KeepEmptyParts, Qt::CaseSensitive), *this, 1);
}

void Order_cls::AddVars(const std::shared_ptr<RunVar_cls> &var, const QString &key,
                        const std::shared_ptr<RunVar_cls> &fatherVar)
{
    if (!var)
        throw TrappedError::objectNotSet();
    // Set before the list accepts the variable, so a key that AddItem refuses still leaves the new
    // father in place. A null father is stored as it is.
    var->FatherVar = fatherVar;
    if (!m_runVars)
        m_runVars = std::make_shared<RunVars_Cls>();
    m_runVars->AddItem(var, key);
}

void Order_cls::LoadOrderSub(const QStringList &lines, Order_cls &father)
{
    // Numbers start at 1 with the first line passed in, whatever place these lines have in a
    // larger script.
    loadLines(lines, father, 1);
}

std::shared_ptr<Orders_Cls> Order_cls::Orders()
{
    if (!m_orders)
        m_orders = std::make_shared<Orders_Cls>();
    return m_orders;
}

void Order_cls::loadLines(const QStringList &lines, Order_cls &father, qint32 firstLine)
{
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString &line = lines.at(i);
        const qint32 lineNo = firstLine + qint32(i);
        // The text behind the last "-R-" is usually empty, and neither it nor a lone "0" has an
        // item; firstTokenOf would raise error 5 for both.
        if (line.isEmpty() || line == QLatin1String("0")) {
            ++i;
            continue;
        }
        const QString token = firstTokenOf(line, lineNo);
        const qint32 level = levelOf(line, lineNo);

        if (const qint32 type = blockType(token)) {
            // Answer 0 can stand for "not found", because the search begins behind the start line
            // and so never answers index 0.
            const qsizetype end = FindBlockEnd(lines, i, level, firstLine);
            if (end == 0)
                throw lineError(9, lineNo, line, QStringLiteral("the block has no end line"));
            auto block = newNode(type, line, lineNo);
            // Copies the lines strictly between start and end; a block whose end line follows at
            // once raises error 9.
            block->m_strlist = CopyLines(lines, i + 1, end - 1, lineNo);
            block->loadLines(block->m_strlist, *block, lineNo + 1);
            // Holds the address of the father without owning it, so the father must stay in place
            // for as long as this pointer is used.
            block->FatherOrder = &father;
            father.Orders()->AddItem(block);
            i = end; // the end line is the father's next statement: a node only for some blocks
            continue;
        }

        if (token == QLatin1String("#KIStart_")) {
            const qsizetype end = FindBlockEnd(lines, i, level, firstLine);
            if (end == 0)
                throw lineError(9, lineNo, line, QStringLiteral("the condition has no end line"));
            // The else line stands one level below its condition: for a condition of level 0 it is
            // a line of level 1 with "#KNotIF_". The else line of a nested condition of level 1
            // has level 2 and is passed over.
            const qsizetype elseLine = FindElseLine(lines, i, end, level + 1, kElseToken, firstLine);
            auto condition = newNode(ScriptNodeType::Condition, line, lineNo);

            auto thenBranch = newNode(ScriptNodeType::ThenBranch, QStringLiteral("#KYesIF_"), lineNo);
            // The then branch ends before the else line if there is one, otherwise before the end
            // line. An empty branch raises error 9, so an else line directly after the start or
            // directly before the end is refused.
            thenBranch->m_strlist = CopyLines(lines, i + 1, (elseLine ? elseLine : end) - 1, lineNo);
            thenBranch->loadLines(thenBranch->m_strlist, *thenBranch, lineNo + 1);
            condition->Orders()->AddItem(thenBranch);
            if (elseLine) {
                const qint32 elseNo = firstLine + qint32(elseLine);
                auto elseBranch = newNode(ScriptNodeType::ElseBranch, kElseToken, elseNo);
                elseBranch->m_strlist = CopyLines(lines, elseLine + 1, end - 1, elseNo);
                // Numbering goes on from the else line itself, not from the start of the
                // condition.
                elseBranch->loadLines(elseBranch->m_strlist, *elseBranch, elseNo + 1);
                condition->Orders()->AddItem(elseBranch);
            }
            condition->FatherOrder = &father;
            father.Orders()->AddItem(condition);
            i = end + 1; // the condition's end line is consumed
            continue;
        }

        if (const qint32 type = statementType(token)) {
            auto statement = newNode(type, line, lineNo);
            statement->FatherOrder = &father;
            father.Orders()->AddItem(statement);
        }
        ++i;
    }
}

qsizetype Order_cls::FindBlockEnd(const QStringList &lines, qsizetype start, qint32 level, qint32 firstLine)
{
    // The level alone marks the end, whatever token the line bears, so the inner lines must have a
    // level other than that of the start line. Each line passed on the way needs a readable level
    // too: an empty one raises error 5 here, although loadLines would skip it.
    for (qsizetype j = start + 1; j < lines.size(); ++j) {
        if (levelOf(lines.at(j), firstLine + qint32(j)) == level)
            return j;
    }
    return 0;
}

qsizetype Order_cls::FindElseLine(const QStringList &lines, qsizetype start, qsizetype end, qint32 level,
                                  const QString &token, qint32 firstLine)
{
    for (qsizetype j = start + 1; j < end; ++j) {
        const QString &line = lines.at(j);
        if (!line.contains(u'#'))
            continue;
        // The token may stand anywhere in the line and in either case, unlike the start tokens,
        // which must come first and match exactly.
        if (levelOf(line, firstLine + qint32(j)) == level && line.contains(token, Qt::CaseInsensitive))
            return j;
    }
    return 0;
}

QStringList Order_cls::CopyLines(const QStringList &lines, qsizetype from, qsizetype to, qint32 lineNo)
{
    // The line named in the error is the one before the range, which is the line that opens the
    // block or branch.
    if (to < from || from < 0 || to >= lines.size())
        throw lineError(9, lineNo, lines.value(from - 1), QStringLiteral("the block or branch has no line"));
    return lines.mid(from, to - from + 1);
}
