#pragma once

// The report kit's data source over the program's own connection: a report's query ("program")
// runs there, in the program's SQL that the connection adapts to its engine.

#include "platform/report/ReportServices.h"

#include <memory>

namespace PublicFunction_Bas {

class ProgramReportDataSource : public report::DataSource
{
public:
    // Opens the program's connection when needed; a data source other than "program" is refused
    // (TrappedError), so that no template reaches another database.
    ado::RecordsetPtr open(const QString &name, const QString &sql) override;
};

// Installs it as the kit's data source (at start and in tests of the windows that show reports).
void InstallReportDataSource();

} // namespace PublicFunction_Bas
