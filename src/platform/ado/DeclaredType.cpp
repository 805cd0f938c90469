/*
 * Turns the type name in a column's declaration into what a record set reports about that column.
 * declaredType finds the name in a constant table, sqliteDeclaredType uses that answer to decide
 * whether an SQLite declaration needs TEXT added, and applyDeclaredType copies an answer into a
 * ColumnInfo and derives its attribute bits. A declaration rewritten for SQLite goes through the
 * same lookup when it is read back, so its first word and its parentheses must survive the
 * rewriting.
 */
#include "platform/ado/DeclaredType_p.h"

#include "platform/ado/Engine_p.h"

#include <QHash>

namespace ado::detail {

namespace {

struct TypeRow
{
    const char *names; // blank-separated, upper case
    DataTypeEnum type;
    qint32 definedSize;
    ValueKind kind;
    bool fixed;
    bool isLong;
    quint8 precision;
};

// These two stand whatever length a declaration gives, since declaredType takes a written length
// for adVarWChar only.
constexpr qint32 kMemoSize = 536870910;
constexpr qint32 kLongBinarySize = 1073741823;

// A name belongs in one row only: the index is filled with insert, so a repeated name would
// silently go to the later row.
constexpr TypeRow kTypes[] = {
    // The ADO type names that the program's type-name table gives for numbers and dates count
    // too ("Currerncy" is how both databases have always spelled currency there).
    {"INTEGER INT LONG INT4 COUNTER AUTOINCREMENT SERIAL UNSIGNEDINT", adInteger, 4, ValueKind::Integer, true, false,
     10},
    {"BIGINT INT8 BIGSERIAL UNSIGNEDBIGINT", adBigInt, 8, ValueKind::Integer, true, false, 19},
    {"SMALLINT SHORT INTEGER2 INT2 UNSIGNEDSMALLINT", adSmallInt, 2, ValueKind::Integer, true, false, 5},
    {"BYTE TINYINT INTEGER1 UNSIGNEDTINYINT", adUnsignedTinyInt, 1, ValueKind::Integer, true, false, 3},
    {"DOUBLE FLOAT FLOAT8 REAL NUMBER", adDouble, 8, ValueKind::Double, true, false, 15},
    {"SINGLE FLOAT4", adSingle, 4, ValueKind::Double, true, false, 7},
    {"CURRENCY CURRERNCY MONEY", adCurrency, 8, ValueKind::Double, true, false, 19},
    {"DECIMAL NUMERIC", adNumeric, 19, ValueKind::Double, true, false, 18},
    {"DATE DATETIME TIME TIMESTAMP SMALLDATETIME DBDATE DBTIME DBTIMESTAMP", adDate, 8, ValueKind::Date, true, false,
     255},
    {"BIT YESNO BOOLEAN BOOL LOGICAL", adBoolean, 2, ValueKind::Boolean, true, false, 255},
    {"MEMO LONGTEXT LONGCHAR NTEXT LONGVARWCHAR CITEXT", adLongVarWChar, kMemoSize, ValueKind::Text, false, true, 255},
    {"OLEOBJECT BLOB LONGBINARY IMAGE BINARY VARBINARY BYTEA GENERAL", adLongVarBinary, kLongBinarySize,
     ValueKind::Binary, false, true, 255},
    {"GUID UNIQUEIDENTIFIER", adGUID, 16, ValueKind::Text, true, false, 255},
    {"VARWCHAR VARCHAR NVARCHAR TEXT CHAR NCHAR CHARACTER STRING WCHAR", adVarWChar, 255, ValueKind::Text, false,
     false, 255},
};

} // namespace

DeclaredType declaredType(const QString &declaration)
{
    // Looked up for every column of every statement: the names are indexed once.
    static const QHash<QString, const TypeRow *> byName = [] {
        // The index points into kTypes, which lives as long as the program, so the pointers stay
        // valid.
        QHash<QString, const TypeRow *> index;
        for (const TypeRow &row : kTypes) {
            for (const QString &name : QString::fromLatin1(row.names).split(QLatin1Char(' ')))
                index.insert(name, &row);
        }
        return index;
    }();

    QString text = declaration.trimmed().toUpper();
    qint32 size = -1;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const qsizetype close = text.indexOf(QLatin1Char(')'), open);
        bool ok = false;
        // Only the part before a comma is read, and anything but a positive number leaves size at
        // -1: VARCHAR(50) gives 50, VARCHAR(MAX) keeps the row's 255.
        const qint32 n = text.mid(open + 1, close - open - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
        if (ok && n > 0)
            size = n;
        // The parentheses must go before the lookup: "VARCHAR(50)" has no blank and would
        // otherwise be looked up whole and not found.
        text = text.left(open).trimmed();
    }
    // "DOUBLE PRECISION", "CHARACTER VARYING", "INTEGER PRIMARY KEY": the first word decides.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const TypeRow *row = byName.value(blank < 0 ? text : text.left(blank), nullptr);
    // An unknown or empty name is not an error: it reads as text of 255 characters, the defaults
    // of DeclaredType.
    if (!row)
        return DeclaredType{};
    DeclaredType t{row->type, row->definedSize, row->kind, row->fixed, row->isLong, row->precision};
    // For other types the number is ignored, so DECIMAL(10,2) still reports a size of 19 and a
    // precision of 18.
    if (row->type == adVarWChar && size > 0)
        t.definedSize = size;
    return t;
}

QString sqliteDeclaredType(const QString &declaration)
{
    // Unknown names count as text here too, so they also get TEXT below.
    if (declaredType(declaration).kind != ValueKind::Text)
        return declaration;
    const qsizetype open = declaration.indexOf(QLatin1Char('('));
    const QString name = (open < 0 ? declaration : declaration.left(open)).trimmed();
    // SQLite's own rule: a name holding INT gives integer affinity before any other is looked
    // at, and one holding CHAR, CLOB or TEXT text affinity.
    const QString upper = name.toUpper();
    // With INT in the name, adding TEXT would change nothing, because integer affinity is decided
    // first; an unknown name such as POINT therefore stays as written.
    for (const char *affinity : {"INT", "CHAR", "CLOB", "TEXT"}) {
        if (upper.contains(QLatin1String(affinity)))
            return declaration;
    }
    // TEXT goes before the parenthesis, so the length still follows the name and declaredType
    // finds it again.
    return name + QStringLiteral(" TEXT") + (open < 0 ? QString() : declaration.mid(open));
}

void applyDeclaredType(ColumnInfo &c, const DeclaredType &t)
{
    c.type = t.type;
    c.definedSize = t.definedSize;
    c.precision = t.precision;
    if (t.type == adNumeric)
        c.numericScale = 0;
    // Built from zero, replacing earlier bits, so autoIncrement, baseTable, nullable and keyColumn
    // must be set before the call. An autonumber column gets neither updatable bit.
    qint32 attributes = 0;
    if (!c.autoIncrement)
        attributes |= c.baseTable.isEmpty() ? adFldUnknownUpdatable : adFldUpdatable;
    if (t.fixed)
        attributes |= adFldFixed;
    if (c.nullable)
        attributes |= adFldIsNullable | adFldMayBeNull;
    if (t.isLong)
        attributes |= adFldLong;
    if (c.keyColumn)
        attributes |= adFldKeyColumn;
    c.attributes = attributes;
}

} // namespace ado::detail
