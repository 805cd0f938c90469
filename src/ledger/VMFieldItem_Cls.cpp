/*
 * Turns one stored classification level into SQL conditions and readable captions. The sub-select
 * and the relation are kept as plain strings, and the small parsers here pick table, column and
 * comparison label out of them anew on each call. A condition starts from the relation's main
 * column in the user catalogue, whose type code chooses between value and month comparison, and
 * then takes in the extra condition and the template. Captions and types come from the catalogue
 * in gDBBase, which must be loaded first.
 */
#include "ledger/VMFieldItem_Cls.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/SavedQueryLookup.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"

#include <QDate>

namespace {

const QString kNone = QStringLiteral("【无】");

[[noreturn]] void objectNotSet()
{
    throw TrappedError::objectNotSet();
}

TTables_cls &userTables()
{
    if (!gDBBase || !gDBBase->UserTable)
        objectNotSet();
    return *gDBBase->UserTable;
}

// The text inside the n-th "[" and the n-th "]" (n from 1), trimmed; empty when either is missing.
QString insideBrackets(const QString &text, int n)
{
    // Opening and closing brackets are counted separately. In "T.[A][ = (等于)]S.[B]" n = 1 gives
    // "A", n = 2 the label " = (等于)" and n = 3 "B". The label keeps its blanks because the
    // comparisons match on them; callers after a column name trim it themselves.
    qsizetype open = -1;
    qsizetype close = -1;
    for (int i = 0; i < n; ++i) {
        open = text.indexOf(QLatin1Char('['), open + 1);
        close = text.indexOf(QLatin1Char(']'), close + 1);
        if (open < 0 || close < 0)
            return QString();
    }
    return close > open ? text.mid(open + 1, close - open - 1) : QString();
}

// The catalogued field of that table and column; null when either is not in the user catalogue.
std::shared_ptr<TField> catalogueField(const QString &table, const QString &column)
{
    const std::shared_ptr<TTable_Cls> found = userTables().Item(table);
    if (!found || !found->HasFields(column))
        return nullptr;
    return found->Fields_().Item(column);
}

QString tableCaption(const QString &table)
{
    if (table.isEmpty())
        return QString();
    const std::shared_ptr<TTable_Cls> found = userTables().Item(table);
    return found ? found->TableCaption() : QString();
}

QString fieldCaption(const QString &table, const QString &column)
{
    if (table.isEmpty())
        return QString();
    const std::shared_ptr<TField> field = catalogueField(table, column);
    return field ? field->cViewName_str() : QString();
}

// The column reference the conditions start from.
QString columnReference(const TField &field)
{
    const QString bracketed = QLatin1Char('[') + field.Name_Str() + QLatin1Char(']');
    return field.FatherTable.isEmpty() ? bracketed : field.FatherTable + QLatin1Char('.') + bracketed;
}

// The key is a value of the designer's: it reaches SQL only as a bound parameter. The row is
// then opened for editing by its number, or as an empty set to add it to.
ado::RecordsetPtr openRowByKey(const ado::ConnectionPtr &conn, const QString &key)
{
    const ado::RecordsetPtr found =
        conn->ExecuteBound(QStringLiteral("SELECT VMF_XH FROM TSysVMField WHERE VMF_Key = ?1"), {key});
    // The number passes through toLongLong, so the text can only receive a plain integer, as in
    // "VMF_XH=12". For an unknown key "1=2" matches nothing, and the empty set is what tells
    // SavetoDB to add a row and DelFromDB that there is nothing to delete.
    const QString condition = found->Eof() ? QStringLiteral("1=2")
                                           : QStringLiteral("VMF_XH=")
                                                 + QString::number(found->Field(0).Value().toLongLong());
    return ledger::catalogue::openForEdit(conn, QStringLiteral("select * from TSysVMField where ") + condition);
}

} // namespace

QStringList VMFieldItem_Cls::VMFieldInfoCol()
{
    const QString source = GetSelTableKey();
    const qsizetype where = m_subSql.indexOf(QStringLiteral("where"));
    const QString subCondition = where < 0 ? QString() : vb::Trim(m_subSql.mid(where + 5));
    m_infoCol = {tableCaption(m_mTableKey),
                 m_name,
                 tableCaption(source),
                 fieldCaption(source, GetSelFieldKey()),
                 GetViewText(source, subCondition),
                 GetViewText(m_mTableKey, m_relSql),
                 GetViewText(m_mTableKey, m_sql),
                 fieldCaption(source, GetSelRefFieldKey()),
                 m_supperSql,
                 m_subSupSql};
    for (QString &text : m_infoCol) {
        if (text.isEmpty())
            text = kNone;
    }
    return m_infoCol;
}

bool VMFieldItem_Cls::HasFieldValue(const QString &fKey) const
{
    return m_valueCol && m_valueCol->Exists(fKey);
}

bool VMFieldItem_Cls::AddFieldValue(const QString &vValue, const QString &sKey)
{
    if (!m_valueCol)
        m_valueCol = std::make_shared<Texts>();
    if (!m_valueCol->Exists(sKey))
        m_valueCol->Add(std::make_shared<QString>(vValue), sKey);
    return false;
}

std::shared_ptr<TField> VMFieldItem_Cls::GetmTableField() const
{
    return mainFieldOf(m_relSql);
}

std::shared_ptr<TField> VMFieldItem_Cls::mainFieldOf(const QString &relSql)
{
    if (relSql.isEmpty())
        return nullptr;
    const qsizetype dot = relSql.indexOf(QLatin1Char('.'));
    // Takes the table from before the first dot and the column from the first bracket pair.
    // Without a dot the index is -1, and left(-1) would return the whole text, so qMax makes the
    // table name empty instead.
    return catalogueField(vb::Trim(relSql.left(qMax<qsizetype>(dot, 0))), vb::Trim(insideBrackets(relSql, 1)));
}

QString VMFieldItem_Cls::GetSQLStr(const QString &FieldvalueT) const
{
    if (m_relSql.isEmpty())
        return QString();
    return conditionWith(m_relSql, FieldvalueT);
}

QString VMFieldItem_Cls::ClassifyingRelSql() const
{
    if (!m_relSql.isEmpty())
        return m_relSql;
    // Values listed from the main table's own column stand for that column's value.
    const QString table = GetSelTableKey();
    const QString column = GetSelFieldKey();
    if (m_mTableKey.isEmpty() || column.isEmpty() || table.compare(m_mTableKey, Qt::CaseInsensitive) != 0)
        return QString();
    // Written in the form of a stored relation because mainFieldOf and insideBrackets parse it
    // again. For "select A from T" on main table T the result is "T.[A][ = (等于)]T.[A]"; the
    // label's blanks must match those in GetValueSQLStr.
    const QString reference = m_mTableKey + QStringLiteral(".[") + column + QLatin1Char(']');
    return reference + QStringLiteral("[ = (等于)]") + reference;
}

QString VMFieldItem_Cls::ClassifyingValueFieldKey() const
{
    // With a relation derived from the sub-select, the node's value is that of the selected
    // column. GetSelValueFieldKey reads only the stored relation, which is empty in that case.
    return m_relSql.isEmpty() && !ClassifyingRelSql().isEmpty() ? GetSelFieldKey() : GetSelValueFieldKey();
}

QString VMFieldItem_Cls::NodeCondition(const QString &value) const
{
    return conditionWith(ClassifyingRelSql(), value);
}

QString VMFieldItem_Cls::conditionWith(const QString &relSql, const QString &value) const
{
    // Collects up to three parts. With a comparison C, an extra condition D and a template S the
    // result is "((C) and (D)) and S"; a part that stands alone is returned without added
    // brackets.
    QString part;
    if (!relSql.isEmpty()) {
        const std::shared_ptr<TField> column = mainFieldOf(relSql);
        // Raising an error here keeps a relation to an uncatalogued column from yielding a
        // condition without its comparison, which would select more records.
        if (!column)
            objectNotSet();
        const QString label = insideBrackets(relSql, 2);
        // Columns of type code -5 are compared by month. A value that is no date adds no
        // comparison, so the result then consists of the remaining parts.
        if (column->Type_int() == -5) {
            if (vb::IsDate(value))
                part = GetDateSQLStr(columnReference(*column), label, value);
        } else {
            part = GetValueSQLStr(*column, label, value);
        }
    }
    if (!m_sql.isEmpty())
        part = part.isEmpty() ? m_sql
                              : QLatin1Char('(') + part + QStringLiteral(") and (") + m_sql + QLatin1Char(')');
    if (!m_supperSql.isEmpty()) {
        // The value comes from ledger data and lands inside the template's own quotes.
        const QString literal = PublicFunction_Bas::SqlTextLiteral(value);
        QString t = m_supperSql;
        // mid drops the literal's outer quotes, so 'ab' goes in as ab, at every place where the
        // marker stands. The replacement works on the copy t, which leaves the marker in
        // m_supperSql for the next value.
        t.replace(QStringLiteral("[FormatFieldStr]"), literal.mid(1, literal.size() - 2));
        part = part.isEmpty() ? t : QLatin1Char('(') + part + QStringLiteral(") and ") + t;
    }
    return part;
}

QString VMFieldItem_Cls::GetSintStr() const
{
    return insideBrackets(m_relSql, 2);
}

std::unique_ptr<TField> VMFieldItem_Cls::ChangeField() const
{
    auto field = std::make_unique<TField>();
    field->setName_Str(m_key);
    field->setcViewName_str(m_name);
    field->FatherTable = m_topKey;
    // A type code of 0 counts as not set and is looked up from the source column, which raises an
    // error when the source table is not catalogued.
    field->setType_int(m_dataType != 0 ? m_dataType : GetDataType());
    field->Tag = QStringLiteral("1");
    return field;
}

qint16 VMFieldItem_Cls::GetDataType() const
{
    if (m_topKey.isEmpty() && m_fKey.isEmpty())
        return 0;
    const QString table = GetSelTableKey();
    const QString column = GetSelFieldKey();
    if (table.isEmpty() && column.isEmpty())
        return 0;
    const std::shared_ptr<TTable_Cls> source = userTables().Item(table);
    if (!source)
        objectNotSet();
    return source->Fields_().Item(column)->Type_int();
}

QString VMFieldItem_Cls::GetSelTableKey() const
{
    if (m_subSql.isEmpty())
        return QString();
    const qsizetype from = m_subSql.indexOf(QStringLiteral("from"));
    if (from < 0)
        throw TrappedError::invalidCall();
    const qsizetype where = m_subSql.indexOf(QStringLiteral("where"), from);
    return vb::Trim(where < 0 ? m_subSql.mid(from + 4) : m_subSql.mid(from + 4, where - from - 4));
}

std::shared_ptr<TField> VMFieldItem_Cls::GetSelRefField() const
{
    return catalogueField(GetSelTableKey(), GetSelRefFieldKey());
}

std::shared_ptr<TField> VMFieldItem_Cls::GetSelField() const
{
    return catalogueField(GetSelTableKey(), GetSelFieldKey());
}

QString VMFieldItem_Cls::GetSelRefFieldKey() const
{
    return vb::Trim(insideBrackets(m_relSql, 3));
}

QString VMFieldItem_Cls::GetSelFieldKey() const
{
    if (m_subSql.isEmpty())
        return QString();
    const qsizetype select = m_subSql.indexOf(QStringLiteral("select"));
    const qsizetype from = m_subSql.indexOf(QStringLiteral("from"));
    // The second test also catches a missing "from", whose index is -1, and keeps the length
    // handed to mid from going negative. For "select A from T" the call is mid(6, 3), giving "A"
    // once trimmed.
    if (select < 0 || from < select + 6)
        throw TrappedError::invalidCall();
    return vb::Trim(m_subSql.mid(select + 6, from - select - 6));
}

QString VMFieldItem_Cls::GetSelValueFieldKey() const
{
    if (m_relSql.isEmpty())
        return QString();
    // Reads the name after the last dot with or without brackets: "S.[B]" and "S.B" both give "B",
    // whereas GetSelRefFieldKey needs the third bracket pair.
    const QString after = vb::Trim(PublicFunction_Bas::GetAfterLast(m_relSql, QStringLiteral(".")));
    const qsizetype open = after.indexOf(QLatin1Char('['));
    const qsizetype close = open < 0 ? -1 : after.indexOf(QLatin1Char(']'), open + 1);
    return close < 0 ? after : vb::Trim(after.mid(open + 1, close - open - 1));
}

bool VMFieldItem_Cls::DelFromDB() const
{
    namespace catalogue = ledger::catalogue;
    try {
        const ado::RecordsetPtr row = openRowByKey(catalogue::connection(), m_key);
        // A key without a row counts as deleted: nothing is done and the result is true.
        if (!row->Eof()) {
            row->Delete(ado::adAffectCurrent);
            row->UpdateBatch(ado::adAffectCurrent);
        }
        catalogue::closeConnection();
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

bool VMFieldItem_Cls::SavetoDB() const
{
    namespace catalogue = ledger::catalogue;
    try {
        // The row is found by the current key, so an item whose key has changed since it was saved
        // no longer finds its earlier row.
        const ado::RecordsetPtr row = openRowByKey(catalogue::connection(), m_key);
        if (row->Eof())
            row->AddNew();
        const auto set = [&row](const char *column, const QVariant &value) {
            row->Field(QLatin1String(column)).setValue(value);
        };
        set("VMF_Name", m_name);
        set("VMF_type", m_type);
        set("VMF_Key", m_key);
        set("VMF_fKey", m_fKey);
        set("VMF_fType", m_fType);
        set("VMF_Sql", m_sql);
        set("VMF_SubSql", m_subSql);
        set("VMF_TopKey", m_topKey);
        set("VMF_TopType", m_topType);
        set("VMF_Expandone", m_mTableKey);
        set("VMF_Expandtwo", m_relSql);
        set("VMF_Expandthree", m_supperSql);
        set("VMF_Expandfour", m_subSupSql);
        row->UpdateBatch(ado::adAffectCurrent);
        catalogue::closeConnection();
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

QString VMFieldItem_Cls::GetValueSQLStr(const TField &column, const QString &label, const QString &value) const
{
    const QString col = columnReference(column);
    const qint16 type = column.Type_int();
    // The column's type code decides how a value is written. gDBEdit is needed only once a literal
    // is built, so the null tests do without it.
    const auto lit = [type](const QString &text) {
        if (!gDBEdit)
            objectNotSet();
        return gDBEdit->toSQLstrByType(text, type);
    };
    // Labels are matched whole, blanks included, and are stored as part of the relation in
    // VMF_Expandtwo, so changing one here leaves relations already saved without their operator.
    // With " >= (不小于)" and column T.[A] the text begins "T.[A] >= ".
    static const struct
    {
        const char *label;
        const char *op;
    } kCompare[] = {{" = (等于)", " = "},      {" <> (不等于)", " <> "},   {" < (小于)", " < "},
                    {" >= (不小于)", " >= "},  {" >  (大于)", " > "},      {" <=  (不大于)", " <= "}};
    for (const auto &c : kCompare) {
        if (label == QString::fromUtf8(c.label))
            return col + QString::fromUtf8(c.op) + lit(value);
    }
    const bool text = type == -2 || type == -3;
    if (label == QStringLiteral(" like (包含)"))
        return col + QStringLiteral(" like ") + lit(QLatin1Char('%') + value + QLatin1Char('%'));
    if (label == QStringLiteral("not like(不包含)"))
        return col + QStringLiteral(" not like ") + lit(QLatin1Char('%') + value + QLatin1Char('%'));
    // Here the value is the name of a saved query, whose SQL becomes the inner select.
    if (label == QStringLiteral("In 在之中"))
        return col + QStringLiteral(" In ( ") + SavedQuerySQLByName(vb::Trim(value)) + QLatin1Char(')');
    // For type codes -2 and -3 an empty text counts as no value too: "(T.[A] Is Null  OR
    // T.[A]='')". The outer brackets hold the OR together when further conditions are appended.
    if (label == QStringLiteral("为空(IsNUll) "))
        return QLatin1Char('(') + col + QStringLiteral(" Is Null ")
               + (text ? QStringLiteral(" OR ") + col + QStringLiteral("=''") : QString()) + QLatin1Char(')');
    if (label == QStringLiteral("不为空(Not NUll) "))
        return QLatin1Char('(') + col + QStringLiteral(" Is not Null ")
               + (text ? QStringLiteral(" And ") + col + QStringLiteral("<>''") : QString()) + QLatin1Char(')');
    return col;
}

std::pair<QString, QString> VMFieldItem_Cls::MonthRangeLiterals(const QString &yearMonth)
{
    // "2008年5月" becomes "2008-5-" and, with the day appended, "2008-5-1". The value has to end
    // with the month mark, as the 1 is attached directly.
    QString firstText = vb::Trim(yearMonth);
    firstText.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    const QDate first = vb::CDate(firstText + QLatin1Char('1')).date();
    // One month on and one day back finds the last day whatever the month's length, leap years
    // included: 2008-05-01 goes to 2008-06-01 and then to 2008-05-31.
    const QString last = first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    if (!gDBBase)
        objectNotSet();
    const QString delimiter = gDBBase->DB_ISType_ == 1 ? QStringLiteral("#") : QStringLiteral("'");
    return {delimiter + first.toString(QStringLiteral("yyyy-MM-dd")) + delimiter, delimiter + last + delimiter};
}

QString VMFieldItem_Cls::GetDateSQLStr(const QString &column, const QString &label, const QString &value) const
{
    // The value stands for a whole month, so "less" and "not less" are measured from its start S,
    // "greater" and "not greater" from its end E. For May 2008 "greater" compares with 2008-05-31
    // 23:59:59, which leaves noon on 31 May out.
    const auto [S, E] = MonthRangeLiterals(value);

    if (label == QStringLiteral(" = (等于)"))
        return column + QStringLiteral("  Between ") + S + QStringLiteral(" and  ") + E;
    if (label == QStringLiteral(" <> (不等于)"))
        return column + QStringLiteral(" not Between ") + S + QStringLiteral(" and  ") + E;
    if (label == QStringLiteral(" < (小于)"))
        return column + QStringLiteral(" <  ") + S + QLatin1Char(' ');
    if (label == QStringLiteral(" >= (不小于)"))
        return column + QStringLiteral(" >= ") + S + QLatin1Char(' ');
    if (label == QStringLiteral(" >  (大于)"))
        return column + QStringLiteral(" >  ") + E + QLatin1Char(' ');
    if (label == QStringLiteral(" <=  (不大于)"))
        return column + QStringLiteral(" <=  ") + E + QLatin1Char(' ');
    return QString();
}

QString VMFieldItem_Cls::GetViewText(const QString &tableKey, const QString &text)
{
    if (text.isEmpty())
        return QString();
    const bool bracketed = text.split(QLatin1Char(',')).constFirst().contains(QLatin1Char('['));
    const std::shared_ptr<TTable_Cls> table = userTables().Item(tableKey);
    if (!table)
        return text;
    QString result = text;
    for (const std::shared_ptr<TField> &field : table->Fields_()) {
        // With a table T captioned "Orders" and a column A shown as "Number", "T.[A]=1" becomes
        // "ORDERS.[NUMBER]=1". The caption form has brackets even when the text searched has none.
        const QString find = bracketed ? table->TableName_str + QStringLiteral(".[") + field->Name_Str() + QLatin1Char(']')
                                       : table->TableName_str + QLatin1Char('.') + field->Name_Str();
        result.replace(find.toUpper(),
                       (table->TableCaption() + QStringLiteral(".[") + field->cViewName_str() + QLatin1Char(']')).toUpper(),
                       Qt::CaseSensitive);
    }
    return result;
}
