#pragma once

#include "common/KeyedCollection.h"

#include <QString>

#include <memory>

class Report_Cls;

// The report attachments of a ledger or a saved query: the settings text in Sextend2 of its
// TSysDBSelect row (the nine items of ReportAttachConfig) and the list, record and right-click
// reports it names, resolved through gReports. A record window's function object fills one when
// it first asks for a report; the report layout editor reads and writes the settings through it.
class ReportIni_Cls
{
public:
    std::shared_ptr<Report_Cls> LReport; // the list report; null when none is attached or found
    std::shared_ptr<Report_Cls> RReport; // the record report
    std::shared_ptr<Report_Cls> mReport; // the right-click report
    // The number (SEL_XH), as text, of the row whose settings are read and written. A text that is
    // not a number names no row.
    QString ReportKey;
    // The settings, keyed without regard to case. A saved query's is the query's own list, shared.
    std::shared_ptr<KeyedCollection<QString>> propertyList;

    // The value of one setting; empty text when it is absent or no list is loaded.
    QString GetPeportKey(const QString &key) const;
    // Loads the settings of a saved query (kind 6, 10 or 11; key as gReminds takes it) or of a
    // ledger (kind 9; key the number of its view row) and resolves the three reports; the
    // right-click report is not looked at when its setting is empty or "0". Any other kind does
    // nothing. An error (an unknown query, a key stored twice) is logged and shown with
    // "[ IN GetReportInfo ]"; the reports resolved before it stay set.
    void GetReportInfoByKey(const QString &key, qint32 kind);
    // Reads the settings of the row ReportKey (set to key first when key is not empty) into
    // propertyList and answers it: the stored items, or the nine defaults for an empty text or a
    // key that names no row. ReportKey "0" reads nothing: null, and propertyList is kept. A failed
    // read has been shown and gives the defaults; a key stored twice raises error 457.
    std::shared_ptr<KeyedCollection<QString>> ReadConfig(const QString &key);
    std::shared_ptr<KeyedCollection<QString>> GetConfigList(const QString &key) { return ReadConfig(key); }
    // Stores propertyList, which must hold all nine items, as the settings text of the row
    // ReportKey. False when no row was written, after the error has been logged and shown with
    // "[In Write SelConfig]".
    bool WriteConfig();
};
