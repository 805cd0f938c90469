/*
 * Turns up to five rows of field, operator and value into the text of an SQL condition, and turns
 * such text back into captions for reading. BuildConditionText checks each row and sends it to
 * BuildLiteralRow, BuildFieldRefRow or BuildDateRow, which passes shortcuts such as 今天 on to
 * BuildDateShortcut; RowJoiner then adds the link to the next row. Those steps reach the catalogue
 * and the saved queries through ConditionServices, whose callbacks fromGlobals supplies. Operator
 * and relation labels double as codes and are matched by exact equality.
 */
#include "query/windows/ConditionText.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace conditiontext {

// Rows are recognised by comparing the whole label, blanks included: the two blanks in " >  (大于)"
// count. A label edited here no longer matches one kept elsewhere in its old spelling.
const QString kOpEqual = QStringLiteral(" = (等于)");
const QString kOpNotEqual = QStringLiteral(" <> (不等于)");
const QString kOpLess = QStringLiteral(" < (小于)");
const QString kOpNotLess = QStringLiteral(" >= (不小于)");
const QString kOpGreater = QStringLiteral(" >  (大于)");
const QString kOpNotGreater = QStringLiteral(" <=  (不大于)");
const QString kOpLike = QStringLiteral(" like (包含)");
const QString kOpNotLike = QStringLiteral("not like(不包含)");
const QString kOpIn = QStringLiteral("In 在之中");
const QString kOpIsNull = QStringLiteral("为空(IsNUll) ");
const QString kOpNotNull = QStringLiteral("不为空(Not NUll) ");

const QString kRelAnd = QStringLiteral("and(并且)");
const QString kRelOr = QStringLiteral("or(或者)");
const QString kRelXor = QStringLiteral("xor(两者居一)");
const QString kRelNone = QStringLiteral("添加 ");

const QString kToday = QStringLiteral("今天");
const QString kMonth = QStringLiteral("本月");
const QString kYear = QStringLiteral("本年度");

namespace {

bool condIsNullOp(const QString &op)
{
    return op == kOpIsNull || op == kOpNotNull;
}

// For these two types an empty string counts as no value, so the null predicates test for it along
// with Null.
bool condIsTextType(qint16 type)
{
    return type == -2 || type == -3;
}

// The comparison word of an operator label; empty for the others.
QString condComparisonWord(const QString &op)
{
    if (op == kOpEqual)
        return QStringLiteral(" = ");
    if (op == kOpNotEqual)
        return QStringLiteral(" <> ");
    if (op == kOpLess)
        return QStringLiteral(" < ");
    if (op == kOpNotLess)
        return QStringLiteral(" >= ");
    if (op == kOpGreater)
        return QStringLiteral(" > ");
    if (op == kOpNotGreater)
        return QStringLiteral(" <= ");
    return QString();
}

// For a text field T.[a] the null test is (T.[a] Is Null  OR T.[a]=''). The outer parentheses keep
// that OR from mixing with the links to neighbouring rows. Any label other than kOpIsNull yields
// the not-null form, so callers check condIsNullOp first.
QString condNullPredicate(const QString &ref, const QString &op, qint16 type)
{
    if (op == kOpIsNull)
        return QStringLiteral("(") + ref + QStringLiteral(" Is Null ")
               + (condIsTextType(type) ? QStringLiteral(" OR ") + ref + QStringLiteral("=''") : QString())
               + QStringLiteral(")");
    return QStringLiteral("(") + ref + QStringLiteral(" Is not Null ")
           + (condIsTextType(type) ? QStringLiteral(" And ") + ref + QStringLiteral("<>''") : QString())
           + QStringLiteral(")");
}

// The value's own wildcard and bracket characters stand for themselves inside the "%...%" pattern.
QString condLikeFragment(const QString &value)
{
    // A character in brackets matches itself, so "50%" becomes "50[%]" and "[" becomes "[[]". The
    // closing bracket needs no entry, since without an opening one it is an ordinary character.
    static const QString special = QStringLiteral("[%_*?#");
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (special.contains(c))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// Answers 0 for nothing recognised, 1 for today, 2 for the month, 3 for the year and 4 for a real
// date. Later tests override earlier ones; in a value that passed IsUsableDateValue just one
// holds, so the order does not matter there.
int condDateKind(const QString &value)
{
    int kind = 0;
    if (value.contains(kToday, Qt::CaseInsensitive))
        kind = 1;
    if (value.contains(kMonth, Qt::CaseInsensitive))
        kind = 2;
    if (value.contains(kYear, Qt::CaseInsensitive))
        kind = 3;
    QDateTime parsed;
    if (vb::parseDate(value, &parsed))
        kind = 4;
    return kind;
}

// The offset of a shortcut: "-1" of "今天-1", "+2" of "今天+2"; empty when there is none. The
// number goes into the statement as the whole number it stands for ("1,5", "&H10" and "1.5" are
// numbers too), so nothing typed reaches the statement as it was typed.
QString condOffset(const QString &value)
{
    for (const QChar sign : {QLatin1Char('-'), QLatin1Char('+')}) {
        const QStringList parts = value.split(sign);
        if (parts.size() < 2)
            continue;
        const QString number = parts.at(1).trimmed();
        if (!vb::IsNumeric(number))
            return QString();
        // Far beyond any date; the engines answer with their overflow.
        const double whole = std::clamp(std::trunc(vb::CDbl(number)), -1e6, 1e6);
        // The sign is written for plus too, because the year form sets the offset straight after
        // DatePart(...), where "+2" is an addition and a bare "2" would break the expression.
        // "今天-1.5" gives "-1", the fraction being cut off.
        return QString(sign) + QString::number(qint64(whole));
    }
    return QString();
}

} // namespace

bool IsKnownType(qint16 fieldType)
{
    return fieldType >= -7 && fieldType <= 0;
}

// The text types alone offer like and In; type -7, the flag type, offers only equality and the
// null tests. Type -4 gets an empty list, as do types outside IsKnownType's range.
QStringList OperatorsForType(qint16 fieldType)
{
    switch (fieldType) {
    case -2:
    case -3:
        return {kOpEqual, kOpNotEqual, kOpLess, kOpNotLess, kOpGreater, kOpNotGreater, kOpLike, kOpNotLike, kOpIn,
                kOpIsNull, kOpNotNull};
    case 0:
    case -1:
    case -6:
    case -5:
        return {kOpEqual, kOpNotEqual, kOpLess, kOpNotLess, kOpGreater, kOpNotGreater, kOpIsNull, kOpNotNull};
    case -7:
        return {kOpEqual, kOpNotEqual, kOpIsNull, kOpNotNull};
    default:
        return {};
    }
}

QString FieldReference(const TField &field)
{
    if (!field.FatherTable.isEmpty())
        return field.FatherTable + QLatin1Char('.') + TField::Bracketed(field.Name_Str());
    return TField::Bracketed(field.Name_Str());
}

QString RowJoiner(const ConditionInput &input, int row)
{
    // relations[n] links row n to the row after it, so row 5 has none and gets the four blanks, as
    // does an unmatched label.
    if (row >= 1 && row <= 4) {
        const QString &label = input.relations[size_t(row)];
        if (label == kRelAnd)
            return QStringLiteral(" And ");
        if (label == kRelOr)
            return QStringLiteral("  OR ");
        if (label == kRelXor)
            return QStringLiteral(" XOR ");
    }
    return QStringLiteral("    ");
}

bool IsUsableDateValue(const QString &value)
{
    const QString v = value.trimmed();
    QDateTime parsed;
    // Exactly one reading must hold. "本月" counts 1 and passes; "今天本月" counts 2 and is refused as
    // ambiguous; text with none of the words and no date counts 0.
    const int holds = int(v.contains(kToday, Qt::CaseInsensitive)) + int(v.contains(kMonth, Qt::CaseInsensitive))
                      + int(v.contains(kYear, Qt::CaseInsensitive)) + int(vb::parseDate(v, &parsed));
    return holds == 1;
}

bool FlagValue(const QString &value, bool *truth)
{
    // The conversion raises an error for text that is no flag; here that becomes the answer false,
    // with truth left as it was. A null truth asks for the check alone.
    try {
        const bool b = vb::CBool(QVariant(value.trimmed()));
        if (truth)
            *truth = b;
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

QString ResolveSecondTableField(const ConditionInput &input, const ConditionServices &services, const QString &value)
{
    // Only builder mode 3 with a second table lets a value name a field. Empty text means none was
    // found, a raised error included, and BuildConditionText decides what follows: a date row
    // stops, other rows take the value as a literal.
    if (input.builderMode != 3 || input.secondTable.isEmpty() || !services.fieldByView)
        return QString();
    try {
        const QString viewName = PublicFunction_Bas::GetFieldPart(value);
        if (viewName.isEmpty())
            return QString();
        return services.fieldByView(PublicFunction_Bas::GetTablePart(value), viewName);
    } catch (const TrappedError &) {
        return QString();
    }
}

QString BuildLiteralRow(const ConditionRow &row, const TField &field, const ConditionServices &services)
{
    const QString ref = FieldReference(field);
    const qint16 type = field.Type_int();
    const QString &op = row.op;
    if (condIsNullOp(op))
        return condNullPredicate(ref, op, type);
    if (op == kOpIn)
        return ref + QStringLiteral(" In ( ") + services.savedQuerySql(row.value.trimmed()) + QStringLiteral(")");
    // The value's wildcards are bracketed before the outer % signs are added, so only those two
    // act as wildcards: "50%" is sent to the literal service as "%50[%]%".
    if (op == kOpLike || op == kOpNotLike)
        return ref + (op == kOpLike ? QStringLiteral(" like ") : QStringLiteral(" not like "))
               + services.literal(QStringLiteral("%") + condLikeFragment(row.value) + QStringLiteral("%"), type);
    const QString word = condComparisonWord(op);
    if (word.isEmpty())
        return ref;
    if (type == -7) {
        // Flags are written as truth words, which every engine reads as its own true and false.
        bool truth = false;
        FlagValue(row.value, &truth);
        return ref + word + (truth ? QStringLiteral("True") : QStringLiteral("False"));
    }
    return ref + word + services.literal(row.value, type);
}

// The reference is a column, so it goes in unquoted, and under like without the % signs and
// bracketing a typed value gets.
QString BuildFieldRefRow(const QString &op, const TField &field, const QString &reference)
{
    const QString ref = FieldReference(field);
    if (condIsNullOp(op))
        return condNullPredicate(ref, op, field.Type_int());
    if (op == kOpIn)
        return ref + QStringLiteral(" In ( ") + reference + QStringLiteral(")");
    if (op == kOpLike)
        return ref + QStringLiteral(" like ") + reference;
    if (op == kOpNotLike)
        return ref + QStringLiteral(" not like ") + reference;
    const QString word = condComparisonWord(op);
    return word.isEmpty() ? ref : ref + word + reference;
}

QString BuildDateRow(const ConditionRow &row, const TField &field, const ConditionServices &services, int dbType)
{
    const QString v = row.value.trimmed();
    if (condIsNullOp(row.op))
        return BuildLiteralRow(row, field, services);
    const int kind = condDateKind(v);
    if (kind == 4 || kind == 0)
        return BuildLiteralRow(row, field, services);
    return BuildDateShortcut(FieldReference(field), v, row.op, kind, dbType);
}

// Builds the comparison with a day, month or year around the current date. The database works that
// date out when the statement runs, so the same text follows the calendar. dbType 2 and 3 get
// server functions, others the file database's; a kind other than 1 or 2 is treated as the year.
QString BuildDateShortcut(const QString &ref, const QString &value, const QString &op, int kind, int dbType)
{
    const bool server = dbType == 2 || dbType == 3;
    const QString sN = condOffset(value);
    const bool offset = !sN.isEmpty();
    // S, the first day of the shortcut; on the server also E, its last day.
    QString s;
    QString e;
    if (!server) {
        switch (kind) {
        case 1:
            s = offset ? QStringLiteral("DateAdd('d',") + sN + QStringLiteral(" ,date())") : QStringLiteral("date()");
            break;
        case 2:
            // Year and month are both taken from the shifted date, so the year turns over with the
            // month: on 15 January 2024 an offset of -1 gives 2023-12-1.
            s = offset ? QStringLiteral("CDate(cstr(Year(DateAdd('m',") + sN + QStringLiteral(", date())))+'-'+cstr(Month(DateAdd('m',")
                             + sN + QStringLiteral(", date())))+'-1')")
                       : QStringLiteral("CDate(cstr(Year(date()))+'-'+cstr(Month(date()))+'-1')");
            break;
        default:
            s = offset ? QStringLiteral("CDate(cstr( DatePart('yyyy',date()) ") + sN + QStringLiteral(") + '-1-1')")
                       : QStringLiteral("CDate(cstr( DatePart('yyyy',date()) ) + '-1-1')");
            break;
        }
    } else {
        switch (kind) {
        case 1:
            s = offset ? QStringLiteral("DateAdd(D,") + sN + QStringLiteral(" ,getdate())") : QStringLiteral("getdate()");
            e = s;
            break;
        case 2: {
            const QString start = offset ? QStringLiteral("CONVERT(datetime,str(Year(DateAdd(M,") + sN
                                               + QStringLiteral(", getdate())))+'-'+str(Month(DateAdd(M,") + sN
                                               + QStringLiteral(", getdate())))+'-1')")
                                         : QStringLiteral("CONVERT(datetime,str(Year(getdate()))+'-'+str(Month(getdate()))+'-1')");
            s = offset ? QStringLiteral(" ") + start : start;
            // The last day is reached from the first, so no month length is needed: 1 February
            // 2024 plus a month is 1 March, less a day 29 February.
            e = QStringLiteral("DateAdd(D,-1,DateAdd(M,1,  ") + start + QStringLiteral("))");
            break;
        }
        default:
            s = offset ? QStringLiteral("CONVERT(datetime,str( DatePart(YYYY,getdate()) ") + sN + QStringLiteral(") + '-1-1')")
                       : QStringLiteral(" CONVERT(datetime,str( DatePart(YYYY,getdate()) ) + '-1-1')");
            e = offset ? QStringLiteral(" CONVERT(datetime,str( DatePart(YYYY,getdate()) ") + sN + QStringLiteral(" ) + '-12-31')")
                       : QStringLiteral(" CONVERT(datetime,str( DatePart(YYYY,getdate()) ) + '-12-31')");
            break;
        }
        // For type 3 the date parts in S and E are respelled. The DATEDIFF(d, parts are added
        // afterwards, so they stay the same for both server types.
        if (dbType == 3) {
            for (QString *text : {&s, &e}) {
                text->replace(QStringLiteral("DatePart(YYYY,"), QStringLiteral("DatePart(yyyy,"));
                text->replace(QStringLiteral("DateAdd(M,"), QStringLiteral("DateAdd(month,"));
                text->replace(QStringLiteral("DateAdd(D,"), QStringLiteral("DateAdd(day,"));
            }
        }
    }

    // A shortcut names whole days: today (with its offset), a month or a year, whatever the time of
    // day a date holds. The server counts the days from the date to S and to E.
    if (server) {
        // Positive when the date lies before the bound, negative when after. For March, S is the
        // 1st and E the 31st: 15 March gives -14 and 16, so equality holds; 1 April gives fromE
        // -1, so it is greater. DATEDIFF counts day boundaries, so the time part of getdate() or
        // of the field does not matter.
        const QString fromS = QStringLiteral("DATEDIFF(d,") + ref + QStringLiteral(",") + s + QStringLiteral(")");
        const QString fromE = QStringLiteral("DATEDIFF(d,") + ref + QStringLiteral(",") + e + QStringLiteral(")");
        if (op == kOpEqual)
            return kind == 1 ? fromS + QStringLiteral("=0")
                             : QStringLiteral("(") + fromS + QStringLiteral("<=0 And ") + fromE + QStringLiteral(">=0)");
        if (op == kOpNotEqual)
            return kind == 1 ? fromS + QStringLiteral("<>0")
                             : QStringLiteral("(") + fromS + QStringLiteral(">0 Or ") + fromE + QStringLiteral("<0)");
        if (op == kOpLess)
            return fromS + QStringLiteral(">0");
        if (op == kOpNotLess)
            return fromS + QStringLiteral("<=0");
        if (op == kOpGreater)
            return fromE + QStringLiteral("<0");
        if (op == kOpNotGreater)
            return fromE + QStringLiteral(">=0");
        return ref;
    }
    // The file database keeps dates as text, "yyyy-mm-dd hh:nn:ss" or a bare "yyyy-mm-dd"; both sort
    // as text between the bare first day and the bare first day of the next period.
    const QString first = QStringLiteral("Left(") + s + QStringLiteral(",10)");
    const QString unit = kind == 1 ? QStringLiteral("d") : kind == 2 ? QStringLiteral("m") : QStringLiteral("yyyy");
    // The exclusive upper bound is the first day of the next period. March 2024 runs from
    // 2024-03-01 to below 2024-04-01, so "2024-03-31 18:30:00" is inside; a test of <=
    // "2024-03-31" would lose it, since the longer text sorts after.
    const QString after = QStringLiteral("Left(DateAdd('") + unit + QStringLiteral("',1,") + s + QStringLiteral("),10)");
    if (op == kOpEqual)
        return QStringLiteral("(") + ref + QStringLiteral(" >= ") + first + QStringLiteral(" And ") + ref
               + QStringLiteral(" < ") + after + QStringLiteral(")");
    if (op == kOpNotEqual)
        return QStringLiteral("(") + ref + QStringLiteral(" < ") + first + QStringLiteral(" Or ") + ref
               + QStringLiteral(" >= ") + after + QStringLiteral(")");
    if (op == kOpLess)
        return ref + QStringLiteral(" < ") + first;
    if (op == kOpNotLess)
        return ref + QStringLiteral(" >= ") + first;
    if (op == kOpGreater)
        return ref + QStringLiteral(" >= ") + after;
    if (op == kOpNotGreater)
        return ref + QStringLiteral(" < ") + after;
    return ref;
}

// Rows are worked in order until one fails; the result then holds that row's number from 1, the
// reason, and the text of the rows before it. Hidden rows and rows without a field key are passed
// over unchecked.
ConditionResult BuildConditionText(const ConditionInput &input, const ConditionServices &services)
{
    ConditionResult result;
    QString text;
    const auto stop = [&](int row, StopReason reason) {
        result.stopRow = row;
        result.reason = reason;
    };
    for (int n = 1; n <= 5 && !result.stopped(); ++n) {
        const ConditionRow &row = input.rows[size_t(n - 1)];
        if (!row.shown || row.key.isEmpty())
            continue;
        // The trimmed operator serves only the emptiness tests; row.op itself is compared with the
        // labels, since several begin or end with blanks.
        const QString op = row.op.trimmed();
        const QString value = row.value.trimmed();
        const std::shared_ptr<TField> field = services.field ? services.field(row.key, row.tag) : nullptr;
        QString predicate;
        if (op.isEmpty() || value.isEmpty()) {
            if (op.isEmpty() || !condIsNullOp(row.op)) {
                stop(n, StopReason::MissingValue);
                break;
            }
            predicate = field ? BuildLiteralRow(row, *field, services) : QString();
        } else if (!field) {
            predicate = QString();
        } else if (field->Type_int() == -5) {
            // On a date field a dot marks a reference to another table's field, so a value with a
            // dot is never tried as a date, and one that cannot be resolved stops the build.
            if (!value.contains(QLatin1Char('.'))) {
                if (!IsUsableDateValue(value)) {
                    stop(n, StopReason::UnusableDate);
                    break;
                }
                predicate = BuildDateRow(row, *field, services, input.dbType);
            } else {
                const QString reference = ResolveSecondTableField(input, services, value);
                if (reference.isEmpty()) {
                    stop(n, StopReason::UnknownFieldRef);
                    break;
                }
                predicate = BuildFieldRefRow(row.op, *field, reference);
            }
        } else {
            // Here a dot may just as well be a decimal point: when "3.5" resolves to no field it
            // carries on as a literal.
            const QString reference =
                value.contains(QLatin1Char('.')) ? ResolveSecondTableField(input, services, value) : QString();
            if (!reference.isEmpty()) {
                predicate = BuildFieldRefRow(row.op, *field, reference);
            } else {
                // The value is checked untrimmed, since that is what BuildLiteralRow will use. The
                // service is optional; without it the check is skipped.
                if (services.validate && !services.validate(*field, row.value)) {
                    stop(n, StopReason::ValueCheck);
                    break;
                }
                // Needed before BuildLiteralRow, which ignores FlagValue's answer and would write
                // False for text that is no flag.
                if (field->Type_int() == -7 && !condComparisonWord(row.op).isEmpty() && !FlagValue(row.value, nullptr)) {
                    stop(n, StopReason::MissingValue);
                    break;
                }
                predicate = BuildLiteralRow(row, *field, services);
            }
        }
        const QString line = predicate + RowJoiner(input, n);
        text = text.isEmpty() ? line : text + QStringLiteral("\r\n") + line;
    }
    // Removes the joiner after the last row. " And " has five characters, so "A And " becomes "A "
    // with one blank left; the four blanks go entirely. A new joiner must therefore carry at most
    // four characters after its leading blank.
    if (!text.isEmpty())
        text.chop(4);
    result.text = text;
    return result;
}

// The callbacks read the globals at each call and hold boundTable by shared pointer, so the table
// lives as long as they do. field and fieldByView answer null or empty text for a missing item,
// while literal and savedQuerySql raise an error when their global or query is missing.
ConditionServices ConditionServices::fromGlobals(std::shared_ptr<TTable_Cls> boundTable)
{
    ConditionServices s;
    s.field = [boundTable](const QString &key, const QString &tag) -> std::shared_ptr<TField> {
        try {
            if (!tag.isEmpty()) {
                if (!gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(tag))
                    return nullptr;
                const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(tag);
                return table ? table->Fields_().Item(key) : nullptr;
            }
            return boundTable ? boundTable->Fields_().Item(key) : nullptr;
        } catch (const TrappedError &) {
            return nullptr; // a field no longer in its table
        }
    };
    s.literal = [](const QString &value, qint16 type) {
        if (!gDBEdit)
            throw TrappedError::objectNotSet();
        return gDBEdit->toSQLstrByType(value, type);
    };
    s.savedQuerySql = [](const QString &name) {
        const std::shared_ptr<RemindSub_Cls> query = gReminds ? gReminds->FindSubByName(name) : nullptr;
        if (!query)
            throw TrappedError::objectNotSet();
        return query->GetSQL(QString());
    };
    s.validate = [](const TField &field, const QString &value) {
        return PublicFunction_Bas::ValidateFieldInput(field, value);
    };
    s.fieldByView = [](const QString &tableCaption, const QString &viewName) -> QString {
        if (!gDBBase || !gDBBase->UserTable)
            return QString();
        const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->GetTableByView(tableCaption);
        if (!table || !table->HasFieldsView(viewName))
            return QString();
        const std::shared_ptr<TField> field = table->GetFieldByView(viewName);
        return field ? table->TableName_str + QStringLiteral(".[") + field->Name_Str() + QStringLiteral("]") : QString();
    };
    return s;
}

QString ReadableCondition(const QString &condition, const QList<std::shared_ptr<TTable_Cls>> &tables)
{
    // Names become captions outside the quoted values; everything else reads as it was typed. Split
    // at the quotes, the even pieces stand outside them (a doubled quote inside a value is an empty
    // even piece).
    QStringList pieces = condition.split(QLatin1Char('\''));
    // T.[a]='x' And T.[b]='y' splits into five pieces, with x and y at the odd positions 1 and 3;
    // stepping by two leaves them alone.
    for (qsizetype i = 0; i < pieces.size(); i += 2) {
        for (const std::shared_ptr<TTable_Cls> &table : tables) {
            if (!table)
                continue;
            for (const std::shared_ptr<TField> &field : table->Fields_())
                pieces[i].replace(table->TableName_str + QStringLiteral(".[") + field->Name_Str() + QStringLiteral("]"),
                                  table->TableCaption() + QStringLiteral(".[") + field->cViewName_str()
                                      + QStringLiteral("]"),
                                  Qt::CaseInsensitive);
        }
    }
    return pieces.join(QLatin1Char('\''));
}

std::shared_ptr<TTable_Cls> CatalogueLedger(const QString &name)
{
    // HasTable is asked before Item so that an unknown name answers null.
    if (name.isEmpty() || !gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(name))
        return nullptr;
    return gDBBase->UserTable->Item(name);
}

QString ReadableLedgerCondition(const QString &condition, const QString &ledger, QString &rales)
{
    const std::shared_ptr<TTable_Cls> main = CatalogueLedger(ledger);
    if (condition.isEmpty() || !main)
        return condition;
    // rales is filled on first use and handed back, so a caller passing it again for the same
    // ledger spares a second GetRaleStr.
    if (rales.isEmpty())
        rales = main->GetRaleStr();
    QList<std::shared_ptr<TTable_Cls>> tables{main};
    // Empty parts are dropped, and a name not in the catalogue adds a null, which
    // ReadableCondition skips.
    for (const QString &name : rales.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        tables << CatalogueLedger(name);
    return ReadableCondition(condition, tables);
}

} // namespace conditiontext
