#pragma once

#include "platform/ado/StatementObserver.h"

#include <QStringList>

// Records the statements the record-set layer runs while it lives (texts as sent).
class StatementCounter
{
public:
    StatementCounter()
        : m_before(ado::SetStatementObserver([this](const QString &sql) { statements << sql; }))
    {
    }
    ~StatementCounter() { ado::SetStatementObserver(m_before); }
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    // The statements that name the table (without regard to case).
    qsizetype on(const QString &table) const
    {
        qsizetype n = 0;
        for (const QString &sql : statements)
            n += sql.contains(table, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    QStringList statements;

private:
    ado::StatementObserver m_before;
};
