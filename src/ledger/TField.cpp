/*
 * Holds the definition of one ledger column and turns it into database work: its TSysFields row,
 * conditions on it and the queries behind its prompt lists. The input settings, the value object
 * and the width are fetched or made on first use and then kept, so the column name and FatherTable
 * must be right before they are asked for. getSelect rewrites a caller's condition into the inner
 * column names of the column's SQL, while GetPromptData chooses between the stored input settings
 * and the column's own query. LoadVFieldRow fills the same members from a TSysVFields row.
 */
#include "ledger/TField.h"

#include "core/TextConstants.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SignedInUser.h"
#include "common/PublicFunction_Bas.h"
#include "db/Const_Cls.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QDateTime>

namespace catalogue = ledger::catalogue;

using PublicFunction_Bas::NzValue;
using PublicFunction_Bas::SqlTextLiteral;

namespace {

const QString kAnd = QStringLiteral(" and ");
// The width a column has for a user who has none stored.
constexpr qint32 kDefaultWidth = 10;
// The LIKE escape character of the prompt filters.

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// 1-based position of `find` in `text` at or after `start`, ignoring case; 0 when it is absent.
qsizetype inStr(qsizetype start, const QString &text, const QString &find)
{
    // A start below 1 counts as 1, and the result is 1-based: " AND " in "a and b" is found at 2.
    const qsizetype at = text.indexOf(find, qMax<qsizetype>(start, 1) - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : at + 1;
}

bool isOpenWithRows(const ado::RecordsetPtr &rs)
{
    // The order of the tests matters: a null pointer has no state, and asking a closed recordset
    // for Eof raises an error.
    return rs && rs->State() == ado::adStateOpen && !rs->Eof();
}

QString fieldTextOf(ado::Recordset &rs, const QString &column)
{
    return NzValue(rs.Field(column).Value(), QString()).toString();
}

// Removes from the condition the clauses that a computed column's parameters did not map: those
// holding "(." or "( ." (a column whose table was mapped to nothing), together with their " and ",
// and with a Between clause's own " and ". Stops when a clause cannot be cut. Positions count from
// 1, as the saved conditions' rules were written.
QString dropUnmappedClauses(QString w)
{
    // Each pass cuts one clause. With "T.a=1 and (.b=2) and T.c=3", p is 11, e is 22 (just past
    // the second " and ") and b is 10 (the blank ending the first one), which leaves "T.a=1 and
    // T.c=3".
    while (w.contains(QStringLiteral("( .")) || w.contains(QStringLiteral("(."))) {
        qsizetype p = inStr(1, w, QStringLiteral("(."));
        qsizetype s = 0;
        const qsizetype between = inStr(p == 0 ? 1 : p, w, QStringLiteral("Between"));
        // For a "(." clause, a Between counts as its own when it starts less than 20 characters
        // after the opening; one further on is taken to belong to a later clause.
        if (between > 0 && between < p + 20) {
            if (p == 0)
                p = inStr(1, w, QStringLiteral("( ."));
            // Past the Between's own " and " (just past the start when it has none, which leaves a
            // clause that cannot be cut).
            s = inStr(p, w, kAnd) + kAnd.size();
        } else {
            if (p == 0)
                p = inStr(1, w, QStringLiteral("( ."));
            s = p;
        }
        // In "(.d Between 1 and 5) and T.c=3" the search starts at 19, past the inner " and ", so
        // it finds the one at 21 and e becomes 26. Without a following " and " the cut runs to the
        // end of the text.
        const qsizetype andAfter = inStr(s, w, kAnd);
        const qsizetype e = andAfter ? andAfter + kAnd.size() : w.size() + 1;
        // The blank that ends the last " and " before the clause.
        const qsizetype andBefore =
            p - kAnd.size() < 0 ? -1 : w.lastIndexOf(kAnd, p - kAnd.size(), Qt::CaseInsensitive);
        // With no earlier " and " the clause opens the condition and the cut starts at 1. The test
        // for a negative start above is needed because lastIndexOf would count such a start from
        // the end of the text.
        const qsizetype b = andBefore < 0 ? 1 : andBefore + kAnd.size();
        if (b >= e)
            break;

        QString cut;
        if (b == 1) {
            cut = w.mid(e - 1);
        } else {
            const QString removed = w.mid(b - 1, e - b);
            const QString head = w.left(b);
            if (PublicFunction_Bas::CountOccurrences(removed, QStringLiteral("("))
                < PublicFunction_Bas::CountOccurrences(removed, QStringLiteral(")")))
                // The clause closed a group opened before it: the group's "(" goes too.
                cut = head.mid(head.indexOf(u'(') + 1) + w.mid(e - 1);
            else
                cut = head + w.mid(e - 1);
        }
        // An unchanged text still holds the marker, so going on would loop forever.
        if (cut == w)
            break;
        w = cut;
    }
    return w;
}

} // namespace

// The name is a placeholder until the real one is set; two fields made within the same second
// start with the same one.
TField::TField()
    : m_name(QStringLiteral("Field") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")))
{
}

TField::~TField() = default;

void TField::setField_State(qint32 value)
{
    // 6 and 12 add up to 18 whichever comes first, so neither change is lost when the other is
    // reported. Any other value replaces the state.
    if ((value == 6 && m_state == 12) || (value == 12 && m_state == 6))
        m_state = 18;
    else
        m_state = value;
}

QString TField::ToString() const
{
    // The item names are the ones the error log has always shown, "=" included or not.
    const QString items[] = {
        QStringLiteral(" Name_str=[") + m_name + QLatin1Char(']'),
        QStringLiteral(" Type_int=[") + QString::number(m_type) + QLatin1Char(']'),
        QStringLiteral(" Size_Int=[") + QString::number(m_size) + QLatin1Char(']'),
        QStringLiteral(" DefaultValue_string=[") + m_default + QLatin1Char(']'),
        QStringLiteral(" NotNull_bol=[") + boolText(m_notNull) + QLatin1Char(']'),
        QStringLiteral(" Bullable_bol[") + boolText(m_nullable) + QLatin1Char(']'),
        QStringLiteral(" Unique_bol[") + boolText(m_unique) + QLatin1Char(']'),
        QStringLiteral(" cViewName_str[") + m_viewName + QLatin1Char(']'),
        QStringLiteral(" cMustInput_bol[") + boolText(m_mustInput) + QLatin1Char(']'),
        QStringLiteral(" cSelecr_Prompt_str[") + m_promptSql + QLatin1Char(']'),
        QStringLiteral("Field_State[") + QString::number(m_state) + QLatin1Char(']'),
        QStringLiteral("|+|"),
    };
    QString text;
    for (const QString &item : items)
        text += item + kCrLf;
    return text;
}

// Brings the column's catalogue row in line with its state: 2, 3, 5, 12 and 18 insert or update
// it, 7 deletes it, and the other states succeed without touching the database. The state itself
// stays as it was, so resetting it is left to the caller. An error is logged and answered with
// false.
bool TField::WriteToSysTable(const QString &pTableName, bool DotChangeOld)
{
    try {
        switch (m_state) {
        case 2:
        case 3:
        case 5:
        case 12:
        case 18: {
            const ado::ConnectionPtr conn = catalogue::connection();
            const ado::RecordsetPtr rows = catalogue::openFieldRows(conn, pTableName, m_name);
            // Whether a row exists decides between insert and update, not the state, so repeating
            // a save adds no second row. With DotChangeOld an existing row is left alone and still
            // counts as success.
            if (rows->Eof())
                catalogue::insertFieldRow(*rows, pTableName, *this);
            else if (DotChangeOld)
                return true;
            else
                catalogue::updateFieldRow(*rows, *this);
            rows->UpdateBatch();
            return true;
        }
        case 7: {
            const ado::ConnectionPtr conn = catalogue::connection();
            // Deleting a column that has no row succeeds too.
            conn->Execute(QStringLiteral("DELETE FROM TSysFields WHERE Tablename=") + catalogue::sqlText(pTableName)
                          + QStringLiteral(" AND SysFiledName=") + catalogue::sqlText(m_name));
            return true;
        }
        default:
            return true;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:WriteToSysTable],TableName=[") + pTableName
                                         + QStringLiteral("],pTableCaption=[],Fields=[]"),
                                     5);
        return false;
    }
}

FieldInput &TField::FieldInputt()
{
    if (!m_input) {
        m_input = std::make_unique<FieldInput>();
        // The result is ignored on purpose: for a column without a stored row ReadSetting leaves a
        // usable object in state 5, which a later SaveSetting inserts.
        m_input->ReadSetting(m_name, FatherTable);
    }
    return *m_input;
}

void TField::setFieldInputt(std::unique_ptr<FieldInput> value)
{
    m_input = std::move(value);
}

TFieldValue &TField::Value()
{
    if (!m_value)
        m_value = std::make_unique<TFieldValue>();
    return *m_value;
}

void TField::setValue(const TFieldValue &value)
{
    Q_UNUSED(value);
    if (!m_value)
        m_value = std::make_unique<TFieldValue>();
}

qint32 TField::Width()
{
    // 0 stands for "not read yet", so a stored width of 0 is asked for again on every call.
    if (m_width != 0)
        return m_width;
    SignedInUser *const user = CurrentSignedInUser();
    if (!user)
        return kDefaultWidth; // not kept: a user who signs in later has a width of their own
    m_width = user->GetUIGWidth(FatherTable + m_name);
    return m_width;
}

void TField::setWidth(qint32 value)
{
    // The width is kept here even when nobody is signed in; it is then not stored for a user.
    m_width = value;
    if (SignedInUser *const user = CurrentSignedInUser())
        user->SetUIGWidth(FatherTable + m_name, value);
}

QString TField::GetFullName(const QString &pFathName) const
{
    const QString prefix = pFathName.isEmpty() ? FatherTable : pFathName;
    return prefix.isEmpty() ? m_name : prefix + QLatin1Char('.') + m_name;
}

QString TField::GetFullName2(const QString &pFathName) const
{
    const QString prefix = pFathName.isEmpty() ? FatherTable : pFathName;
    // The column alone is bracketed, the prefix is used as it stands: USE1 and XM give
    // "USE1.[XM]".
    const QString name = Bracketed(m_name);
    return prefix.isEmpty() ? name : prefix + QLatin1Char('.') + name;
}

QString TField::Bracketed(const QString &name)
{
    QString inner = name;
    // Inside brackets SQL reads "]]" as one "]", so "a]b" has to become "[a]]b]"; undoubled, the
    // name would end after "a".
    inner.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + inner + QLatin1Char(']');
}

QString TField::GetTableName() const
{
    if (FatherTable.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return QString();
    try {
        const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(FatherTable);
        return table ? table->TableCaption() : QString();
    } catch (const TrappedError &) {
        // A ledger the catalogue cannot supply gives an empty caption instead of an error.
        return QString();
    }
}

QString TField::TypeTostr() const
{
    return gConst->GetDBtype_View(m_type);
}

// Builds "column=literal" for the given value, with the literal written to suit the column's type.
// An empty pValue means the field's current value, so a search for empty text cannot be asked for
// through it. When the ledger prefix is wanted but FatherTable is empty, the answer is empty.
QString TField::GetWhereSQL(bool pHasFather, const QString &pValue)
{
    if (pHasFather && FatherTable.isEmpty())
        return QString();
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    const QString valueText = pValue.isEmpty() ? Value().FieldValue_str() : pValue;
    const QString literal = gDBEdit->toSQLstrByType(valueText, m_type);
    return (pHasFather ? FatherTable + QLatin1Char('.') : QString()) + m_name + QLatin1Char('=') + literal;
}

QString TField::getSelect(const QString &pPara) const
{
    QString columnSql = m_promptSql;
    // Unique_Str holds a condition here, as LoadVFieldRow fills it from VFC_ACTWhere. It goes in
    // first, so it applies even when the caller's condition is empty or dropped altogether.
    if (!Unique_Str.trimmed().isEmpty())
        columnSql = gSQLAnalyse->InsertWhere(columnSql, Unique_Str);
    if (pPara.isEmpty() || SQLpara.isEmpty())
        return columnSql;

    // The caller's condition names the outer columns; the column's SQL knows the inner ones.
    QString w = pPara;
    // Items read "inner=outer". "T.id=USE1.XM" turns USE1.XM into T.id, while "=USE1" maps the
    // table to nothing, so "(USE1.XM=5)" becomes "(.XM=5)" and is dropped below. Replacement is
    // plain text in list order, so an earlier item can change what a later one finds.
    for (const QString &item : SQLpara.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString outer = item.mid(equals + 1);
        if (!outer.isEmpty())
            w.replace(outer, item.left(equals), Qt::CaseSensitive);
    }
    w = dropUnmappedClauses(w);

    const QString trimmed = w.trimmed();
    if (trimmed.isEmpty())
        return columnSql;
    const qsizetype firstAnd = inStr(1, trimmed, QStringLiteral(" And"));
    if (firstAnd > 0 && firstAnd == trimmed.size() - 3)
        w = QLatin1Char(' ') + trimmed.left(trimmed.size() - 3);
    return gSQLAnalyse->InsertWhere(columnSql, w);
}

ado::RecordsetPtr TField::ReadDistinctList()
{
    if ((m_name + FatherTable).trimmed().isEmpty())
        return nullptr;
    return gSQLAction->SQLBakReSet(distinctValuesSql(), true);
}

QString TField::distinctValuesSql() const
{
    // For column XM of ledger USE1 this gives "Select Distinct XM from USE1  Order By XM DESC".
    return PublicFunction_Bas::FormatPlaceholdersFlat(QStringLiteral("Select Distinct {1} from {2}  Order By {1} DESC"),
                                                      {m_name, FatherTable});
}

// Offers the values for a prompt list, narrowed to those containing pLikeStr. A query in the input
// settings comes first, provided CanSelect is on; otherwise the column's own prompt SQL is used,
// and failing that the distinct values already in the ledger.
ado::RecordsetPtr TField::GetPromptData(const QString &pLikeStr)
{
    const QString fragment = pLikeStr.trimmed();
    const FieldInput &input = FieldInputt();
    if (!input.SQlstr().isEmpty() && input.CanSelect()) {
        QString sql = input.SQlstr();
        // A fixed list of TSysInputData is offered whole.
        if (!pLikeStr.isEmpty() && !gSQLAnalyse->FindTable(sql, QStringLiteral("TSysInputData"))) {
            // The filter goes on the query's first column because that is the value the prompt
            // takes over.
            const QString key = gSQLAnalyse->GetFieldsBySQL(sql).value(0);
            sql = gSQLAnalyse->InsertWhere(sql, QStringLiteral(" Where ") + PublicFunction_Bas::ContainsCondition(key, fragment));
        }
        return gSQLAction->SQLBakReSet(sql, true, true);
    }

    // This test comes after the settings query, which names its own tables; the fallback needs the
    // ledger.
    if (FatherTable.isEmpty())
        return nullptr;
    // The filter below names this column whichever query is chosen, so a prompt SQL of its own
    // must know m_name.
    QString sql = m_promptSql.isEmpty() ? distinctValuesSql() : m_promptSql;
    if (!pLikeStr.isEmpty())
        sql = gSQLAnalyse->InsertWhere(sql, QStringLiteral(" Where ") + PublicFunction_Bas::ContainsCondition(m_name, fragment));
    return gSQLAction->SQLBakReSet(sql, true);
}

QString TField::GetDataInfo(bool pCloseconn)
{
    if (FatherTable.isEmpty())
        return QString();
    try {
        const QString countSql = QStringLiteral("Select Count(*) from ") + FatherTable;
        // Binary and flag columns have no empty value to look for.
        const QString emptyCondition = PublicFunction_Bas::FormatSqlValue(QString(), m_type, m_name);
        // Stays 0 for types without an empty value, so the text still shows both counts.
        QVariant emptyCount = 0;
        // The first count passes false to keep the connection open for the second, which then
        // follows pCloseconn.
        if (!emptyCondition.isEmpty())
            emptyCount = gSQLAction->SQLBakValue(countSql + QStringLiteral(" where ") + emptyCondition, false);
        const QVariant rowCount = gSQLAction->SQLBakValue(countSql, pCloseconn);
        return QStringLiteral("总数量【") + rowCount.toString() + QStringLiteral("】其中空【") + emptyCount.toString()
               + QStringLiteral("】");
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In GetDataInfo tfield "), 1);
        return QString();
    }
}

// Loads the first TSysVFields row filed under the key into this field and returns the field
// itself. A key without rows leaves it unchanged, which the return value does not show.
TField &TField::GetVFieldByKEy(const QString &pKeyStr)
{
    const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(
        QStringLiteral(" Select * From TSysVFields where VFC_Tablename=") + SqlTextLiteral(pKeyStr), false);
    if (isOpenWithRows(rs))
        LoadVFieldRow(*rs);
    return *this;
}

// Database nulls become empty text or 0. Members not named here, FatherTable and SQLpara among
// them, keep their values.
void TField::LoadVFieldRow(ado::Recordset &rs)
{
    m_name = fieldTextOf(rs, QStringLiteral("VFC_FiledName"));
    m_viewName = fieldTextOf(rs, QStringLiteral("VFC_ViewName"));
    m_type = qint16(NzValue(rs.Field(QStringLiteral("VFC_FiledType")).Value(), 0).toInt());
    m_promptSql = fieldTextOf(rs, QStringLiteral("VFC_ACtSQL"));
    Unique_Str = fieldTextOf(rs, QStringLiteral("VFC_ACTWhere"));
    // Column type 1 alone marks the field unique; null and other numbers clear the flag.
    m_unique = NzValue(rs.Field(QStringLiteral("VFC_ColsType")).Value(), 0).toInt() == 1;
    Tag = fieldTextOf(rs, QStringLiteral("VFC_Tag"));
    Exp_str = fieldTextOf(rs, QStringLiteral("VFC_ExpTxt"));
}

// Not const, because FieldInputt and Value create what is not there yet; copying a field may
// therefore read its settings from the database. The width is not copied, so the copy asks the
// signed-in user for it.
std::unique_ptr<TField> TField::Clone()
{
    auto copy = std::make_unique<TField>();
    copy->m_name = m_name;
    copy->m_type = m_type;
    copy->m_size = m_size;
    copy->m_isKey = m_isKey;
    copy->m_default = m_default;
    copy->m_notNull = m_notNull;
    copy->m_nullable = m_nullable;
    copy->m_unique = m_unique;
    copy->m_viewName = m_viewName;
    copy->m_mustInput = m_mustInput;
    copy->m_promptSql = m_promptSql;
    copy->setField_State(m_state);
    copy->Tag = Tag;
    copy->NotView = NotView;
    copy->FatherTable = FatherTable;
    // The copy gets a settings object of its own, so changing one field's settings leaves the
    // other's alone.
    copy->setFieldInputt(FieldInputt().CloneMe());
    copy->setValue(Value());
    return copy;
}
