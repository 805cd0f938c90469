#pragma once

// The data sets of one designed form: its selection list (one RemindSub_Cls per selection, keyed
// "R" + its number, in the designer's order) and one DB_TableData per selection. Fields are named
// by their full name: the selection key, ".", and the column name (R12.JE).
//
// A QObject so that a script can take the set as its host and read its fields by member name.

#include "common/KeyedCollection.h"
#include "platform/ado/Recordset.h"
#include "query/DB_TableData.h"
#include "query/reminds_cls.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class DBRaleNodes;
class RunVar_cls;
class TField;
class WorkNode_Cls;

class DBRESets_Cls : public QObject
{
    Q_OBJECT
public:
    using DataSets = KeyedCollection<DB_TableData>;

    explicit DBRESets_Cls(QObject *parent = nullptr);
    ~DBRESets_Cls() override;

    QString Father_; // the group key the list was read with

    // --- the selection list ----------------------------------------------------------------------
    // Appends the selections stored under the group key, in their order. Always true.
    bool ReadDBListByFatherkey(const QString &pFatherKey);
    void AddSelect(const std::shared_ptr<RemindSub_Cls> &pSel);
    // Stores every selection under the group key in one transaction. New selections ("N" in their
    // key) get their stored number: pChangeStr receives "old=new;..." without the last ";", and the
    // list and the data sets hold them under their new keys, at the end. A failure stores nothing
    // and changes nothing.
    bool SaveDBSelList(QString &pChangeStr, const QString &pFatherKey, bool pCloseConn);
    bool DelSelInXH(const QString &pKey);
    bool DelAllSel();
    // Created empty on first read.
    reminds_cls &DBSelectS_();

    // --- opening the data sets -------------------------------------------------------------------
    // Opens every selection with the where of its relation rule (the main one with pMainWhere when
    // that is not empty); a selection whose rule reads another's values opens after it.
    bool OPenALLSelectDB(DBRaleNodes *pRales, const QString &pMainWhere);
    // Opens (or queries again) one selection with pWhere, or its rule's where when pWhere is empty.
    bool DBReFalshByKey(const QString &pKey, DBRaleNodes *pRales, const QString &pWhere);
    bool OPenSelectDBByKey(const QString &pKey, const QString &pWhere);
    bool GetSelectDBByKey(const QString &pKey, const QString &pWhere);
    bool GetEachSelectDB(const QString &pWhere);
    // Drops every data set's record set; the data sets and their columns stay. True.
    bool ClearAllDB();

    // --- column descriptions ---------------------------------------------------------------------
    std::shared_ptr<TTable_Cls> GetTable(const QString &pKey, bool pUnused = false);
    std::shared_ptr<TTable_Cls> GetFirstTable();
    std::shared_ptr<TTable_Cls> GetElseTable(const QString &pKey);
    void GetAllTable();
    // The data sets; the first read makes one (columns only) per selection.
    DataSets &DBTables_();
    std::shared_ptr<DB_TableData> DBTablesItem(qint32 position) { return DBTables_().Item(position); }
    bool HasTableData(const QString &pKey);
    std::shared_ptr<DB_TableData> SelDBTables(const QString &pKey);
    ado::RecordsetPtr SelDBADOReset(const QString &pKey, const QString &pWhere);

    // --- values by full name ---------------------------------------------------------------------
    QString getFieldValueByFillName(const QString &pFullName);
    Q_INVOKABLE QString GetFieldValue(const QString &pFullName);
    QString SelFieldValueByFullName(const QString &pFullName, const QString &pWhere);
    QVariant SelFieldValueByFullName2(const QString &pFullName, const QString &pWhere);
    bool SetFieldValueByFillName(const QString &pFullName, const QVariant &pValue);
    QVariant GetMaxValue(const QString &pFullName);
    // Adds a row to the key's record set with the values of the nodes whose FatherKey names a
    // column of that key. Nothing is saved.
    bool AddNewRowToDB(const QString &pKey, const KeyedCollection<WorkNode_Cls> &pNodes);
    std::shared_ptr<TField> GetFieldByStr(const QString &pFullName);
    std::shared_ptr<TField> GetFieldByFeldViewName(const QString &pViewName, QString &pKey);
    // Every field of every data set as a script variable ("Field_R12.JE"; "TmpField_" for the
    // active selection's).
    std::shared_ptr<RunVar_cls> GetRunValueIndex(const QString &pActiveKey);
    // "Sel" + the first selection's number; empty without selections.
    QString GetMainIndex();

private:
    QString ruleWhere(const QString &key, DBRaleNodes *rales);
    std::shared_ptr<DB_TableData> openBySel(const QString &key, const QString &where);
    DataSets &dataSets();

    std::unique_ptr<reminds_cls> m_selections;
    std::unique_ptr<DataSets> m_dataSets;
    QString m_mainWhere;
};
