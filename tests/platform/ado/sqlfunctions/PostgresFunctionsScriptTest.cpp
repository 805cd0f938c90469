#include "platform/ado/sqlfunctions/PostgresFunctions.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The script is compiled in, so it must be there without a server; what it does on a server is
// for the server's tests.
TEST(PostgresFunctionsScript, IsCompiledInWholeAndReportsItsVersionLast)
{
    const QString script = ado::sqlfunctions::postgresFunctionsScript();
    ASSERT_FALSE(script.isEmpty());
    EXPECT_TRUE(script.contains(QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(")));
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE OR REPLACE FUNCTION korvane.iif(")));

    const int version = ado::sqlfunctions::postgresFunctionsVersion();
    EXPECT_GT(version, 0);
    const QRegularExpression last(QStringLiteral(R"(korvane\.functions_version\(\)[^;]*SELECT %1 \$\$;\s*$)")
                                      .arg(version));
    EXPECT_TRUE(last.match(script).hasMatch());

    // The client encoding of a connection is not known when the script runs.
    EXPECT_TRUE(std::all_of(script.cbegin(), script.cend(), [](QChar c) { return c.unicode() < 128; }));
}

} // namespace
