#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace ado {

class SqlDialect;

enum class EngineKind {
    Sqlite,   // the file database
    Postgres, // the server database
};

// A live session on a database, as far as the SQL text written for it is concerned.
class SqlSession
{
public:
    virtual const SqlDialect &dialect() const = 0;
    // False when the session would read a literal otherwise than as written (a server that takes a
    // backslash in '...' as an escape).
    virtual bool readsLiteralsAsWritten() const = 0;

protected:
    ~SqlSession() = default;
};

// How an engine spells the pieces of SQL that carry names and values: quoted names, text, date and
// number literals, and parameter markers. One stateless object per engine, shared by everything
// that writes SQL for that engine, so that no other code escapes a quote by hand.
//
// A name in the program's own SQL is written with programName ("[name]"); the dialect adapter turns
// it into the engine's quoted form with quoteName.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect &forEngine(EngineKind kind);

    virtual EngineKind engineKind() const = 0;

    // A name as the engine reads it, quoted, the closing quote doubled inside.
    virtual QString quoteName(QStringView name) const = 0;
    // A name as the engine keeps it in its catalogue, unquoted (the server folds A-Z to lower case).
    virtual QString foldedName(QStringView name) const { return name.toString(); }
    // The marker of the position-th parameter (from 1) of a statement in the engine's SQL.
    virtual QString placeholder(int position) const = 0;

    // A text literal, the same in the program's SQL and the engine's: in single quotes, each quote
    // inside doubled. Refuses text that no statement can carry (U+0000, a lone surrogate). Given the
    // session the literal is meant for, refuses too when that session would read it otherwise.
    QString stringLiteral(QStringView text, const SqlSession *session) const;
    // A date and time in the engine's SQL, to the second. Refuses an invalid date.
    QString dateLiteral(const QDateTime &value) const;
    // A number as the program writes it, which both engines read.
    QString numberLiteral(double value) const;

    // Refuses text that the engine cannot take as it is, as a bound value or in a statement.
    virtual void checkStorableText(QStringView text) const = 0;

    // A name in the program's own SQL: in brackets, each "]" inside doubled.
    static QString programName(QStringView name);
    // The text in `quote` characters, each one inside doubled.
    static QString enclosed(QStringView text, QChar quote);

protected:
    SqlDialect() = default;
    SqlDialect(const SqlDialect &) = delete;
    SqlDialect &operator=(const SqlDialect &) = delete;

    // The date literal made of the literal of its stored text.
    virtual QString typedDate(const QString &storedText) const { return storedText; }
    // Refuses text holding U+0000 or a lone surrogate.
    static void refuseInvalidText(QStringView text);
};

} // namespace ado
