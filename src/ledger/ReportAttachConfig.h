#pragma once

// The report-attachment settings of a ledger's or saved query's row (TSysDBSelect.Sextend2): nine
// "key=value" items joined by ";", read into a list keyed without regard to case.

#include "common/KeyedCollection.h"

#include <QString>

#include <memory>

namespace ReportAttachConfig {

// The list of the stored text: its trimmed "key=value" items, or, for an empty text, the nine
// items with their defaults ("0" for LReport, RReport, MReport and RReportImdy, empty for the
// others). A key stored twice raises error 457 to the caller.
std::shared_ptr<KeyedCollection<QString>> Parse(const QString &text);
// The text to store: "LReport=..;RReport=..;mReport=..;LReportTxt=..;RReportTxt=..;MReportTxt=..;
// RReportImdy=..;RReportWhere=..;RReportChangeField=..", an item the list lacks with its default.
QString Compose(const KeyedCollection<QString> &list);

} // namespace ReportAttachConfig
