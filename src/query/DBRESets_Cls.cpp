// TEMP until merge: stub bodies so that the header links.
#include "query/DBRESets_Cls.h"
#include "ledger/TField.h"
#include "script/RunVar_cls.h"
#include "script/WorkNode_Cls.h"

DBRESets_Cls::DBRESets_Cls(QObject *parent) : QObject(parent) {}
DBRESets_Cls::~DBRESets_Cls() = default;
bool DBRESets_Cls::ReadDBListByFatherkey(const QString &) { return true; }
void DBRESets_Cls::AddSelect(const std::shared_ptr<RemindSub_Cls> &) {}
bool DBRESets_Cls::SaveDBSelList(QString &, const QString &, bool) { return false; }
bool DBRESets_Cls::DelSelInXH(const QString &) { return false; }
bool DBRESets_Cls::DelAllSel() { return true; }
reminds_cls &DBRESets_Cls::DBSelectS_() { if (!m_selections) m_selections = std::make_unique<reminds_cls>(); return *m_selections; }
bool DBRESets_Cls::OPenALLSelectDB(DBRaleNodes *, const QString &) { return true; }
bool DBRESets_Cls::DBReFalshByKey(const QString &, DBRaleNodes *, const QString &) { return true; }
bool DBRESets_Cls::OPenSelectDBByKey(const QString &, const QString &) { return false; }
bool DBRESets_Cls::GetSelectDBByKey(const QString &, const QString &) { return false; }
bool DBRESets_Cls::GetEachSelectDB(const QString &) { return true; }
bool DBRESets_Cls::ClearAllDB() { return true; }
std::shared_ptr<TTable_Cls> DBRESets_Cls::GetTable(const QString &, bool) { return nullptr; }
std::shared_ptr<TTable_Cls> DBRESets_Cls::GetFirstTable() { return nullptr; }
std::shared_ptr<TTable_Cls> DBRESets_Cls::GetElseTable(const QString &) { return nullptr; }
void DBRESets_Cls::GetAllTable() {}
DBRESets_Cls::DataSets &DBRESets_Cls::DBTables_() { return dataSets(); }
DBRESets_Cls::DataSets &DBRESets_Cls::dataSets() { if (!m_dataSets) m_dataSets = std::make_unique<DataSets>(); return *m_dataSets; }
bool DBRESets_Cls::HasTableData(const QString &) { return false; }
std::shared_ptr<DB_TableData> DBRESets_Cls::SelDBTables(const QString &) { return nullptr; }
ado::RecordsetPtr DBRESets_Cls::SelDBADOReset(const QString &, const QString &) { return nullptr; }
QString DBRESets_Cls::getFieldValueByFillName(const QString &) { return QString(); }
QString DBRESets_Cls::GetFieldValue(const QString &) { return QString(); }
QString DBRESets_Cls::SelFieldValueByFullName(const QString &, const QString &) { return QString(); }
QVariant DBRESets_Cls::SelFieldValueByFullName2(const QString &, const QString &) { return QVariant(); }
bool DBRESets_Cls::SetFieldValueByFillName(const QString &, const QVariant &) { return false; }
QVariant DBRESets_Cls::GetMaxValue(const QString &) { return QVariant(); }
bool DBRESets_Cls::AddNewRowToDB(const QString &, const KeyedCollection<WorkNode_Cls> &) { return false; }
std::shared_ptr<TField> DBRESets_Cls::GetFieldByStr(const QString &) { return nullptr; }
std::shared_ptr<TField> DBRESets_Cls::GetFieldByFeldViewName(const QString &, QString &) { return nullptr; }
std::shared_ptr<RunVar_cls> DBRESets_Cls::GetRunValueIndex(const QString &) { return nullptr; }
QString DBRESets_Cls::GetMainIndex() { return QString(); }
