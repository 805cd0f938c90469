#pragma once

// The builders and upgraders of the system tables. Its operations join with the system-schema work;
// the database object creates and keeps the one instance.
class buildsysTable_Cls
{
};
