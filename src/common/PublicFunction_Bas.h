#pragma once

// The shared helper module. This header holds its error handling, error log and message boxes;
// later helpers of the module join it.

#include "common/TrappedError.h"

#include <QString>

namespace PublicFunction_Bas {

// The last error kept quietly by LogError: Number, HelpContext and Description.
struct LastErrorRecord
{
    qint32 Number = 0;
    qint32 HelpContext = 0;
    QString Description;
};

// The central error path: shows the error (a known database error in the error window, any other
// in a message box) or, with keepQuiet, keeps it in gLastError; then appends a row to TSysErrlog.
// Does nothing at all once the program is exiting (gSysExiting).
void LogError(const TrappedError &error, const QString &position, int errType, bool keepQuiet = false);
// Looks the error up in the known-error table; shows the error window for a known one (unless the
// main window is closing) and answers whether it was known.
bool ShowFriendlyDbError(const TrappedError &error);
void ClearLastError();
// Appends one row to TSysErrlog; every failure inside is ignored; always true.
bool WriteErrLog(const QString &explanation, const QString &position, int errType);
// Shows the error with a caller's text; nothing is logged.
void ShowErrorWithText(const TrappedError &error, const QString &text, qint32 buttons);
// Fills and shows the shared error window modally.
void ShowErrorBox(const QString &explanation, const QString &detail, const QString &title);
// The standard message box: Windows style codes in (0 OK, 1 OK/Cancel, 4 Yes/No, +16 stop, +32
// question, +48 exclamation, +64 information), answer codes out (1 OK, 2 Cancel, 6 Yes, 7 No). An
// empty title becomes the system name, buttons 0 become 64.
int ShowMsg(const QString &prompt, qint32 buttons = 0, const QString &title = QString(),
            const QString &helpFile = QString(), qint32 context = 0);

// The kind of a table from the first three letters of its name (TableTypeCode): views "SYS" 4,
// others 5; tables "SYS" 1, "USE" 2, others 0.
qint32 GetTableKind(const QString &name, bool isView);

} // namespace PublicFunction_Bas

extern PublicFunction_Bas::LastErrorRecord gLastError;
