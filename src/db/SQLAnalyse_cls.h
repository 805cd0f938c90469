#pragma once

// The SQL analyser: analysis and rewriting of SQL text. Its operations join with the SQL-rewriting
// work; the database object creates and publishes the one instance.
class SQLAnalyse_cls
{
};
