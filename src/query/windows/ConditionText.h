#pragma once

// The condition builder's WHERE text, built from the builder's rows as plain values: five rows of
// field, operator and value joined by relation words, written in the open database's dialect, with
// the relative dates "今天", "本月" and "本年度" (and an offset such as "本月-1"). No widget is read
// here; the services that look up fields, saved queries and literals are handed in, so the text can
// be built and checked apart from the window.

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class TField;
class TTable_Cls;

namespace conditiontext {

// The operator labels, in the order offered for text fields.
extern const QString kOpEqual;        // " = (等于)"
extern const QString kOpNotEqual;     // " <> (不等于)"
extern const QString kOpLess;         // " < (小于)"
extern const QString kOpNotLess;      // " >= (不小于)"
extern const QString kOpGreater;      // " >  (大于)"
extern const QString kOpNotGreater;   // " <=  (不大于)"
extern const QString kOpLike;         // " like (包含)"
extern const QString kOpNotLike;      // "not like(不包含)"
extern const QString kOpIn;           // "In 在之中"
extern const QString kOpIsNull;       // "为空(IsNUll) "
extern const QString kOpNotNull;      // "不为空(Not NUll) "

// The relation labels; "添加 " joins nothing.
extern const QString kRelAnd;
extern const QString kRelOr;
extern const QString kRelXor;
extern const QString kRelNone;

// The date shortcut words.
extern const QString kToday;     // "今天"
extern const QString kMonth;     // "本月"
extern const QString kYear;      // "本年度"

// The operator labels offered for a field type (FieldTypeCode); empty for binary and unknown types.
QStringList OperatorsForType(qint16 fieldType);
// Whether the type is one the builder knows (binary included).
bool IsKnownType(qint16 fieldType);

struct ConditionRow
{
    bool shown = false;
    QString key;     // the field item's key (column name); empty when no field is chosen
    QString tag;     // the table that owns the field; empty for the bound function object's fields
    QString op;      // the operator label as listed
    QString value;   // the value as typed
};

struct ConditionInput
{
    std::array<ConditionRow, 5> rows;
    // The relation label on each row's line; index 1 to 4 join row n with row n+1 (0 unused).
    std::array<QString, 5> relations;
    int builderMode = 0;
    QString secondTable;
    int dbType = 1;
};

// What the build needs from the ledgers, the saved queries and the schema editor.
struct ConditionServices
{
    // The field of a row: the tagged user table's, else the bound set's; null when none.
    std::function<std::shared_ptr<TField>(const QString &key, const QString &tag)> field;
    // The value as an SQL literal for the field type.
    std::function<QString(const QString &value, qint16 type)> literal;
    // The complete SELECT of the saved query of that name; throws when there is none.
    std::function<QString(const QString &name)> savedQuerySql;
    // The value check of a typed value (shows its own balloon when it fails).
    std::function<bool(const TField &field, const QString &value)> validate;
    // "table.[column]" of the user table captioned tableCaption and its field viewName; empty when none.
    std::function<QString(const QString &tableCaption, const QString &viewName)> fieldByView;

    // The services of the running program: gDBBase's user tables, gDBEdit, gReminds.
    static ConditionServices fromGlobals(std::shared_ptr<TTable_Cls> boundTable);
};

enum class StopReason {
    None,
    MissingValue, // a row without operator or value, or a flag value that is no truth value
    UnusableDate, // a date value that is none of the shortcuts, or no date
    UnknownFieldRef, // a date value holding "." that names no field
    ValueCheck,   // the value check refused the value (it has told the user)
};

struct ConditionResult
{
    QString text;       // the rows before a stop, as the text would have been
    int stopRow = 0;    // 1 to 5 when the build stopped
    StopReason reason = StopReason::None;
    bool stopped() const { return reason != StopReason::None; }
};

ConditionResult BuildConditionText(const ConditionInput &input, const ConditionServices &services);

// The pieces, exposed for their own checks.
QString FieldReference(const TField &field);
QString RowJoiner(const ConditionInput &input, int row);
bool IsUsableDateValue(const QString &value);
QString ResolveSecondTableField(const ConditionInput &input, const ConditionServices &services, const QString &value);
QString BuildLiteralRow(const ConditionRow &row, const TField &field, const ConditionServices &services);
QString BuildFieldRefRow(const QString &op, const TField &field, const QString &reference);
QString BuildDateRow(const ConditionRow &row, const TField &field, const ConditionServices &services, int dbType);
// kind 1 today, 2 the month, 3 the year.
QString BuildDateShortcut(const QString &reference, const QString &value, const QString &op, int kind, int dbType);
// The condition as the designer reads it: upper-cased, every "table.[column]" of the tables'
// fields (upper-cased) replaced by "caption.[view name]" (upper-cased), table by table in order.
QString ReadableCondition(const QString &condition, const QList<std::shared_ptr<TTable_Cls>> &tables);
// The ledger of the catalogue by that name, or none.
std::shared_ptr<TTable_Cls> CatalogueLedger(const QString &name);
// ReadableCondition over a ledger and its related ledgers. `rales` ("A|B|") is read from the ledger
// when empty and kept, so the wizards that show a condition many times read it once.
QString ReadableLedgerCondition(const QString &condition, const QString &ledger, QString &rales);

// Whether a flag value is a truth value, and which.
bool FlagValue(const QString &value, bool *truth);

} // namespace conditiontext
