#pragma once

// What the report kit takes from the program: the data source that reads a report's query, the
// printer it prints to and the way an exported file is opened. Each is installed once; tests
// install their own.

#include "platform/ado/Recordset.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

struct ReportPage;

// Opens a report's query on a named data source (only "program": the program's database).
class DataSource
{
public:
    virtual ~DataSource() = default;
    // An open record set of the query's rows; raises TrappedError when the query fails.
    virtual ado::RecordsetPtr open(const QString &name, const QString &sql) = 0;
};

// Installs the data source (null: none; a report's query then reads nothing) and returns the one
// installed before.
std::shared_ptr<DataSource> setDataSource(std::shared_ptr<DataSource> source);
DataSource *dataSource();

// The printer that print() draws on: the default printer unless a factory is installed.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
PrinterFactory setPrinterFactory(PrinterFactory factory);
std::unique_ptr<QPrinter> makePrinter();

// Opens an exported file (QDesktopServices by default); gives the opener it replaces.
using UrlOpener = std::function<bool(const QUrl &url)>;
UrlOpener setUrlOpener(UrlOpener opener);
bool openUrl(const QUrl &url);

// The page set-up dialog of the designer: edits the page (paper, orientation, margins) and answers
// whether it was accepted (QPageSetupDialog by default); gives the one it replaces.
using PageSetupDialog = std::function<bool(ReportPage &page, QWidget *parent)>;
PageSetupDialog setPageSetupDialog(PageSetupDialog dialog);
bool runPageSetupDialog(ReportPage &page, QWidget *parent);

} // namespace report
