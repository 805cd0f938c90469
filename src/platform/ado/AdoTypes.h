/*
 * Defines the numbers that connections, record sets and their callers exchange; there is no logic
 * here. The enums are unscoped, so their values convert to integers by themselves and flags can be
 * joined with |, which gives an int. Some enums are sets of bits and others a single choice, so
 * check which kind one is before testing it with &.
 */
#pragma once

// The numeric codes of the record-set layer. They keep the values the stored settings and the
// program's algorithms use (type codes end up in catalogues, lock and cursor values are passed
// around as numbers), so they are plain enums rather than enum classes.
namespace ado {

enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Bits that may be combined: adFldIsNullable | adFldMayBeNull is 0x60, which OpenSchema gives its
// columns. adFldUnspecified is -1 and has every bit set, so compare it for equality before testing
// single flags.
enum FieldAttributeEnum {
    adFldUnspecified = -1,
    adFldMayDefer = 0x2,
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldRowVersion = 0x200,
    adFldCacheDeferred = 0x1000,
    adFldIsChapter = 0x2000,
    adFldNegativeScale = 0x4000,
    adFldKeyColumn = 0x8000,
};

// adStateClosed is zero and cannot be found with a mask. Connection::State() returns only closed
// or open.
enum ObjectStateEnum {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8,
};

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };

enum CursorTypeEnum {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CommandTypeEnum {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdTableDirect = 512,
};

// Negative, so these markers cannot be mistaken for a record number counted from zero or one.
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };

enum SearchDirectionEnum { adSearchForward = 1, adSearchBackward = -1 };

enum CompareEnum {
    adCompareLessThan = 0,
    adCompareEqual = 1,
    adCompareGreaterThan = 2,
    adCompareNotEqual = 3,
    adCompareNotComparable = 4,
};

enum FilterGroupEnum {
    adFilterNone = 0,
    adFilterPendingRecords = 1,
    adFilterAffectedRecords = 2,
    adFilterFetchedRecords = 3,
    adFilterConflictingRecords = 5,
};

enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3, adAffectAllChapters = 4 };

enum ResyncEnum { adResyncUnderlyingValues = 1, adResyncAllValues = 2 };

enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

// Apart from adRecOK each value is a single bit. adRecOK is zero, so test for it with ==.
enum RecordStatusEnum {
    adRecOK = 0x0,
    adRecNew = 0x1,
    adRecModified = 0x2,
    adRecDeleted = 0x4,
    adRecUnmodified = 0x8,
    adRecInvalid = 0x10,
    adRecMultipleChanges = 0x40,
    adRecPendingChanges = 0x80,
    adRecCanceled = 0x100,
    adRecCantRelease = 0x400,
    adRecConcurrencyViolation = 0x800,
    adRecIntegrityViolation = 0x1000,
    adRecMaxChangesExceeded = 0x2000,
    adRecObjectOpen = 0x4000,
    adRecOutOfMemory = 0x8000,
    adRecPermissionDenied = 0x10000,
    adRecSchemaViolation = 0x20000,
    adRecDBDeleted = 0x40000,
};

// Connection::OpenSchema answers adSchemaTables and adSchemaForeignKeys, and throws NotSupported
// for the others.
enum SchemaEnum {
    adSchemaColumns = 4,
    adSchemaIndexes = 12,
    adSchemaTables = 20,
    adSchemaForeignKeys = 27,
    adSchemaPrimaryKeys = 28,
};

enum GetRowsOptionEnum { adGetRowsRest = -1 };

// This bit is not used by the positive CommandTypeEnum values, so it can be joined with one:
// adCmdText | adExecuteNoRecords is 0x81.
enum ExecuteOptionEnum { adExecuteNoRecords = 0x80 };

} // namespace ado
