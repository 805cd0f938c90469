#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <vector>

// A table of statements in the program's SQL and the engine's text each must become.
struct RewriteCase
{
    QString sql;
    QString expected;
};

template <typename Rewrite>
void expectRewrites(const std::vector<RewriteCase> &cases, Rewrite rewrite)
{
    for (const RewriteCase &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(rewrite(c.sql).toStdString(), c.expected.toStdString());
    }
}
