#pragma once

// The report-attachment settings of a ledger's or saved query's row (TSysDBSelect.Sextend2): nine
// "key=value" items joined by ";", read into a list keyed without regard to case.

#include "common/KeyedCollection.h"

#include <QString>

#include <memory>

namespace ReportAttachConfig {

// The two users of the text differ in small ways. The ledger and saved-query models list an empty
// text's defaults in the settings dialog's order, write the third key as "mReport" and give an
// item the list lacks its default. The report module's settings object lists the defaults in its
// own order, writes "MReport" and refuses a list that lacks one of the nine items.
enum class Style { Models, Reports };

// The list of the stored text: its trimmed "key=value" items, or, for an empty text, the nine
// items with their defaults ("0" for LReport, RReport, MReport and RReportImdy, empty for the
// others) in the order of the style. A key stored twice raises error 457 to the caller.
std::shared_ptr<KeyedCollection<QString>> Parse(const QString &text, Style style = Style::Models);
// The text to store: "LReport=..;RReport=..;mReport=..;LReportTxt=..;RReportTxt=..;MReportTxt=..;
// RReportImdy=..;RReportWhere=..;RReportChangeField=..", with "MReport=" in the report module's
// style. An item the list lacks takes its default in the models' style and raises error 5 in the
// report module's.
QString Compose(const KeyedCollection<QString> &list, Style style = Style::Models);

} // namespace ReportAttachConfig
