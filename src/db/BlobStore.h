#pragma once

// The shared helper module: files and long binary values of records, kept in TSysFiles.
//
// A record's binary field stores its bytes in the TSysFiles row whose File_Type is the storage key
// (main table name + field name + key value, run together). The field itself holds the bytes when
// they are fewer than 91, else a 100-byte reference naming the key. A file travels with its
// extension: the file's bytes, a 0 byte, then 10 bytes of extension padded with 0.

#include <QByteArray>
#include <QString>

#include "platform/ado/Recordset.h"


namespace PublicFunction_Bas {

// Length of a reference, and the smallest value that the field keeps as a reference.
constexpr qsizetype kLargeValueRefSize = 100;
constexpr qsizetype kLargeValueMinSize = 91;
// Bytes after a file's content: the 0 byte and 10 extension bytes.
constexpr qsizetype kExtTailSize = 11;

// The 100-byte reference of a key: one byte per character, then zeros. Raises TrappedError for a
// key longer than 100 characters or with a character that has no single-byte code.
QByteArray KeyToLargeValueRef(const QString &key);
// The key a reference names: its bytes as characters, the zero bytes dropped.
QString LargeValueRefToKey(const QByteArray &reference);

// Stores the bytes under the key: in the first row with that key, or in a new row. closeConn
// closes the shared connection afterwards. False after logging on failure.
bool SaveFileObject(const QString &key, const QByteArray &data, bool closeConn);
// The bytes stored under the key; one 0 byte when no row has it; empty after logging on failure.
QByteArray GetFileObject(const QString &key, bool closeConn);
// Deletes the rows of the key (likeMatch: of the keys matching the pattern). False after logging.
bool DeleteFileObject(const QString &key, bool closeConn, bool likeMatch = false);
// Stores the bytes under the key, then sets the field of the current record to the reference (91
// bytes or more) or to the bytes. The record set is not saved. False after logging; a key that
// has no reference stores nothing.
bool SetFieldBuffer(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key,
                    const QByteArray &data, bool closeConn);
// The binary value of the current record's field. A 100-byte value is a reference: the bytes
// stored under the key it names (closing the connection). A shorter value is the bytes themselves;
// Null or empty gives one 0 byte, the store's answer for no value. A longer value is moved out of
// the row: stored under `key` (connection left open) and, once stored, replaced in the field by the
// key's reference; the record set is not saved. Empty after logging on failure.
QByteArray GetFieldBuffer(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key);

// The file's bytes followed by its extension tail. False after logging, data emptied.
bool ReadFileBytesWithExt(const QString &path, QByteArray &data);
// Writes the file's own bytes (without the tail) to the program's temporary folder as name +
// "." + extension, readable and writable by this user only, and answers that path. Every failure is
// logged and the next step still runs.
QString SaveBufferWithExtToTempFile(const QString &name, const QByteArray &data);

// The FieldTypeCode of a record-set field, through the schema editor (gDBEdit).
qint32 fieldTypeCode(ado::Field field);
// Stores the chosen file (the value is its path) of a binary field under the key, or deletes the
// key's file when the value is empty; a cleared field is set to Null so that it names no missing
// row. False when the file could not be read, stored or deleted (logged).
bool storeOrClear(const ado::RecordsetPtr &rs, const QString &fieldName, const QString &key, const QVariant &value);

} // namespace PublicFunction_Bas
