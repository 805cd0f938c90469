/*
 * Builds the TrappedError values that the record-set layer throws, by looking a fault kind up in
 * constant tables. dbError serves faults that an engine met and objectError those of the
 * connection and record-set objects, whose caller also names the source. syntaxError takes its
 * number, source and help context from dbError but picks the wording by reading the first words of
 * the failed statement. Nothing is kept between calls, and the functions return the error rather
 * than throw it, so the caller writes the throw.
 */
#include "platform/ado/AdoErrors.h"

#include "platform/ado/dialect/SqlTokenizer.h"

namespace ado {

namespace {

// Shared by the Syntax row, the SELECT row and the two fallbacks in syntaxErrorText, so these give
// the same wording.
constexpr char kSelectSyntaxText[] = "The SELECT statement includes a reserved word or an argument name that is "
                                     "misspelled or missing, or the punctuation is incorrect.";

// Number, help context and text of one database fault. The number is unsigned so that HRESULT
// literals such as 0x80004005 fit without a cast; dbError converts it to the signed form that
// TrappedError carries.
struct DbFaultRow
{
    DbFault fault;
    quint32 number;      // HRESULT as the provider reported it
    qint32 helpContext;  // 5000000 + the provider's own error number
    const char *text;    // "%1" is the table, column or file the fault is about
};

// One row per fault: the number, help context and wording of the provider's error for it.
constexpr DbFaultRow kDbFaults[] = {
    {DbFault::DuplicateValue, 0x80004005u, 5003022,
     "The changes you requested to the table were not successful because they would create duplicate "
     "values in the index, primary key, or relationship. Change the data in the field or fields that "
     "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
     "try again."},
    // The provider's "required field" condition; the program explains it as a field that must be filled.
    {DbFault::NotNull, 0x80004005u, 5003000,
     "The field '%1' cannot contain a Null value because the Required property for this field is set to "
     "True. Enter a value in this field."},
    {DbFault::MissingTable, 0x80040E37u, 5003011,
     "The database engine could not find the object '%1'. Make sure the object exists and that you spell "
     "its name and the path name correctly."},
    {DbFault::MissingColumn, 0x80040E10u, 5000000, "No value given for one or more required parameters."},
    // Every kind of statement has its own wording (syntaxError); the numbers are the SELECT one's.
    {DbFault::Syntax, 0x80040E14u, 5003141, kSelectSyntaxText},
    {DbFault::TypeMismatch, 0x80040E07u, 5003071,
     "This expression is typed incorrectly, or it is too complex to be evaluated."},
    {DbFault::Locked, 0x80004005u, 5003260, "Could not update; currently locked."},
    {DbFault::ReadOnly, 0x80004005u, 5003073, "Operation must use an updateable query."},
    {DbFault::FileMissing, 0x80004005u, 5003024, "Could not find file '%1'."},
    {DbFault::PermissionDenied, 0x80004005u, 5003051, "Cannot open the file '%1': you need permission to read it."},
    {DbFault::InvalidPath, 0x80004005u, 5003044, "'%1' is not a valid path."},
    {DbFault::NotADatabase, 0x80004005u, 5003343, "Unrecognized database format '%1'."},
    {DbFault::RelatedRecordRequired, 0x80004005u, 5003201,
     "You cannot add or change a record because a related record is required in table '%1'."},
    {DbFault::HasRelatedRecords, 0x80004005u, 5003200,
     "The record cannot be deleted or changed because table '%1' includes related records."},
    {DbFault::ConnectionFailed, 0x80004005u, 5003151, "Connection to the database server '%1' failed."},
    {DbFault::LoginFailed, 0x80040E4Du, 5003029, "Not a valid account name or password."},
    // No provider error matches: no help context, so no explanation claims to know the cause.
    {DbFault::Other, 0x80004005u, 0, "Unexpected database error."},
};

// The provider's syntax error of each kind of statement, by its first words.
struct SyntaxTextRow
{
    // Compared with the first significant token after any opening brackets.
    const char16_t *first;
    const char16_t *second; // nullptr: any
    const char *text;
};

// Searched from the top, and the first row whose words fit wins. CREATE UNIQUE needs its own row
// because only two words are compared: in CREATE UNIQUE INDEX the word INDEX comes third.
constexpr SyntaxTextRow kSyntaxTexts[] = {
    {u"SELECT", nullptr, kSelectSyntaxText},
    {u"INSERT", nullptr, "Syntax error in INSERT INTO statement."},
    {u"UPDATE", nullptr, "Syntax error in UPDATE statement."},
    {u"DELETE", nullptr, "Syntax error in DELETE statement."},
    {u"CREATE", u"TABLE", "Syntax error in CREATE TABLE statement."},
    {u"CREATE", u"INDEX", "Syntax error in CREATE INDEX statement."},
    {u"CREATE", u"UNIQUE", "Syntax error in CREATE INDEX statement."},
    {u"ALTER", u"TABLE", "Syntax error in ALTER TABLE statement."},
    {u"DROP", u"TABLE", "Syntax error in DROP TABLE or DROP INDEX."},
    {u"DROP", u"INDEX", "Syntax error in DROP TABLE or DROP INDEX."},
};

// A statement the provider knows no kind of.
constexpr char kNoStatementText[] =
    "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.";

// Chooses the wording from the statement's first one or two significant tokens; the rest of the
// statement is not examined. For example, "DROP INDEX i" passes the DROP TABLE row, because its
// second word differs, and stops at the DROP INDEX row.
QString syntaxErrorText(const QString &statement)
{
    using dialect::SqlTokenList;
    const SqlTokenList tokens(statement);
    // Starting from -1 makes the search include token 0. An index at or past size() means that no
    // significant token is left.
    qsizetype i = tokens.nextSignificant(-1);
    while (i < tokens.size() && tokens[i].isPunct(u"(")) // (SELECT ...) UNION ...
        i = tokens.nextSignificant(i);
    // Reached by an empty statement and by one that consists of opening brackets alone.
    if (i >= tokens.size())
        return QString::fromLatin1(kNoStatementText);
    const qsizetype second = tokens.nextSignificant(i);
    // The range check matters for the second word: after a lone "CREATE" there is no further
    // token, and reading one would go past the end of the list.
    const auto isWord = [&tokens](qsizetype at, const char16_t *word) {
        return at < tokens.size() && tokens[at].isWord(QStringView(word));
    };
    // A query that starts with WITH or TRANSFORM is a SELECT too.
    if (isWord(i, u"WITH") || isWord(i, u"TRANSFORM"))
        return QString::fromLatin1(kSelectSyntaxText);
    for (const SyntaxTextRow &row : kSyntaxTexts) {
        // A row without a second word is decided by the first alone, so UPDATE matches whatever
        // follows it.
        if (isWord(i, row.first) && (!row.second || isWord(second, row.second)))
            return QString::fromLatin1(row.text);
    }
    // Another CREATE, ALTER or DROP (a view, say) has no text of its own: the SELECT one stays.
    if (isWord(i, u"CREATE") || isWord(i, u"ALTER") || isWord(i, u"DROP"))
        return QString::fromLatin1(kSelectSyntaxText);
    return QString::fromLatin1(kNoStatementText);
}

// Like DbFaultRow, but with a signed number, because it holds both small positive codes such as
// 3021 and HRESULTs, which are negative as 32-bit integers.
struct ObjectFaultRow
{
    ObjectFault fault;
    qint32 number;
    qint32 helpContext;
    const char *text;
};

// The qint32 casts are required: an unsigned constant above 0x7FFFFFFF may not be narrowed inside
// braces. 0x80040E21 becomes -2147217887. The texts are used as they stand, so a "%1" here would
// not be filled in.
constexpr ObjectFaultRow kObjectFaults[] = {
    {ObjectFault::InvalidArgument, 3001, 0,
     "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."},
    {ObjectFault::NoCurrentRecord, 3021, 0,
     "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
     "current record."},
    {ObjectFault::ItemNotFound, 3265, 0,
     "Item cannot be found in the collection corresponding to the requested name or ordinal."},
    {ObjectFault::NotSupported, 3251, 0,
     "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
     "selected locktype."},
    {ObjectFault::ObjectClosed, 3704, 0, "Operation is not allowed when the object is closed."},
    {ObjectFault::ObjectOpen, 3705, 0, "Operation is not allowed when the object is open."},
    {ObjectFault::ConnectionInvalid, 3709, 1240658,
     "The connection cannot be used to perform this operation. It is either closed or invalid in this "
     "context."},
    {ObjectFault::NotAllowedInContext, 3219, 0, "Operation is not allowed in this context."},
    {ObjectFault::ValueNotStorable, qint32(0x80040E21u), 1000440,
     "Multiple-step operation generated errors. Check each status value."},
    {ObjectFault::RowNotLocated, qint32(0x80040E38u), 0,
     "Row cannot be located for updating. Some values may have been changed since it was last read."},
    {ObjectFault::RowDeleted, qint32(0x80040E23u), 0, "A given HROW referred to a hard- or soft-deleted row."},
    {ObjectFault::TransactionActive, qint32(0x8004D013u), 0,
     "Only one transaction can be active on this connection: nested transactions are not supported."},
    {ObjectFault::NoTransaction, qint32(0x8004D00Eu), 0, "No transaction is active."},
};

} // namespace

QString dbFaultSource()
{
    return QStringLiteral("Microsoft JET Database Engine");
}

// Takes the first row for the fault, puts the subject into its text and adds the detail in
// brackets. MissingTable with subject "Orders" and detail "no such table" gives "... could not
// find the object 'Orders'. ... correctly. (no such table)". An empty subject leaves empty quotes
// in such a text.
TrappedError dbError(DbFault fault, const QString &subject, const QString &detail)
{
    for (const DbFaultRow &row : kDbFaults) {
        if (row.fault != fault)
            continue;
        QString text = QString::fromLatin1(row.text);
        // Texts without a marker, such as the one for Locked, skip arg(), which would print a
        // warning at run time when it finds nothing to replace. The subject is then not shown.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(subject);
        // Added after the subject is filled in, so that a "%1" inside the engine's message stays
        // as it is.
        if (!detail.isEmpty())
            text += QStringLiteral(" (") + detail + QLatin1Char(')');
        // The cast keeps the bits and changes the sign: 0x80004005 becomes -2147467259, the form
        // to compare with.
        return TrappedError(static_cast<qint32>(row.number), dbFaultSource(), text, row.helpContext);
    }
    // Each DbFault has a row at present, so this serves only a value added without one. It carries
    // the detail alone as its text and drops the subject.
    return TrappedError(static_cast<qint32>(0x80004005u), dbFaultSource(), detail, 0);
}

TrappedError syntaxError(const QString &statement, const QString &detail)
{
    // Called for its number, source and help context only; its SELECT wording is replaced below.
    const TrappedError select = dbError(DbFault::Syntax, QString(), QString());
    QString text = syntaxErrorText(statement);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return TrappedError(select.Number, select.Source, text, select.HelpContext);
}

// The source is a parameter because different objects raise the same fault: ObjectOpen, for
// instance, is raised with connectionSource() when an open connection is opened again.
TrappedError objectError(ObjectFault fault, const QString &source)
{
    for (const ObjectFaultRow &row : kObjectFaults) {
        if (row.fault == fault)
            return TrappedError(row.number, source, QString::fromLatin1(row.text), row.helpContext);
    }
    // Reached only by a fault without a row; it borrows the number of InvalidArgument and has an
    // empty text.
    return TrappedError(3001, source, QString(), 0);
}

} // namespace ado
