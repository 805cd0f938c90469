/*
 * Loads setting texts from TSysSetting rows, splits them into goal and source pairs, and saves
 * them back. The two read methods build KeyStr, fetch the row through readRow and pass its text to
 * InitByStr, which rebuilds ValuesEt. WriteByKey saves DefuleStr under the current KeyStr, so the
 * key must be set first, normally by a read. InitByStr1 fills the same list from condition text
 * instead, and WriteSetting stores a row without touching the object's state.
 */
#include "db/DefuleValue_Cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"

using PublicFunction_Bas::NzValue;
using PublicFunction_Bas::SqlTextLiteral;

namespace {

// The pattern of a LIKE that matches keys ending with the text: the text's own "%", "_" and
// the escape character match only themselves.
QString endsWithPattern(const QString &text)
{
    QString escaped = text;
    // The backslash goes first; done later, it would double the ones added for "%" and "_". The
    // text A_1% ends as the pattern %A\_1\%.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return SqlTextLiteral(QLatin1Char('%') + escaped) + QStringLiteral(" ESCAPE '\\'");
}

// The target of a condition part's head: between its first "[" and first "]".
QString conditionTarget(const QString &head)
{
    const qsizetype open = head.indexOf(QLatin1Char('['));
    // Without "[" the target starts at the beginning of the head; a missing "]" is an error. " And
    // ([Qty]" gives "Qty".
    const qsizetype from = open < 0 ? 0 : open + 1;
    const qsizetype close = head.indexOf(QLatin1Char(']'), from);
    if (close < 0)
        throw TrappedError::invalidCall();
    return head.mid(from, close - from);
}

} // namespace

void DefuleValue_Cls::addPair(const QString &goal, const QString &resource)
{
    // The goal is also the collection key. ValuesEt must already exist, which the parsers ensure
    // by calling ClearLList first.
    auto pair = std::make_shared<Correspond_Cls>();
    pair->setEgoal(goal);
    pair->setEResource(resource);
    ValuesEt->Add(pair, goal);
}

bool DefuleValue_Cls::WriteSetting(const QString &key, const QString &value, const QString &elseText)
{
    // Any exception, from the query to the closing, is reported only as false.
    try {
        ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(
            QStringLiteral("Select * From TSysSetting  Where SETKEy=") + SqlTextLiteral(key), false);
        if (!rs)
            return false;
        // Both ends at once mean an empty result: a row is added and given its key. An existing
        // row keeps its key and has both texts overwritten.
        if (rs->Eof() && rs->Bof()) {
            rs->AddNew();
            rs->Field(QStringLiteral("SETKEy")).setValue(key);
        }
        rs->Field(QStringLiteral("SetValueS")).setValue(value);
        rs->Field(QStringLiteral("SetElseS")).setValue(elseText);
        rs->UpdateBatch(ado::adAffectCurrent);
        rs->Close();
        gDBBase->CloseConnection();
        return true;
    } catch (...) {
        return false;
    }
}

QString DefuleValue_Cls::GetEresByKey(const QString &target) const
{
    if (!ValuesEt)
        return QString();
    // Case is ignored and the first match wins. Empty text can mean no list, no such goal or a
    // pair with an empty source.
    const QString wanted = target.toUpper();
    for (const auto &pair : *ValuesEt) {
        if (pair->Egoal().toUpper() == wanted)
            return pair->EResource();
    }
    return QString();
}

bool DefuleValue_Cls::HasKey(const QString &target) const
{
    if (!ValuesEt)
        throw TrappedError::objectNotSet();
    // Compares case exactly, unlike GetEresByKey: "qty" does not find "Qty" here.
    for (const auto &pair : *ValuesEt) {
        if (pair->Egoal() == target)
            return true;
    }
    return false;
}

void DefuleValue_Cls::ClearValueList()
{
    if (!ValuesEt)
        throw TrappedError::objectNotSet();
    // Resets only what was attached to the pairs; goals and sources stay, so the list can be
    // filled again.
    for (const auto &pair : *ValuesEt) {
        pair->Value = QString();
        pair->vISObject = false;
    }
}

void DefuleValue_Cls::ClearLList()
{
    if (!ValuesEt)
        ValuesEt = std::make_shared<KeyedCollection<Correspond_Cls>>();
    // Positions count from 1, and removing from the end keeps the remaining ones valid.
    for (qint32 i = ValuesEt->Count(); i >= 1; --i)
        ValuesEt->Remove(i);
}

void DefuleValue_Cls::InitByStr1(const QString &pstr)
{
    DefuleStr = pstr;
    ClearLList();
    if (pstr.trimmed().isEmpty())
        return;
    // "([Qty]=5) And ([Name] Is Null)" splits into "([Qty]=5", " And ([Name] Is Null" and an empty
    // rest, which is skipped. The pairs are Qty with 5 and Name with an empty source. A part with
    // neither "=" nor " Is " raises an error.
    for (const QString &item : pstr.split(QLatin1Char(')'))) {
        if (item.trimmed().isEmpty())
            continue;
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            addPair(conditionTarget(item.left(eq)), item.mid(eq + 1).trimmed());
            continue;
        }
        const qsizetype is = item.indexOf(QLatin1String(" Is "), 0, Qt::CaseInsensitive);
        if (is < 0)
            throw TrappedError::invalidCall();
        addPair(conditionTarget(item.left(is)), QString());
    }
}

void DefuleValue_Cls::InitByStr(const QString &pstr)
{
    DefuleStr = pstr;
    ClearLList();
    if (pstr.trimmed().isEmpty())
        return;
    for (const QString &item : pstr.split(QLatin1Char(';'))) {
        // The first "=" divides, so "C=D=E" gives goal C and source "D=E". Nothing is trimmed, and
        // an item without "=", even an empty one after a closing ";", raises an error.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw TrappedError::invalidCall();
        addPair(item.left(eq), item.mid(eq + 1));
    }
}

QString DefuleValue_Cls::readRow(const QString &sql, bool readElse)
{
    ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(sql, true);
    // Only the first row counts. Without one DefuleStr stays as it was, which is why both callers
    // clear it beforehand.
    if (rs && !rs->Eof()) {
        DefuleStr = NzValue(rs->Field(QStringLiteral("SetValueS")).Value(), QString()).toString();
        if (readElse)
            ElseStr = NzValue(rs->Field(QStringLiteral("SetElseS")).Value(), QString()).toString();
    }
    return DefuleStr;
}

QString DefuleValue_Cls::ReadByKey(const QString &pID, const QString &pMainName, const QString &pSubName)
{
    // The parts are joined without a separator, in this order; "7", "Main" and "Sub" give
    // "7MainSub".
    KeyStr = pID + pMainName + pSubName;
    DefuleStr.clear();
    readRow(QStringLiteral("Select * From TSysSetting Where SETKEy=") + SqlTextLiteral(KeyStr), true);
    InitByStr(DefuleStr);
    return DefuleStr;
}

QString DefuleValue_Cls::ReadBylikeKey(const QString &pID, const QString &pMainName, const QString &pSubName)
{
    KeyStr = pMainName + pSubName;
    DefuleStr.clear();
    readRow(QStringLiteral("Select * From TSysSetting Where SETKEy like ") + endsWithPattern(KeyStr), false);
    // The search ignores the ID, but the key kept for WriteByKey includes it. With ID "7" the text
    // may come from row "3MainSub", while a later save goes to "7MainSub" and leaves the other row
    // alone.
    KeyStr = pID + KeyStr;
    InitByStr(DefuleStr);
    return DefuleStr;
}

bool DefuleValue_Cls::WriteByKey(const QString &pDefuleStr)
{
    // An empty argument does not blank the setting: the text already held is saved. The pairs are
    // not rebuilt from a new text.
    if (!pDefuleStr.isEmpty())
        DefuleStr = pDefuleStr;
    const QString key = SqlTextLiteral(KeyStr);
    const QVariant count =
        gSQLAction->SQLBakValue(QStringLiteral("Select Count(*) From TSysSetting  Where SETKEy=") + key, false);
    // A new row is inserted with its text in one statement, so no half-written row is left.
    if (count.isNull() || count.toString().isEmpty() || count.toLongLong() == 0)
        return gSQLAction->SQLNotBak(QStringLiteral("Insert Into  TSysSetting(SETKEy, SetValueS)  values( ") + key +
                                         QStringLiteral(", ") + SqlTextLiteral(DefuleStr) + QLatin1Char(')'),
                                     true);
    // Changes only SetValueS, so the row's SetElseS survives.
    return gSQLAction->SQLNotBak(QStringLiteral("Update TSysSetting set SetValueS =") + SqlTextLiteral(DefuleStr) +
                                     QStringLiteral(" Where SETKEy=") + key,
                                 true);
}
