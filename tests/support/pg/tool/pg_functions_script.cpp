#include "platform/ado/sqlfunctions/PostgresFunctions.h"

#include <cstdio>

// Prints the SQL functions script, for the template database of scripts/pg-cluster.sh.
int main()
{
    const QByteArray script = ado::sqlfunctions::postgresFunctionsScript().toUtf8();
    return std::fwrite(script.constData(), 1, size_t(script.size()), stdout) == size_t(script.size()) ? 0 : 1;
}
