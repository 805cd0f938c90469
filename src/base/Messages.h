#pragma once

// Telling the user and keeping errors: the standard message box and the central error path of
// the shared helper module. What the user is told goes through the installed message handler or
// the message-box service; no window is opened here.

#include "core/TrappedError.h"

#include <QString>

class QWidget;

namespace PublicFunction_Bas {

// The last error kept quietly by LogError: Number, HelpContext, Description and Source.
struct LastErrorRecord
{
    qint32 Number = 0;
    qint32 HelpContext = 0;
    QString Description;
    QString Source;

    // The kept error as it was trapped.
    TrappedError error() const { return TrappedError(Number, Source, Description, HelpContext); }
};

// The central error path: tells the user through the installed message handler (a known database
// error with its explanation, any other with a sentence of what was not done and what to do; the
// error's number, text and position under the details) or, with keepQuiet, keeps it in gLastError; then
// appends a row to TSysErrlog. Does nothing at all once the program is exiting (gSysExiting).
void LogError(const TrappedError &error, const QString &position, int errType, bool keepQuiet = false);
// LogError of a save refused at one record: the explanation names the record (as the person finds
// it in the window).
void LogErrorOfRecord(const TrappedError &error, const QString &record, const QString &position, int errType);
// LogError for the error being handled; call it inside a catch block only. A trapped error goes
// as it is, any other standard exception as a runtime error 5 with its text.
void LogHandledError(const QString &position, int errType, bool keepQuiet = false);
// Looks the error up in the known-error table; reports a known one through the message handler
// (unless the main window is closing) and answers whether it was known.
bool ShowFriendlyDbError(const TrappedError &error);
// What the error means in the user's words: the explanation of the known-error table for a known
// one (without its surrounding blanks), else the error's own description.
QString ErrorExplanation(const TrappedError &error);
// The explanation of the known-error table for a known error (without its surrounding blanks), as
// ShowFriendlyDbError tells it; empty for any other error.
QString KnownErrorExplanation(const TrappedError &error);
void ClearLastError();
// Appends one row to TSysErrlog through the installed writer; every failure inside is ignored;
// always true.
bool WriteErrLog(const QString &explanation, const QString &position, int errType);
// Writes one TSysErrlog row. The data layer installs its writer with the database object; until
// then nothing is written.
using ErrLogWriter = void (*)(const QString &explanation, const QString &position, int errType);
void SetErrLogWriter(ErrLogWriter writer);
// Tells the error through the message handler, the caller's text among its details; nothing is logged.
void ShowErrorWithText(const TrappedError &error, const QString &text, qint32 buttons);
// The standard message box: Windows style codes in (0 OK, 1 OK/Cancel, 4 Yes/No, +16 stop, +32
// question, +48 exclamation, +64 information), answer codes out (1 OK, 2 Cancel, 6 Yes, 7 No). An
// empty title becomes the system name, buttons 0 become 64.
constexpr qint32 MsgYesNo = 4;
constexpr qint32 MsgInformation = 64;
int ShowMsg(const QString &prompt, qint32 buttons = 0, const QString &title = QString(),
            const QString &helpFile = QString(), qint32 context = 0);
// ShowMsg standing over the window that asks (the box is its owner's child, on top of it).
int ShowMsgOver(QWidget *owner, const QString &prompt, qint32 buttons = 0, const QString &title = QString());

} // namespace PublicFunction_Bas

extern PublicFunction_Bas::LastErrorRecord gLastError;
