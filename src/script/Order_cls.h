#pragma once

#include "script/Orders_Cls.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class RunOrder_Cls;
class RunVar_cls;
class RunVars_Cls;

// The node types of a parsed script (Order_cls::OType).
namespace ScriptNodeType {
constexpr qint32 Loop = 1;               // "#KCStart_": a loop over records; its body as children
constexpr qint32 Condition = 2;          // "#KIStart_": a then branch and, when present, an else branch
constexpr qint32 Modify = 3;             // "#KUp_"
constexpr qint32 AddRecord = 4;          // "#KADD_"
constexpr qint32 Delete = 5;             // "#KDel_"
constexpr qint32 Select = 6;             // "#KSel_"
constexpr qint32 Root = 7;               // the whole script
constexpr qint32 ElseBranch = 12;        // "#KNotIF_"
constexpr qint32 ThenBranch = 13;        // "#KYesIF_"
constexpr qint32 Relation = 16;          // a palette command only; never parsed
constexpr qint32 SaveToFileStart = 17;   // "#KVyrSaveToFileS_": its body as children
constexpr qint32 SaveToFileEnd = 18;     // "#KVyrSaveToFileE_"
constexpr qint32 RowItem = 19;           // "#KKeyVyrAddRowItem_"
constexpr qint32 AddRowAndCopyStart = 20; // "#KKeyVyrAddRowAndCopyS_": its body as children
constexpr qint32 AddRowAndCopyEnd = 21;  // "#KKeyVyrAddRowAndCopyE_"
constexpr qint32 Action = 31;            // "#KAct_"
} // namespace ScriptNodeType

// One node of a parsed command script: the root (the whole script), a statement (one line), or a
// branch of a condition. A script is a text of lines ended by "-R-"; each line is its level in
// decimal digits followed by its items ("#K" + token name + "_", argument, "\view:" + caption).
// Lines are nested by level: the body of a block runs up to the next line of the block's own
// level, its end line. The script editor also uses nodes as the templates of its palette (OName,
// FormatStr), which the parser never fills.
//
// A line that stops the parser raises a TrappedError whose description names the line by its
// number in the whole script.
class Order_cls
{
public:
    Order_cls() = default;
    Order_cls(const Order_cls &) = delete;
    Order_cls &operator=(const Order_cls &) = delete;

    // The parent; not owned (the parent owns its children). Unset for the root and for the branches
    // of a condition.
    Order_cls *FatherOrder = nullptr;

    // Runs the children against the host window (null: the run works on the run record sets alone),
    // in one transaction that a failing statement takes back with one notice naming its line. The
    // given run variables, when set, replace the node's; they are dropped at the end. A non-empty
    // error text (required fields left empty) refuses the save-to-file blocks. A run started while
    // this tree runs returns at once. Always the empty text. Built with the script runtime.
    QString RunTrain(const std::shared_ptr<RunVars_Cls> &pRunVars, QObject *Faform, const QString &ErrTemp);

    // Parses the whole script into this node, which becomes the root (type 7, OrderStr the whole
    // text); the statements are appended to the children already there. A line that stops the
    // parse raises; the nodes built before it stay.
    void LoadOrder(const QString &script);
    // Sets the run variables of the next run.
    void SetVars(const std::shared_ptr<RunVars_Cls> &vars) { m_runVars = vars; }
    // Makes `fatherVar` the variable's father and adds the variable to this node's run variables
    // under the key (its own Vkey when the key is empty), making them first when there are none.
    void AddVars(const std::shared_ptr<RunVar_cls> &var, const QString &key,
                 const std::shared_ptr<RunVar_cls> &fatherVar);
    // Parses the lines into children of `father`.
    void LoadOrderSub(const QStringList &lines, Order_cls &father);

    // The children in order, created empty on first read.
    std::shared_ptr<Orders_Cls> Orders();
    void setOrders(std::shared_ptr<Orders_Cls> orders) { m_orders = std::move(orders); }

    // Has no effect.
    void ActionOrder() {}

    QString Vars;      // free text of the palette; no role in parsing or running
    QString OrderStr;  // the root: the whole script; a statement: its line; a branch: its token
    QString FormatStr; // template text of a palette command
    qint32 OType = 0;  // ScriptNodeType
    QString OName;     // shown name of a palette command
    // The 1-based number of the node's line in the whole script, so that a failed run can say
    // where; 0 for the root.
    qint32 LineNo = 0;

    // The body lines of a block or branch, as cut from the script (a copy in and out).
    QStringList Strlist() const { return m_strlist; }
    void setStrlist(const QStringList &lines) { m_strlist = lines; }

    // The run variables set for the run, or null.
    std::shared_ptr<RunVars_Cls> RunVars() const { return m_runVars; }

private:
    // The statements of this node's list, run one after the other; the first fault raises.
    void runList(QObject *host, const QString &errTemp);
    // The run object, made on first use.
    RunOrder_Cls &runObject();
    // The field text of an add-row-and-copy modify line; "field=value" pairs of the block's modify
    // lines (empty when there are none or on a fault, which is shown).
    QString GetFieldNameVyr(const QString &line);
    QStringList GetFieldAndVarVyr();

    // Parses `lines`, the first of which is line `firstLine` of the whole script.
    void loadLines(const QStringList &lines, Order_cls &father, qint32 firstLine);
    // The index of the first line after `start` whose level is `level`; 0 when there is none.
    static qsizetype FindBlockEnd(const QStringList &lines, qsizetype start, qint32 level, qint32 firstLine);
    // The index of the first line between `start` and `end` (both excluded) that holds a "#", whose
    // level is `level` and which holds `token` in any case; 0 when there is none.
    static qsizetype FindElseLine(const QStringList &lines, qsizetype start, qsizetype end, qint32 level,
                                  const QString &token, qint32 firstLine);
    // Lines `from` to `to`; a reversed range (an empty body) raises, naming the line before `from`,
    // line `lineNo` of the script.
    static QStringList CopyLines(const QStringList &lines, qsizetype from, qsizetype to, qint32 lineNo);

    std::shared_ptr<Orders_Cls> m_orders;
    QStringList m_strlist;
    std::shared_ptr<RunVars_Cls> m_runVars;
    std::shared_ptr<RunOrder_Cls> m_run;
    bool m_running = false;
};
