#include "platform/ado/sqlfunctions/PostgresFunctions.h"

#include <QFile>
#include <QRegularExpression>

// Resources of a static library are registered only when asked for; outside any namespace, as
// the registration function is declared where it is used.
static void initPostgresFunctionsResource()
{
    Q_INIT_RESOURCE(postgres_functions);
}

namespace {

struct Script
{
    QString text;
    int version = 0;
};

const Script &script()
{
    static const Script loaded = [] {
        initPostgresFunctionsResource();
        Script s;
        QFile file(QStringLiteral(":/korvane/sql/postgres_functions.sql"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The PostgreSQL functions script is missing from the build.");
        s.text = QString::fromUtf8(file.readAll());
        // The number is written once, in the script's last statement.
        static const QRegularExpression versionPattern(QStringLiteral(
            R"(FUNCTION\s+korvane\.functions_version\(\)[^$]*\$\$\s*SELECT\s+(\d+)\s*\$\$\s*;\s*$)"));
        const QRegularExpressionMatch match = versionPattern.match(s.text);
        if (!match.hasMatch())
            qFatal("The PostgreSQL functions script does not end with korvane.functions_version().");
        s.version = match.captured(1).toInt();
        return s;
    }();
    return loaded;
}

} // namespace

namespace ado::sqlfunctions {

QString postgresFunctionsScript()
{
    return script().text;
}

int postgresFunctionsVersion()
{
    return script().version;
}

} // namespace ado::sqlfunctions
