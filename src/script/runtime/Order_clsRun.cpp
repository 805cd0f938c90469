// Running a parsed script: Order_cls::RunTrain and the statement list it walks. Defined with the
// script runtime, which carries out the statements, so that the script model stays below it.

#include "script/Order_cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "script/RunVars_Cls.h"
#include "script/runtime/RunOrder_Cls.h"
#include "script/runtime/ScriptRun.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QScopeGuard>

namespace {

const QString kView = QStringLiteral("\\view:");
// Passed along with each record set that a loop or a save-to-file block hands to the run
// variables.
const QString kResetNow = QStringLiteral("ResetNow");

// A statement that failed: the run stops and names the line.
struct StatementFailure
{
    // Belongs to the innermost statement that failed: enclosing lists pass the failure on
    // unchanged.
    qint32 lineNo = 0;
    QString line;
    TrappedError error;
};

// Whether the host is a record window, the only host that shows the progress of a loop.
bool isRecordWindow(const QObject *host)
{
    for (const QMetaObject *meta = host ? host->metaObject() : nullptr; meta; meta = meta->superClass()) {
        // The class is recognised by its name, with or without a namespace. Going up through the
        // superclasses makes windows derived from it count as well, and a null host gives false.
        const QByteArray name(meta->className());
        if (name == "Frm_Grid" || name.endsWith("::Frm_Grid"))
            return true;
    }
    return false;
}

// The object a host offers under a property's name; a host without it raises the missing-member
// error.
QVariant hostProperty(QObject *host, const char *name)
{
    const QVariant value = host->property(name);
    // QObject::property gives an invalid QVariant for a name the object does not have, which is
    // how a missing member shows.
    if (!value.isValid())
        throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));
    return value;
}

// Accepts a QProgressBar or another object with a declared "Value" property. setProperty returns
// false for an undeclared one, and that raises the missing-member error just as a null bar does.
void setProgress(QObject *host, double value)
{
    const int percent = int(vb::RoundBankers(value));
    QObject *bar = hostProperty(host, "QvPBar").value<QObject *>();
    if (auto *progress = qobject_cast<QProgressBar *>(bar))
        progress->setValue(percent);
    else if (!bar || !bar->setProperty("Value", percent))
        throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));
}

// The display mode of the host's function object: 3 is select mode.
qint32 viewModeOf(QObject *host)
{
    const QVariant config = hostProperty(host, "FormConfig");
    // The host may hold its function object as a raw or as a shared pointer, and the QVariant type
    // has to match exactly. A null pointer of either kind falls through to the error at the end.
    if (config.metaType() == QMetaType::fromType<FunForm_cls *>()) {
        if (const FunForm_cls *form = config.value<FunForm_cls *>())
            return form->ViewMode;
    }
    if (config.metaType() == QMetaType::fromType<std::shared_ptr<FunForm_cls>>()) {
        if (const auto form = config.value<std::shared_ptr<FunForm_cls>>())
            return form->ViewMode;
    }
    throw TrappedError::objectNotSet();
}

// The captions of a line: the text after each "\view:" up to the next item.
QString captionsOf(const QString &line)
{
    // "#KAct_\view:A#KAID_\view:B" gives "A B". The markers are left out, so that the error notice
    // shows the line as the user knows it; blank captions are dropped.
    QStringList captions;
    for (qsizetype at = line.indexOf(kView, 0, Qt::CaseInsensitive); at >= 0;
         at = line.indexOf(kView, at + 1, Qt::CaseInsensitive)) {
        const qsizetype start = at + kView.size();
        const qsizetype next = line.indexOf(QStringLiteral("#K"), start);
        const QString caption = line.mid(start, next < 0 ? -1 : next - start).trimmed();
        if (!caption.isEmpty())
            captions << caption;
    }
    return captions.join(u' ');
}

// Completes a pending edit before the set is saved. A refused save becomes an error, which stops
// the script and has the run rolled back instead of going on with unsaved records.
void saveOrFail(const ado::RecordsetPtr &reset)
{
    if (reset->EditMode() != ado::adEditNone)
        reset->Update();
    if (!gSQLAction->SaveReset(reset, ado::adAffectAllChapters))
        throw TrappedError::runtime(3251, QStringLiteral("The records could not be saved"));
}

} // namespace

// Each node creates its own run object on first use and keeps it for later runs. It has to be
// given the current run variables every time, as RunTrain and runList do.
RunOrder_Cls &Order_cls::runObject()
{
    if (!m_run)
        m_run = std::make_shared<RunOrder_Cls>();
    return *m_run;
}

// Runs the whole tree as one unit: runList carries out the statements, then the run is committed,
// or rolled back at the first failure. The result is a null string on every path, so a caller
// learns of a failure only through the log and the notice.
QString Order_cls::RunTrain(const std::shared_ptr<RunVars_Cls> &pRunVars, QObject *Faform, const QString &ErrTemp)
{
    // A run started while this tree runs (from a message box of the running one) would share its
    // run object and record sets: it is refused.
    if (m_running)
        return QString();
    // Without an argument, the variables the node already holds are used.
    if (pRunVars)
        m_runVars = pRunVars;
    runObject().RVars = m_runVars;
    if (Orders()->Count() == 0)
        return QString();

    m_running = true;
    // Clears the flag and drops the variables on every way out, exceptions included. A flag left
    // set would have all later runs of this tree refused.
    const auto done = qScopeGuard([this] {
        m_running = false;
        m_runVars.reset();
    });
    ScriptRun run;
    try {
        runList(Faform, ErrTemp);
        run.commit();
    } catch (const StatementFailure &failure) {
        // Taken back before the notice opens, so the run is already undone while the message waits
        // for the user.
        run.rollback();
        PublicFunction_Bas::LogError(failure.error, QStringLiteral("in RunTrain %1").arg(failure.lineNo), 2, true);
        MessageHandler::current().showNotice(QStringLiteral("命令处理错误，请检查脚本。\r\n%1 %2")
                                                 .arg(failure.lineNo)
                                                 .arg(captionsOf(failure.line)),
                                             2, QString(), false, QString());
    }
    return QString();
}

// Walks the child statements in order and acts on each by its type. Blocks call runBody, which
// enters this method again on the child node. An exception from a statement is wrapped with its
// line number and text, and ends the walk.
void Order_cls::runList(QObject *host, const QString &errTemp)
{
    RunOrder_Cls &run = runObject();
    run.RVars = m_runVars;
    // Start and end of the block are two sibling statements, so what the start produces has to
    // outlive its own pass through the loop.
    ado::RecordsetPtr current; // the record set of this list's last save-to-file start
    QStringList pairs;         // the copy pairs of this list's last add-row-and-copy start

    // A loop or save block needs run variables to hand its record set to. The run object reads
    // record sets through RVars, so that pointer is renewed as well.
    auto ensureVars = [&] {
        if (!m_runVars)
            m_runVars = std::make_shared<RunVars_Cls>();
        run.RVars = m_runVars;
    };
    // A body runs with this list's run variables and drops them when it ends, as a run does.
    auto runBody = [&](Order_cls &node) {
        // The body shares the same variables object, so it sees the record sets of the lists
        // around it. It gets an empty errTemp, so the required-field message holds back only
        // save-to-file blocks in the outermost list.
        node.m_runVars = m_runVars;
        const auto drop = qScopeGuard([&node] { node.m_runVars.reset(); });
        node.runList(host, QString());
    };

    const std::shared_ptr<Orders_Cls> children = Orders();
    for (const auto &childPtr : *children) {
        Order_cls &child = *childPtr;
        try {
            switch (child.OType) {
            case ScriptNodeType::Loop: {
                // Tells the cases below apart: true for a set the loop queried itself, false for
                // one the run already held.
                bool opened = false;
                ado::RecordsetPtr reset = run.GetCycReset(child.OrderStr, host, opened, ScriptNodeType::Loop);
                // An empty set ends the statement here, which also keeps the progress divisions
                // below from dividing by zero.
                if (!reset || reset->RecordCount() <= 0)
                    break;
                reset->MoveFirst();
                const bool recordWindow = isRecordWindow(host);
                if (opened) {
                    ensureVars();
                    // Has to come before the body, whose statements read their record sets from
                    // the run variables.
                    m_runVars->ResetLastTowADORecordset(reset, kResetNow);
                    if (recordWindow)
                        CallByName(host, "StarPree", {});
                    while (!reset->Eof()) {
                        // Remembers the row, since the body may move the set itself. If it went
                        // from row 3 to row 4, a further MoveNext would skip row 4.
                        const QVariant mark = reset->Bookmark();
                        runBody(child);
                        // Changes are saved while the set still stands on the row, before progress
                        // is shown and before it moves on.
                        if (reset->EditMode() != ado::adEditNone || (reset->Status() & ado::adRecModified))
                            saveOrFail(reset);
                        // Row 3 of 12 shows 25.
                        if (recordWindow)
                            setProgress(host, 100.0 * reset->AbsolutePosition() / reset->RecordCount());
                        if (!reset->Eof() && reset->Bookmark() == mark)
                            reset->MoveNext();
                    }
                    if (recordWindow)
                        CallByName(host, "OutPree", {});
                } else if (host && viewModeOf(host) == FunForm_cls::ViewModeSelect) {
                    // In select mode the rows ticked in the grid decide what is processed; the
                    // record set only had to be non-empty.
                    auto *grid = qobject_cast<spread::SheetView *>(hostProperty(host, "fpSpd_Grid").value<QObject *>());
                    if (!grid)
                        throw TrappedError::objectNotSet();
                    // From the bottom up: a row removed by the body does not change the numbers of
                    // the rows still to come.
                    for (int row = grid->sheet()->maxRows(); row >= 1; --row) {
                        // Column 1 holds the tick, and both 1 and -1 count as ticked.
                        const double tick = vb::CDbl(grid->sheet()->value(1, row));
                        if (tick != 1 && tick != -1)
                            continue;
                        // The body works on the host's current record, so the row is made active
                        // first; it is passed over unless ShowCurrData answers true.
                        grid->setActiveCell(1, row);
                        if (CallByName(host, "ShowCurrData", {}).toBool())
                            runBody(child);
                    }
                } else {
                    // Fixed before the walk, because the body may change the record count. With 8
                    // records a step is 12.5, and the third one shows 37.5.
                    const double step = 100.0 / reset->RecordCount();
                    qint32 counter = 0;
                    if (recordWindow)
                        CallByName(host, "StarPree", {});
                    // A set that the body emptied ends the walk (EOF and BOF both).
                    while (!reset->Eof()) {
                        const QVariant mark = reset->Bookmark();
                        ++counter;
                        runBody(child);
                        if (recordWindow)
                            setProgress(host, step * counter);
                        // The body may have moved the set past its last record, where there is no
                        // current row left to compare.
                        if (reset->Eof())
                            break;
                        if (reset->Bookmark() == mark)
                            reset->MoveNext();
                    }
                    if (recordWindow)
                        CallByName(host, "OutPree", {});
                }
                break;
            }
            case ScriptNodeType::Condition: {
                // Item 1 is the body for a true condition and item 2, when there is one, the
                // "otherwise" body; the numbering starts at 1.
                const auto branches = child.Orders();
                if (run.RunIFStr(child.OrderStr, host)) {
                    runBody(*branches->Item(1));
                } else if (branches->Count() > 1) {
                    runBody(*branches->Item(2));
                    QCoreApplication::processEvents();
                }
                break;
            }
            case ScriptNodeType::Modify: {
                // Needed for the call only: when writing, RunUpdata leaves it as it is.
                QString value;
                run.RunUpdata(child.OrderStr, host, value, true);
                break;
            }
            case ScriptNodeType::AddRecord:
                run.RunAddStr(child.OrderStr);
                break;
            case ScriptNodeType::SaveToFileStart: {
                // A message about empty required fields holds back the block: it is shown here
                // once, and the end statement then does nothing either.
                if (!errTemp.isEmpty()) {
                    MessageHandler::current().showNotice(errTemp, 2, QStringLiteral("必填字段为空值！"), false,
                                                         QString());
                    break;
                }
                bool opened = false;
                ado::RecordsetPtr reset =
                    run.GetCycReset(child.OrderStr, host, opened, ScriptNodeType::SaveToFileStart);
                if (!reset)
                    break;
                // With no match a new record is added for the body to fill. A set of more than one
                // record is put on its first.
                if (reset->RecordCount() <= 0)
                    reset->AddNew();
                else if (reset->RecordCount() > 1)
                    reset->MoveFirst();
                ensureVars();
                m_runVars->ResetLastTowADORecordset(reset, kResetNow);
                runBody(child);
                // Saved before the set is kept for the end statement, which reads the value of the
                // table's automatic field from it.
                saveOrFail(reset);
                current = reset;
                break;
            }
            case ScriptNodeType::SaveToFileEnd:
                if (errTemp.isEmpty()) {
                    // The end statement looks for its start among the siblings of this node, so
                    // the node must be known before RunShow.
                    run.ROrder = &child;
                    run.RunShow(child.OrderStr, host, &current);
                }
                break;
            case ScriptNodeType::AddRowAndCopyStart:
                // Called on the child directly and not through runBody, so the variables have to
                // be handed over here. Nothing is written yet: the pairs wait for the end
                // statement.
                child.m_runVars = m_runVars;
                pairs = child.GetFieldAndVarVyr();
                break;
            case ScriptNodeType::AddRowAndCopyEnd: {
                if (pairs.isEmpty() || !host)
                    break;
                // A host that refused the new row (it told why) gets no values: they would land in
                // the record it stands on.
                const QVariant added = CallByName(host, "GDAddNewRow", {});
                // A host method that returns no value gives an invalid QVariant, which counts as
                // accepted.
                if (added.isValid() && !added.toBool())
                    break;
                ado::RecordsetPtr first;
                try {
                    first = m_runVars ? m_runVars->ResetCol()->Item(1) : nullptr;
                } catch (const TrappedError &) {
                    // Having no first record set is treated like an empty one, so the user gets
                    // the notice below and the script goes on.
                    first = nullptr;
                }
                if (!first || first->RecordCount() <= 0) {
                    MessageHandler::current().showNotice(QStringLiteral("数据填充失败，数据集中没有相关记录！"), 2,
                                                         QString(), false, QString());
                    break;
                }
                first->MoveLast();
                for (const QString &pair : pairs) {
                    // Cut at the first "=", so a value may hold more of them:
                    // "Field_UseT.Note=a=b" sets the text "a=b".
                    const qsizetype equals = pair.indexOf(u'=');
                    run.SetValue(pair.left(equals), pair.mid(equals + 1), host);
                }
                break;
            }
            case ScriptNodeType::Action:
                run.RunShow(child.OrderStr, host, nullptr);
                break;
            default: // delete, select, row item and the rest: nothing
                break;
            }
        } catch (const StatementFailure &) {
            // Already names the inner line; wrapping it again would report the line of the block
            // instead.
            throw;
        } catch (const TrappedError &error) {
            throw StatementFailure{child.LineNo, child.OrderStr, error};
        } catch (const std::exception &error) {
            throw StatementFailure{child.LineNo, child.OrderStr,
                                   TrappedError::runtime(5, QString::fromLocal8Bit(error.what()))};
        }
    }
}

// "#KR_Field_UseT.Qty\view:Amount" gives "Field_UseT.Qty". The prefix stays, as SetValue needs it
// to choose its target. Without the marker or a caption after it, a message is shown and the
// result is a null string.
QString Order_cls::GetFieldNameVyr(const QString &line)
{
    const qsizetype at = line.indexOf(QStringLiteral("Field_"));
    const qsizetype view = at < 0 ? -1 : line.indexOf(kView, at, Qt::CaseInsensitive);
    if (view < 0) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err on GetFieldNameVyr"));
        return QString();
    }
    return line.mid(at, view - at).trimmed();
}

// Works out the modify statements below this node without carrying them out, and returns them as
// "target=value" texts.
QStringList Order_cls::GetFieldAndVarVyr()
{
    QStringList pairs;
    if (Orders()->Count() == 0)
        return pairs;
    RunOrder_Cls &run = runObject();
    try {
        for (const auto &child : *Orders()) {
            if (child->OType != ScriptNodeType::Modify)
                continue;
            const QString field = GetFieldNameVyr(child->OrderStr);
            if (!m_runVars)
                m_runVars = std::make_shared<RunVars_Cls>();
            run.RVars = m_runVars;
            const auto resets = m_runVars->ResetCol();
            // Values come from the last record of the first set, the same record the end statement
            // moves to.
            if (resets->Count() > 0 && resets->Item(1)->RecordCount() > 0)
                resets->Item(1)->MoveLast();
            QString value;
            // There is no host, so fields are read from the run's record sets; the false argument
            // asks for the value alone.
            run.RunUpdata(child->OrderStr, nullptr, value, false);
            pairs << field + QLatin1Char('=') + value;
        }
    } catch (const TrappedError &) {
        // One failing statement discards the pairs collected so far, and with an empty list the
        // end statement adds no row.
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err on GetFieldAndVarVyr!"));
        return QStringList();
    }
    return pairs;
}
