#pragma once

// The shared helper module's pure helpers: texts, lists, values and files, with no database, no
// window and no program-wide object behind them. Its message boxes and error path are in
// base/Messages.h, its helpers that need the database in db/DataHelpers.h.

#include "common/KeyedCollection.h"
#include "core/TrappedError.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

namespace PublicFunction_Bas {


// ---- Value conversion and SQL literals --------------------------------------------------------

// The kind of a table from the first three letters of its name (TableTypeCode): views "SYS" 4,
// others 5; tables "SYS" 1, "USE" 2, others 0.
qint32 GetTableKind(const QString &name, bool isView);

// Text to a typed value by FieldTypeCode (0/-1 number, -7 flag, -5 date, other codes the text
// itself) or by TextValueKind (3 number, 4 flag, 1 date). A text that fails its test gives the
// default when one is given, else 0 (16-bit), false or the date 1900-01-01.
QVariant ConvertTextToTyped(const QString &text, qint32 typeCode, const std::optional<QVariant> &defaultValue = {});
QVariant ConvertTextByKind(const QString &text, qint32 kind, const std::optional<QVariant> &defaultValue = {});
// The value, or the default when it is null (with emptyToo also when it equals the empty text).
QVariant NzValue(const QVariant &value, const QVariant &defaultValue = QString(), bool emptyToo = false);
// A stored window size in twips: the number rounded, or 0 when the text is no number from 1 to
// 10 000 000 (so a broken setting keeps the designed size).
int StoredWindowSize(const QString &text);
// The local time as 14 digits, yyyyMMddhhmmss.
QString NowStamp();
// True exactly for "是" and "1".
bool IsYes(const QString &text);
// The table and the field part of "table.field" (split at the first "."), trimmed, brackets
// removed; without a "." both give the whole text.
QString GetTablePart(const QString &fullName);
QString GetFieldPart(const QString &fullName);
// "0000".."1111" to "0".."F"; any other text gives "".
QString BinToHexDigit(const QString &bits);
// Base 36 with the digits 0-9, A-Z. FromBase36 raises TrappedError 6 beyond 32 bits; a lower-case
// letter is not a digit and counts as its code minus 55.
QString ToBase36(qint32 value);
qint32 FromBase36(const QString &text);
QChar Base36Digit(qint32 value);
qint32 Base36DigitValue(QChar digit);
// Spreadsheet column letters of a column number from 1: 1 "A", 27 "AA", 703 "AAA".
QString NumberToLetters(qint16 column);
// Replaces each character that may not appear in a column name by "H".
QString ReplaceSpecialChars(const QString &text);
// The value plus one of the longest numeric tail (under 10 characters) of the text, the text
// before it in prefix; 1 and the whole text when there is none (or the result would be 0).
qint32 SplitTrailingNumber(const QString &text, QString &prefix);
// A two-dimensional array as rows of columns; element (j, i) of the result is (i, j) of the array.
// Rows of unequal length raise TrappedError 9.
QList<QVariantList> TransposeArray(const QList<QVariantList> &array);

// ---- Text and list helpers -----------------------------------------------------------------------

// Fills "{1}", "{2}", ... (compared without regard to case) with the values' texts, one value after
// the other on the growing text. A null value raises TrappedError 94. Templates that build SQL are
// filled with SqlTextLiteral of texts from data, never with raw texts.
QString FormatPlaceholders(const QString &templ, const QVariantList &values);
// As FormatPlaceholders; a value that is a list contributes its elements one number each.
QString FormatPlaceholdersFlat(const QString &templ, const QVariantList &values);
// Splits at the delimiter into a keyed collection: plain items, or the trimmed values of
// "key=value" items under their trimmed keys (items without "=" are skipped). A repeated key raises
// TrappedError 457 to the caller. A blank text gives an empty collection.
std::shared_ptr<KeyedCollection<QString>> SplitToCollection(const QString &text, const QString &delimiter,
                                                            bool plainItems = false);
// The text cut in two at the first (atFirst) or last occurrence of the separator (found without
// regard to case); one item, the whole text, when it does not occur.
std::shared_ptr<KeyedCollection<QString>> SplitOnce(const QString &text, const QString &separator, bool atFirst);
// Cuts a formula into operand, operator, operand, ...; operators are one character each, given
// comma-separated ("+,-,ⅹ,÷,&" when empty).
QStringList SplitByOperators(const QString &text, const QString &operators = QString());
// The text before (before) or after the first occurrence of find; the whole text when absent.
QString CutAtText(const QString &text, const QString &find, bool before);
// The text after the last occurrence of the separator; the whole text when absent.
QString GetAfterLast(const QString &text, const QString &separator);
// False for an empty text; else whether the text contains find.
bool ContainsText(const QString &find, const QString &text);
// Delimited lists; an item "is in" a text when the text contains it as a substring.
QString RemoveItemsContaining(const QString &find, const QString &list, const QString &delimiter);
QString MergeLists(const QString &list1, const QString &list2, const QString &delimiter);
QString ListMinus(const QString &list1, const QString &text2, const QString &defaultDelimiter,
                  const QString &delimiter = QString());
QString ListIntersect(const QString &list1, const QString &text2, const QString &delimiter);
QString QualifyFieldList(const QString &table, const QString &list, const QString &delimiter);
// The items n at a time, joined by the delimiter, the groups joined by the group separator; a
// last group may be short.
QString RegroupList(const QString &list, const QString &delimiter, const QString &groupSeparator, qint16 n);
// Non-overlapping occurrences of find, counted from the left (0 for an empty find).
qint16 CountOccurrences(const QString &text, const QString &find);
// True when the collection holds a non-null item under the key; never raises.
template <typename T>
bool CollectionHasKey(const QString &key, const KeyedCollection<T> &collection)
{
    try {
        return collection.Exists(key) && collection.Item(key) != nullptr;
    } catch (...) {
        return false;
    }
}
// True for the row mark of a stored record (no "NEW" in it, case ignored).
bool IsStoredRowMark(const QString &rowMark);
// The three parts of a cell tag "#ResetBookMark_:<row mark>#FieldFullName_:<field>#CellPro_:<key>";
// a missing marker raises TrappedError 5.
QString GetResetBookMarkPart(const QString &cellTag);
QString GetFieldFullNamePart(const QString &cellTag);
QString GetCellProPart(const QString &cellTag);

// ---- Files, paths and text files -----------------------------------------------------------------

// Paths keep their stored form ("\" separators); they become native only where a file is opened.
QString GetFolderOfPath(const QString &path);
// Raises TrappedError 5 for a text with a "." but no "\".
QString TrimFileFromPath(const QString &path);
QString GetFileName(const QString &path);
// Raises TrappedError 58 when the folder exists, 76 when its parent is missing.
void CreateFolder(const QString &path);
bool FileExists(const QString &path);
// Raises TrappedError 53 when the file is missing.
qint32 GetFileSizeKB(const QString &path);
// The GBK file read item by item (items end at "," or a line end; double quotes are removed) and
// joined; the empty text on any failure.
// The file error (75) for a file that could not be opened, read or written.
TrappedError FileError(const QFileDevice &file);
// The whole file's bytes; throws the file error when it cannot be read completely.
QByteArray ReadWholeFile(const QString &path);
// A stored path ("\\" separators kept in the data) as a path of this system.
QString NativePath(const QString &path);
// The program's own temporary folder, readable by this user only (so nobody else can plant or read
// a file under a predictable name). Kept at exit: its files are handed to other programs, which may
// still have them open.
QString PrivateTempFolder();
QString ReadTextFile(const QString &path);
QString ReadTextFile2(const QString &path);
// A new, empty file "yy-MM-dd_hh-mm-ss.<ext>" in the program's private temporary folder; a name
// taken already gets "_2", "_3", ... before the extension. Characters other than letters, digits
// and "_" are dropped from the extension.
QString MakeTempFileName(const QString &extension);
// An extension from stored data with only ASCII letters, digits and "_" kept, so it cannot change
// where a file goes.
QString SafeExtension(const QString &extension);
QString GetComputerName();
// Opens a web address, a saved sheet (".vyr", in the sheet viewer) or any other path with the
// desktop's registered program. No command line is built from the text.
void OpenPathOrUrl(const QString &pathOrUrl, const QString &fileKey = QString());
// An address with a scheme (http:, mailto:, ...) as it is; anything else as a local file.
QUrl UrlOfPathOrAddress(const QString &pathOrUrl);
// The sheet viewer registers how it opens a saved sheet (path, file key) and shows it modally.
using SheetViewerOpener = void (*)(const QString &path, const QString &fileKey);
void SetSheetViewerOpener(SheetViewerOpener opener);

} // namespace PublicFunction_Bas

