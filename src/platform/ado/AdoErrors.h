#pragma once

#include "core/TrappedError.h"

#include <QString>

// The errors of the record-set layer, raised as the program's TrappedError.
//
// Database faults are reported with the number, source and help context the file-database
// provider gave for the same fault, whichever engine raised it, because the program's error
// explanations and its checks of gLastError look for exactly those values. Faults of the record-set
// objects themselves (no current record, closed object, unknown field) carry the record-set
// object's own numbers.
namespace ado {

// What went wrong in an engine, independent of the engine.
enum class DbFault {
    DuplicateValue,     // unique index or primary key
    NotNull,            // required column left empty
    MissingTable,
    MissingColumn,
    Syntax,
    TypeMismatch,
    Locked,             // busy or locked by another connection
    ReadOnly,           // file or database cannot be written
    FileMissing,        // the database file does not exist
    PermissionDenied,   // the database file exists, but this user may not read it
    InvalidPath,        // the folder of the database does not exist
    NotADatabase,       // the file is no database of this engine
    RelatedRecordRequired, // foreign key: the parent row is missing
    HasRelatedRecords,     // foreign key: child rows still refer to the row
    ConnectionFailed,   // server database unreachable
    LoginFailed,        // the server refused the user or password
    Other,
};

// The provider source text that every database fault carries.
QString dbFaultSource();

// Builds the TrappedError of a database fault. `detail` is the engine's own message, appended to
// the description so nothing of it is lost.
TrappedError dbError(DbFault fault, const QString &subject, const QString &detail);

// Builds the TrappedError of a syntax error in `statement`, in the provider's wording for the
// statement's kind ("Syntax error in UPDATE statement.", ...) with the number and help context all
// of them share.
TrappedError syntaxError(const QString &statement, const QString &detail);

// Faults of the record-set objects.
enum class ObjectFault {
    InvalidArgument,    // 3001
    NoCurrentRecord,    // 3021
    ItemNotFound,       // 3265
    NotSupported,       // 3251
    ObjectClosed,       // 3704
    ObjectOpen,         // 3705
    ConnectionInvalid,  // 3709
    NotAllowedInContext, // 3219
    // Raised by the cursor engine with its own source:
    ValueNotStorable,   // a value that the field's type cannot hold (0x80040E21)
    RowNotLocated,      // the row to write changed or vanished since it was read (0x80040E38)
    RowDeleted,         // the row to re-read was deleted (0x80040E23)
    // Raised by the connection:
    TransactionActive,  // a second BeginTrans (0x8004D013)
    NoTransaction,      // CommitTrans / RollbackTrans without BeginTrans (0x8004D00E)
};

TrappedError objectError(ObjectFault fault, const QString &source);

// Sources of the record-set objects' own errors.
inline QString recordsetSource() { return QStringLiteral("ADODB.Recordset"); }
inline QString connectionSource() { return QStringLiteral("ADODB.Connection"); }
inline QString fieldSource() { return QStringLiteral("ADODB.Field"); }
inline QString cursorEngineSource() { return QStringLiteral("Microsoft Cursor Engine"); }

} // namespace ado
