/*
 * Keeps a list of selections and, under the same keys ("R" and the selection's number), the data
 * sets read for them. Selections are added singly or read from the TSysVDBSelect table; the data
 * sets are then opened with a where worked out from each selection's rule, and values are read or
 * written through full names of key, dot and column. Both collections come into being on first
 * use, and several methods take a null `m_dataSets` to mean that nothing has been opened. Some
 * methods put in sets that carry columns but no rows, which a later opening replaces. Some methods
 * log a TrappedError and return false or an empty value, while others let it reach the caller.
 */
#include "query/DBRESets_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/Correspond_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "query/DBRaleNodes.h"
#include "query/QueryServices_p.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "script/WorkNode_Cls.h"
#include "script/runtime/RunOrder_Cls.h"

#include <QRegularExpression>
#include <algorithm>

using PublicFunction_Bas::GetFieldPart;
using PublicFunction_Bas::GetTablePart;
using PublicFunction_Bas::LogError;

using query::hasCurrentRow;
using query::hasRows;

namespace {

const QString kScriptMark = QStringLiteral("#KWhere_");
const QString kScriptStart = QStringLiteral("#KR_");
const QString kOutsideMarker = QStringLiteral("外部条件值:");
// A condition that no row meets: the query returns its columns without data.
const QString kNoRows = QStringLiteral("1=2");

// Pairs of full names, child first: "R", anything, a digit, ".", anything, "=R", anything.
bool isPairRule(const QString &rule)
{
    // "R12.Code=R7.Code" is such a rule, "Code='5'" is not. The dot also matches line breaks, so a
    // rule over several lines is tested as a whole.
    static const QRegularExpression pattern(QStringLiteral("\\AR.*[0-9]\\..*=R.*\\z"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(rule).hasMatch();
}

// Whether the rule reads the current values of the selection under `key`: a script condition or
// pairs naming one of its fields.
bool ruleReads(const QString &rule, const QString &key)
{
    // Other rules, plain conditions and those with the outside marker, make no selection wait.
    if (!rule.contains(kScriptMark, Qt::CaseInsensitive) && !isPairRule(rule))
        return false;
    // The dot right after the key keeps R1 from matching "R11.", and the look-behind keeps it from
    // matching "AR1.". An underscore before the key is allowed, so "Field_R1.Code" counts as
    // reading R1.
    const QRegularExpression field(QStringLiteral("(?<![A-Za-z0-9])") + QRegularExpression::escape(key)
                                       + QStringLiteral("\\."),
                                   QRegularExpression::CaseInsensitiveOption);
    return field.match(rule).hasMatch();
}

} // namespace

DBRESets_Cls::DBRESets_Cls(QObject *parent)
    : QObject(parent)
{
}

DBRESets_Cls::~DBRESets_Cls() = default;

// --- the selection list --------------------------------------------------------------------------

reminds_cls &DBRESets_Cls::DBSelectS_()
{
    // Code that must not create the list, such as `DelAllSel` and `GetMainIndex`, tests
    // `m_selections` itself instead of calling this.
    if (!m_selections)
        m_selections = std::make_unique<reminds_cls>();
    return *m_selections;
}

void DBRESets_Cls::AddSelect(const std::shared_ptr<RemindSub_Cls> &pSel)
{
    DBSelectS_().AddItem(pSel);
}

bool DBRESets_Cls::ReadDBListByFatherkey(const QString &pFatherKey)
{
    // The rows are added to whatever the list already holds. Their order by VTC_Apply matters,
    // because the first selection serves as the main one when the rules name none.
    const ado::RecordsetPtr rows = query::action().SQLBakReSet(
        QStringLiteral("Select * from  TSysVDBSelect where VTC_Tag=") + PublicFunction_Bas::SqlTextLiteral(pFatherKey)
            + QStringLiteral("  order by VTC_Apply Asc  "),
        true);
    if (!rows)
        throw TrappedError::objectNotSet();
    for (; !rows->Eof(); rows->MoveNext()) {
        auto sel = std::make_shared<RemindSub_Cls>();
        sel->ReadDBVSelByReset(rows);
        AddSelect(sel);
    }
    // Set after the last row, so an exception while reading leaves the earlier value.
    Father_ = pFatherKey;
    return true;
}

bool DBRESets_Cls::SaveDBSelList(QString &pChangeStr, const QString &pFatherKey, bool pCloseConn)
{
    namespace catalogue = ledger::catalogue;
    reminds_cls &list = DBSelectS_();

    // What a failed save must give back: the selections' numbers and group keys.
    struct Before {
        // Shares the selection itself, so the old values can be put back into the very objects the
        // list holds.
        std::shared_ptr<RemindSub_Cls> sel;
        QString id;
        QString father;
    };
    QList<Before> before;
    for (const std::shared_ptr<RemindSub_Cls> &sel : list)
        before.append({sel, sel->RemindID, sel->FatherKey});

    // Pairs are gathered in a copy; the caller's string stays as it was when the save fails.
    QString change = pChangeStr;
    try {
        catalogue::inTransaction(catalogue::connection(), [&] {
            for (const std::shared_ptr<RemindSub_Cls> &sel : list) {
                // Read before storing, because storing a new selection changes its number and with
                // it its key.
                const QString oldKey = sel->RemindKey();
                // An N anywhere in the key marks a selection that has no stored number yet.
                const bool isNew = oldKey.contains(QLatin1Char('N'), Qt::CaseInsensitive);
                // One selection that cannot be stored ends the loop by exception, inside the
                // transaction, rather than letting the rest go on.
                if (!sel->SavetoDBVSel(pFatherKey, false, false))
                    throw TrappedError::runtime(5, QStringLiteral("The selection ") + oldKey + QStringLiteral(" could not be stored"));
                // Collects old and new key, for example "RN1=R57;".
                if (isNew)
                    change += oldKey + QLatin1Char('=') + sel->RemindKey() + QLatin1Char(';');
            }
        });
    } catch (const TrappedError &) {
        // The objects may already carry new numbers, which nothing done in the database would take
        // back.
        for (const Before &item : before) {
            item.sel->RemindID = item.id;
            item.sel->FatherKey = item.father;
        }
        return false;
    }

    if (!change.isEmpty()) {
        // "RN1=R57;RN2=R58;" loses its last semicolon, so the split yields two pairs and no empty
        // one.
        change.chop(1);
        for (const QString &item : change.split(QLatin1Char(';'))) {
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            const QString oldKey = item.left(equals);
            // Pairs that the caller handed in from before may name keys that have left the list.
            if (!list.Exists(oldKey))
                continue;
            const std::shared_ptr<RemindSub_Cls> sel = list.Item(oldKey);
            // The list still files the selection under its old key; taking it out and adding it
            // again files it under the new one.
            list.Remove(oldKey);
            list.AddItem(sel);
            if (m_dataSets && m_dataSets->Exists(oldKey)) {
                const std::shared_ptr<DB_TableData> data = m_dataSets->Item(oldKey);
                // The number must be set first, since the new key is made from it two lines on.
                // The data set stays the same object.
                data->DbSelID = sel->RemindID;
                m_dataSets->Remove(oldKey);
                m_dataSets->Add(data, QStringLiteral("R") + data->DbSelID);
            }
        }
    }
    pChangeStr = change;
    if (pCloseConn)
        catalogue::closeConnection();
    return true;
}

bool DBRESets_Cls::DelSelInXH(const QString &pKey)
{
    try {
        reminds_cls &list = DBSelectS_();
        // The selection deletes itself before it leaves the list, so an exception from the delete
        // keeps it there.
        list.Item(pKey)->DelInVSel(true);
        list.Remove(pKey);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("删除时出现错误，可能是需要删除的内容已经不存在。"), 2);
    }
    return false;
}

bool DBRESets_Cls::DelAllSel()
{
    if (!m_selections)
        return true;
    bool allDeleted = true;
    // Runs from the end because removing an entry moves the later ones down: with three entries it
    // takes 3, 2, 1, while counting up would skip one.
    for (qint32 position = m_selections->Count(); position >= 1; --position) {
        if (!m_selections->Item(position)->DelInVSel(false))
            allDeleted = false;
        // A selection leaves the list even when its delete reports failure; the return value tells
        // that at least one did.
        m_selections->Remove(position);
    }
    return allDeleted;
}

// --- opening the data sets -----------------------------------------------------------------------

DBRESets_Cls::DataSets &DBRESets_Cls::dataSets()
{
    // Calling this ends the null state that `DBTables_`, `SelDBTables` and `OPenALLSelectDB` test
    // for, so look at `m_dataSets` first where that difference counts.
    if (!m_dataSets)
        m_dataSets = std::make_unique<DataSets>();
    return *m_dataSets;
}

std::shared_ptr<DB_TableData> DBRESets_Cls::openBySel(const QString &key, const QString &where)
{
    const std::shared_ptr<RemindSub_Cls> sel = DBSelectS_().Item(key);
    auto data = std::make_shared<DB_TableData>();
    // Opens before the collection is touched; an exception leaves the held set in place.
    data->OPenDBBySel(*sel, where);
    // A column description that working out the where put here gives way to the opened rows.
    DataSets &sets = dataSets();
    if (sets.Exists(key)) {
        // Finds the place of the held set, counted from 1, so the new one goes in where the old
        // one stood: a set held third is replaced at position 3.
        qint32 position = 1;
        for (const std::shared_ptr<DB_TableData> &held : sets) {
            if (held == sets.Item(key))
                break;
            ++position;
        }
        sets.Remove(key);
        sets.Insert(position, data, key);
    } else {
        sets.Add(data, key);
    }
    return data;
}

QString DBRESets_Cls::ruleWhere(const QString &key, DBRaleNodes *rales)
{
    QString where;
    try {
        if (!rales)
            throw TrappedError::objectNotSet();
        // A missing rule ends in the catch below and gives an empty where, the same as an empty
        // rule.
        const std::shared_ptr<DBRaleNode> rule = rales->Item(key);
        const QString text = rule->DBRule();
        if (text.isEmpty())
            return where;
        // The kinds are tried in a fixed order: script, pairs, outside values, and last a plain
        // condition taken word for word. A script that also looks like pairs is therefore run as a
        // script.
        const qsizetype mark = text.indexOf(kScriptMark, 0, Qt::CaseInsensitive);
        if (mark >= 0) {
            // The script begins at the first start mark after the condition mark: "#KWhere_a#KR_b"
            // passes "#KR_b" on.
            const qsizetype start = text.indexOf(kScriptStart, mark, Qt::CaseInsensitive);
            if (start < 0)
                throw TrappedError::invalidCall();
            // The script receives this object and can call back into it, so data sets may be added
            // while a where is being worked out.
            RunOrder_Cls run;
            where = run.GetWhereSel(text.mid(start), this);
        } else if (isPairRule(text)) {
            where = rule->GetDefValeWhere(*this);
        } else if (text.startsWith(kOutsideMarker)) {
            where = rule->GetDefValeWhereBySQL(m_mainWhere);
        } else {
            where = text;
        }
    } catch (const TrappedError &) {
        // No rule, or one that cannot be applied: the selection reads with what was worked out.
    }
    return where;
}

bool DBRESets_Cls::OPenALLSelectDB(DBRaleNodes *pRales, const QString &pMainWhere)
{
    reminds_cls &list = DBSelectS_();
    if (list.Count() == 0)
        return true;
    // Must be set before any rule is worked out: rules with the outside marker read it, and so
    // does `getFieldValueByFillName` later.
    m_mainWhere = pMainWhere;
    QString mainKey = pRales ? pRales->GetMainSelKey() : QString();
    if (mainKey.isEmpty())
        mainKey = list.Item(1)->RemindKey();

    // The main selection first, then the list's order; a selection whose rule reads another's
    // current values waits until that one holds its new rows.
    QStringList pending;
    for (const std::shared_ptr<RemindSub_Cls> &sel : list)
        pending << sel->RemindKey();
    const auto ruleText = [pRales](const QString &key) {
        if (!pRales)
            return QString();
        // A selection without a rule counts as having an empty one and waits for nothing.
        try {
            return pRales->Item(key)->DBRule();
        } catch (const TrappedError &) {
            return QString();
        }
    };
    const auto mainAt = std::find_if(pending.begin(), pending.end(),
                                     [&](const QString &key) { return key.compare(mainKey, Qt::CaseInsensitive) == 0; });
    // Puts the main selection at the front. It is opened first unless its own rule reads another
    // pending selection.
    if (mainAt != pending.end())
        pending.move(int(mainAt - pending.begin()), 0);

    // Must be noted before the next line creates the collection. On a first opening, a set that
    // turns up under a key was put there by an earlier rule and is opened properly instead of
    // refreshed.
    const bool fresh = !m_dataSets;
    dataSets();
    while (!pending.isEmpty()) {
        // Stays 0 when all pending selections wait for one another, so the first is taken and the
        // loop still ends.
        qsizetype next = 0;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            // With R1, R2, R3 pending and the rule "R2.A=R3.B" on R2, R1 opens first, then R3,
            // then R2. A rule naming its own selection does not make it wait.
            const QString rule = ruleText(pending.at(i));
            const bool waits = std::any_of(pending.begin(), pending.end(), [&](const QString &other) {
                return other != pending.at(i) && ruleReads(rule, other);
            });
            if (!waits) {
                next = i;
                break;
            }
        }
        const QString key = pending.takeAt(next);
        // Looked up before the where is worked out, because a rule may itself add a set under this
        // key. A set held from before is refreshed in place and stays the same object.
        const std::shared_ptr<DB_TableData> held =
            !fresh && m_dataSets->Exists(key) ? m_dataSets->Item(key) : nullptr;
        // A given main where replaces the main selection's own rule.
        const QString where = key.compare(mainKey, Qt::CaseInsensitive) == 0 && !pMainWhere.isEmpty()
                                  ? pMainWhere
                                  : ruleWhere(key, pRales);
        if (held)
            held->GetData(QString(), false, true, where);
        else
            openBySel(key, where);
    }

    // The data sets in the list's order, whatever order they were opened in.
    auto ordered = std::make_unique<DataSets>();
    // Sets opened as R3, R2, R1 for a list of R1, R2 end up as R1, R2, R3: those in the list
    // first, the rest after them.
    for (const std::shared_ptr<RemindSub_Cls> &sel : list) {
        if (m_dataSets->Exists(sel->RemindKey()))
            ordered->Add(m_dataSets->Item(sel->RemindKey()), sel->RemindKey());
    }
    for (const std::shared_ptr<DB_TableData> &data : *m_dataSets) {
        const QString key = QStringLiteral("R") + data->DbSelID;
        if (!ordered->Exists(key))
            ordered->Add(data, key);
    }
    m_dataSets = std::move(ordered);
    return true;
}

bool DBRESets_Cls::DBReFalshByKey(const QString &pKey, DBRaleNodes *pRales, const QString &pWhere)
{
    // Taken before the rule runs, as in `OPenALLSelectDB`, so a set the rule adds is not mistaken
    // for one already open.
    const std::shared_ptr<DB_TableData> held = dataSets().Exists(pKey) ? m_dataSets->Item(pKey) : nullptr;
    // A given where takes the place of the rule. Other selections whose rules read this one are
    // not read again here.
    const QString where = pWhere.isEmpty() ? ruleWhere(pKey, pRales) : pWhere;
    if (held)
        held->GetData(QString(), false, true, where);
    else
        openBySel(pKey, where);
    return true;
}

bool DBRESets_Cls::OPenSelectDBByKey(const QString &pKey, const QString &pWhere)
{
    try {
        const std::shared_ptr<RemindSub_Cls> sel = DBSelectS_().Item(pKey);
        auto data = std::make_shared<DB_TableData>();
        data->OPenDBBySel(*sel, pWhere);
        // Reached once the opening has succeeded, so a failed one leaves nothing under the key.
        // Callers in this class first check that the key is free.
        dataSets().Add(data, pKey);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral(" Select DB  "), 2);
    }
    return false;
}

bool DBRESets_Cls::GetSelectDBByKey(const QString &pKey, const QString &pWhere)
{
    try {
        const std::shared_ptr<RemindSub_Cls> sel = DBSelectS_().Item(pKey);
        auto data = std::make_shared<DB_TableData>();
        // Differs from `OPenSelectDBByKey` in the reading call, which is handed the selection's
        // own sort.
        data->GetDBBySel(*sel, pWhere, sel->RSQlSort);
        dataSets().Add(data, pKey);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral(" Select DB  "), 2);
    }
    return false;
}

bool DBRESets_Cls::GetEachSelectDB(const QString &pWhere)
{
    // Built aside and swapped in at the end; an exception on the way leaves the earlier sets
    // untouched. The same where goes to each selection.
    auto sets = std::make_unique<DataSets>();
    for (const std::shared_ptr<RemindSub_Cls> &sel : DBSelectS_()) {
        auto data = std::make_shared<DB_TableData>();
        data->GetDBBySel(*sel, pWhere, sel->RSQlSort);
        sets->Add(data, sel->RemindKey());
    }
    m_dataSets = std::move(sets);
    return true;
}

bool DBRESets_Cls::ClearAllDB()
{
    if (!m_dataSets)
        throw TrappedError::objectNotSet();
    // Lets go of the rows but keeps the entries, so the keys still exist with a null DataSource,
    // which the value methods test for.
    for (const std::shared_ptr<DB_TableData> &data : *m_dataSets)
        data->DataSource = nullptr;
    return true;
}

// --- column descriptions -------------------------------------------------------------------------

std::shared_ptr<TTable_Cls> DBRESets_Cls::GetTable(const QString &pKey, bool)
{
    const std::shared_ptr<RemindSub_Cls> sel = DBSelectS_().Item(pKey);
    DataSets &sets = dataSets();
    // A set already held supplies its table without another query. Otherwise a set without rows is
    // read and kept, so the next call finds it.
    if (sets.Exists(sel->RemindKey()))
        return sets.Item(sel->RemindKey())->tTable();
    auto data = std::make_shared<DB_TableData>();
    data->GetDBBySel(*sel, kNoRows, QString());
    sets.Add(data, sel->RemindKey());
    return data->tTable();
}

std::shared_ptr<TTable_Cls> DBRESets_Cls::GetFirstTable()
{
    const std::shared_ptr<RemindSub_Cls> first = DBSelectS_().Item(1);
    auto data = std::make_shared<DB_TableData>();
    data->GetDBBySel(*first, kNoRows, QString());
    DataSets &sets = dataSets();
    // The query runs at each call, but a set already held is not replaced. The returned table can
    // then belong to a set that is not in the collection.
    if (!sets.Exists(first->RemindKey()))
        sets.Add(data, first->RemindKey());
    return data->tTable();
}

std::shared_ptr<TTable_Cls> DBRESets_Cls::GetElseTable(const QString &pKey)
{
    for (const std::shared_ptr<RemindSub_Cls> &sel : DBSelectS_()) {
        // Returns from the first selection with another key; null means there is no such
        // selection.
        if (sel->RemindKey().compare(pKey, Qt::CaseInsensitive) == 0)
            continue;
        auto data = std::make_shared<DB_TableData>();
        data->GetDBBySel(*sel, kNoRows, QString());
        DataSets &sets = dataSets();
        if (!sets.Exists(sel->RemindKey()))
            sets.Add(data, sel->RemindKey());
        return data->tTable();
    }
    return nullptr;
}

void DBRESets_Cls::GetAllTable()
{
    for (const std::shared_ptr<RemindSub_Cls> &sel : DBSelectS_())
        GetTable(sel->RemindKey());
}

DBRESets_Cls::DataSets &DBRESets_Cls::DBTables_()
{
    // Fills in the columns just when no collection exists. One that holds a few sets is returned
    // as it is, without the missing selections.
    if (!m_dataSets) {
        dataSets();
        if (DBSelectS_().Count() > 0)
            GetAllTable();
    }
    return *m_dataSets;
}

bool DBRESets_Cls::HasTableData(const QString &pKey)
{
    for (const std::shared_ptr<DB_TableData> &data : DBTables_()) {
        // Goes by the number each set carries and is case-sensitive. The first call may read the
        // columns of all selections through `DBTables_`.
        if (QStringLiteral("R") + data->DbSelID == pKey)
            return true;
    }
    return false;
}

std::shared_ptr<DB_TableData> DBRESets_Cls::SelDBTables(const QString &pKey)
{
    // Unlike `DBTables_`, this reads every selection with an empty where, not with the condition
    // that gives no rows.
    if (!m_dataSets)
        GetEachSelectDB(QString());
    return m_dataSets->Exists(pKey) ? m_dataSets->Item(pKey) : nullptr;
}

ado::RecordsetPtr DBRESets_Cls::SelDBADOReset(const QString &pKey, const QString &pWhere)
{
    // The where counts just when the key has no set yet; a held set is returned with the rows it
    // has.
    if (!dataSets().Exists(pKey) && !OPenSelectDBByKey(pKey, pWhere))
        return nullptr;
    return m_dataSets->Item(pKey)->DataSource;
}

// --- values by full name -------------------------------------------------------------------------

QString DBRESets_Cls::getFieldValueByFillName(const QString &pFullName)
{
    try {
        // For "R12.Code" the key is R12 and the column Code.
        const QString key = GetTablePart(pFullName);
        const QString column = GetFieldPart(pFullName);
        if (!m_dataSets)
            throw TrappedError::objectNotSet();
        const ado::RecordsetPtr rows = m_dataSets->Item(key)->DataSource;
        if (!rows)
            throw TrappedError::objectNotSet();
        if (hasRows(rows))
            return vb::CStr(PublicFunction_Bas::NzValue(rows->Field(column).Value()));

        // The first selection found nothing: its fields show the values of the main where.
        const QString mainIndex = GetMainIndex();
        // Compares the numbers behind the prefixes: three characters are cut from the index key
        // and one from the key, so R12 fits an index key that ends in 12 after its first three
        // characters.
        if (m_mainWhere.isEmpty() || mainIndex.mid(3) != key.mid(1))
            return QString();
        DefuleValue_Cls pairs;
        pairs.InitByStr1(m_mainWhere);
        for (const std::shared_ptr<Correspond_Cls> &pair : *pairs.ValuesEt) {
            // The column name must match exactly, case included; the first pair that fits supplies
            // the value.
            if (pair->Egoal() == column) {
                QString value = pair->EResource();
                // Takes out every quote and number sign, inside the value too: 'A01' becomes A01.
                value.remove(QLatin1Char('\''));
                value.remove(QLatin1Char('#'));
                return value;
            }
        }
        return QString();
    } catch (const TrappedError &e) {
        // Errors are logged and come back as an empty string, which the caller cannot tell from an
        // empty value.
        LogError(e, QStringLiteral(" IN  getFieldValueByFillName"), 2);
    }
    return QString();
}

QString DBRESets_Cls::GetFieldValue(const QString &pFullName)
{
    return getFieldValueByFillName(pFullName);
}

QVariant DBRESets_Cls::SelFieldValueByFullName2(const QString &pFullName, const QString &pWhere)
{
    const QString key = GetTablePart(pFullName);
    if (!dataSets().Exists(key))
        OPenSelectDBByKey(key, pWhere);
    // Three outcomes: no set or recordset gives an invalid variant, no current row an empty
    // string, and otherwise the field's value. An unknown column is not caught here.
    if (!m_dataSets->Exists(key))
        return QVariant();
    const ado::RecordsetPtr rows = m_dataSets->Item(key)->DataSource;
    if (!rows)
        return QVariant();
    if (!hasCurrentRow(rows))
        return QString();
    return PublicFunction_Bas::NzValue(rows->Field(GetFieldPart(pFullName)).Value());
}

QString DBRESets_Cls::SelFieldValueByFullName(const QString &pFullName, const QString &pWhere)
{
    return vb::CStr(SelFieldValueByFullName2(pFullName, pWhere));
}

bool DBRESets_Cls::SetFieldValueByFillName(const QString &pFullName, const QVariant &pValue)
{
    try {
        if (!m_dataSets)
            throw TrappedError::objectNotSet();
        const ado::RecordsetPtr rows = m_dataSets->Item(GetTablePart(pFullName))->DataSource;
        if (!rows)
            throw TrappedError::objectNotSet();
        // Writes into the recordset's current row; no update is called here.
        rows->Field(GetFieldPart(pFullName)).setValue(pValue);
        return true;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral(" IN  SetFieldValueByFillName"), 2);
    }
    return false;
}

QVariant DBRESets_Cls::GetMaxValue(const QString &pFullName)
{
    const std::shared_ptr<DB_TableData> data = SelDBTables(GetTablePart(pFullName));
    return data ? data->GetMax(GetFieldPart(pFullName)) : QVariant();
}

bool DBRESets_Cls::AddNewRowToDB(const QString &pKey, const KeyedCollection<WorkNode_Cls> &pNodes)
{
    const ado::RecordsetPtr rows = SelDBADOReset(pKey, QString());
    // Without nodes no row is begun, so no empty one is left behind.
    if (!rows || pNodes.Count() == 0)
        return false;
    rows->AddNew();
    for (const std::shared_ptr<WorkNode_Cls> &node : pNodes) {
        // A node's father key is the full name of its column; nodes that belong to other
        // selections are passed over. The new row is filled but not updated here.
        if (GetTablePart(node->FatherKey()).compare(pKey, Qt::CaseInsensitive) == 0)
            rows->Field(GetFieldPart(node->FatherKey())).setValue(node->Value);
    }
    return true;
}

std::shared_ptr<TField> DBRESets_Cls::GetFieldByStr(const QString &pFullName)
{
    const QString key = GetTablePart(pFullName);
    // `GetTable` adds the missing set, which the next line relies on.
    if (!dataSets().Exists(key))
        GetTable(key);
    return m_dataSets->Item(key)->tTable()->Fields_().Item(GetFieldPart(pFullName));
}

std::shared_ptr<TField> DBRESets_Cls::GetFieldByFeldViewName(const QString &pViewName, QString &pKey)
{
    for (const std::shared_ptr<RemindSub_Cls> &sel : DBSelectS_()) {
        const std::shared_ptr<TField> field = GetTable(sel->RemindKey())->GetFieldByView(pViewName);
        if (field) {
            // Set on a hit and otherwise left alone. When several selections have a field with
            // this view name, the first in the list wins.
            pKey = sel->RemindKey();
            return field;
        }
    }
    return nullptr;
}

std::shared_ptr<RunVar_cls> DBRESets_Cls::GetRunValueIndex(const QString &pActiveKey)
{
    auto root = std::make_shared<RunVar_cls>();
    for (const std::shared_ptr<DB_TableData> &data : DBTables_()) {
        const QString key = QStringLiteral("R") + data->DbSelID;
        // Fields of the active selection get a prefix of their own: with R3 active, its Code
        // becomes "TmpField_R3.Code", while that of R4 is "Field_R4.Code".
        const QString prefix = key.compare(pActiveKey, Qt::CaseInsensitive) == 0 ? QStringLiteral("TmpField_")
                                                                                  : QStringLiteral("Field_");
        for (const std::shared_ptr<TField> &field : data->tTable()->Fields_()) {
            auto var = std::make_shared<RunVar_cls>();
            var->Vkey = prefix + key + QLatin1Char('.') + field->Name_Str();
            var->VName = QLatin1Char('[') + data->Coption() + QLatin1Char('.') + field->cViewName_str() + QLatin1Char(']');
            var->vType = field->Type_int();
            var->FatherVar = root;
            root->RunVars()->AddItem(var);
        }
    }
    return root;
}

QString DBRESets_Cls::GetMainIndex()
{
    // Tests the member directly, so asking for the index does not create the list.
    if (!m_selections || m_selections->Count() == 0)
        return QString();
    return m_selections->Item(1)->GetIndexKey();
}
