#pragma once

#include "platform/ado/Recordset.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class DBRESets_Cls;
class DefuleValue_Cls;
class QObject;
class DBRaleNode;
class DBRaleNodes;
class DB_TableData;
class QDomElement;
class QPixmap;
class QTreeWidget;
class RemindSub_Cls;
class RunVar_cls;
class TField;
class TFieldUIProS;
class TFieldUIProper;
class UIGridArea;
class UIGridAreas;
class UIGrids_Cls;
class WorkUnit_Cls;
class WorkUnits_Cls;
class tRow;

namespace spread {
class SheetView;
}

// A designed input form: its TSysUIMode row (name, setting text, layout, keys), the areas and
// editable ranges and related-data rules of its setting text, its cell properties
// (TSysFieldProList under its GUID) and its data sets (stored selections under its GUID).
//
// The members built from the row or the database are built on first use and kept until
// ClearTmpValue; the form list shares one object between the designer and every entry window, so
// a layout load always reads the layout from the row.
//
// The setting text:
//   <UIGridSetting><DataRaleList>rules</DataRaleList>\r\n<GridArears>(area \r\n)*</GridArears>
//   <GridUnlockArears>(range \r\n)*</GridUnlockArears></UIGridSetting>
// with "&", "<" and ">" of the values escaped. The layout blob is the sheet file of the whole
// sheet followed by one zero byte.
class UIGrid_Cls
{
public:
    // State_ values.
    enum StateCode { StateLoaded = 0, StateSavedNew = 1, StateNew = 5, StateOpened = 6 };

    UIGrid_Cls();
    ~UIGrid_Cls();

    QString User_;          // UIM_CUser
    QDateTime CreatDate_;   // UIM_Date (stored as its day number)
    qint16 Type_ = 0;       // UIM_Type: 1 an input form
    QString FatherKey_;     // UIM_Tag: the form's GUID
    bool NotDb = false;     // the last fill found no record in any data set
    QString InputConfig;    // UIm_INputConfig
    QString ElseExp;        // UIm_ElseExp
    QString GridFieldKeys;  // UISeceltKey: the comma list of selection keywords
    qint32 State_ = 0;      // StateCode

    QString ID_() const { return m_id; } // UIM_XH as text; empty for a form never saved
    void setID_(const QString &id) { m_id = id; }
    // The key of the form in the form list: ID_ followed by "U".
    QString IDKey() const { return m_id + QLatin1Char('U'); }
    QString ID_str() const { return IDKey(); }
    QString Name_() const { return m_name; }
    void setName_(const QString &name) { m_name = name; }
    QString SettingStr() const { return m_setting; }
    void setSettingStr(const QString &setting) { m_setting = setting; }
    // The grid whose sheet the next row save stores; released by a successful save.
    spread::SheetView *GridObje() const;
    void setGridObje(spread::SheetView *grid);
    // An owning form list; an empty one is made when none is set.
    std::shared_ptr<UIGrids_Cls> UIGrids_Cls_();
    void setUIGrids_Cls(const std::shared_ptr<UIGrids_Cls> &list);

    // --- the row ---------------------------------------------------------------------------------
    // Fills the form from the current row of a TSysUIMode record set; State_ becomes 0. UIM_Date
    // holds a day number (days since 1899-12-30); a date or a date text reads as it is.
    UIGrid_Cls &LoadByGridReset(const ado::RecordsetPtr &reset);
    // Forgets the row's texts and every built member, then reloads the form from its row when the
    // row exists.
    void ReLoadByGridID(const QVariant &id);
    // Forgets the name, number, setting text, GUID, the layout file and every built member.
    void ClearTmpValue();
    // Extracts the row's layout into a new temporary file and answers its path; "" when the row
    // has no layout.
    QString ReFalshTempPath();
    // Loads the layout as last stored in the row into the grid (a layout that does not read leaves
    // the sheet empty and is logged), then the cell properties' designed colours; a notice and the
    // wait cursor meanwhile.
    void LoadGridMode(spread::SheetView &grid);
    // Reads each bound cell's back colour into its cell property.
    void LoadcellsBackColor(spread::SheetView &grid);

    // --- built members ---------------------------------------------------------------------------
    // The form's data sets, read by FatherKey_ on first use; null while FatherKey_ is empty.
    std::shared_ptr<DBRESets_Cls> DBSets();
    void setDBSets(const std::shared_ptr<DBRESets_Cls> &sets) { m_dbSets = sets; }
    // The areas and the editable ranges, read from the setting text on first use.
    UIGridAreas &Areas();
    UIGridAreas &unlockAreas();
    // The cell properties; read again from the database on every use while the list is empty.
    std::shared_ptr<TFieldUIProS> CellDBPros();
    // The form's related-data rules, read from the setting text on first use. A rule that cannot
    // be read is reported; the rules before it stay.
    DBRaleNodes &DbRale();
    void setDbRale(const std::shared_ptr<DBRaleNodes> &rules) { m_dbRale = rules; }

    // --- areas -----------------------------------------------------------------------------------
    // Add an area (an editable range) under its key, after those of the setting text.
    void AddDBArea(const std::shared_ptr<UIGridArea> &area);
    void AddUnlock(const std::shared_ptr<UIGridArea> &area);
    // Remove the area (range) of the key; a key not held raises an error. True.
    bool DelDBArea(const QString &key);
    bool DelDBUnlockArea(const QString &key);
    // The first area bound to the data set (key without regard to case); null when none.
    std::shared_ptr<UIGridArea> FindAreaBySelKEy(const QString &selKey);
    // The first area named "R3C2-R5C4" exactly; null when none.
    std::shared_ptr<UIGridArea> FindAreaByName(const QString &name);
    // The first area that includes the cell; null when none.
    std::shared_ptr<UIGridArea> FindAreaByRowCol(qint32 col, qint32 row);
    std::shared_ptr<UIGridArea> FindAreaByCell(const TFieldUIProper &cell);
    // Every area's used extent back to its template block, its change collector dropped. True.
    bool BackAreasInit();

    // --- fields hidden from the signed-in user ---------------------------------------------------
    // True when the signed-in user is not the super user and the field's data set read no such
    // column: his data rights hide it (a data set taken from a selection never reads such a field).
    // Its cells show nothing, stay locked and untagged, and record nothing. Always false for the
    // super user and while nobody is signed in.
    bool FieldWithheld(const QString &fullName);

    // --- data values -----------------------------------------------------------------------------
    // Writes the value into the current record of the field's data set (the data sets as held).
    bool SetFieldValueByFieldName(const QString &fieldFullName, const QVariant &value);
    // Saves the record set of the data set of the key, or of every data set ("": all are tried,
    // true only when all were saved).
    bool SaveDataToDb(const QString &selKey);

    // --- saving and deleting ---------------------------------------------------------------------
    // Stores the data sets under the GUID; new data sets get their stored keys, which the cell
    // properties and the rules then use. pChangeStr receives "old=new;...". False when the data
    // sets could not be stored (nothing renamed).
    bool SaveDBSetsConfig(QString &pChangeStr);
    // Rebuilds the setting text from the rules, areas and ranges as held, writes the row with the
    // layout of GridObje, then the cell properties. False when the row or a cell property was not
    // written.
    bool SaveDBModeConfig();
    // Writes the cell properties held in memory (not read here). False when one was not written.
    bool SaveCellDBPros();
    // Write InputConfig (GridFieldKeys) into the stored row; false for a form never saved, a row
    // that is gone, and after an error (shown).
    bool SaveInputField();
    bool SaveSelectKeyToDB();
    // Deletes the form: its data sets, its row and its cell properties, after the question when
    // asked. False on No and when any of the three failed; all three are tried.
    bool DelAllGrid(bool ask);
    // The parts of the setting text: the rules, the areas and the ranges, as held.
    QString GetRaleNodesXMLStr();
    QString GetAreasXMLStr() const;
    QString GetUNlokAreasXMLStr() const;
    // Makes the data set the one read at start, moves its rule first and shows the choice in the
    // designer's tree (nodes keyed by Qt::UserRole, icons from the tree's picture list). False
    // after an error (reported).
    bool SetMainRale(const QString &pMainSelKey, QTreeWidget &pVTr, qint16 MImgindex, qint16 SImgindex);
    // The selection of the main data set: the one of the first rule read at start, else the first
    // selection. Raises an error when the form has no such selection.
    std::shared_ptr<RemindSub_Cls> GetMainSel();

    // Members without work.
    void GetChanges(spread::SheetView &grid);
    void AddDBAreaFieldPro(TFieldUIProper &cell);
    bool WriteToDB();
    bool ReadGridByID(const QString &id);

    // --- filling the sheet, record blocks, change saving, the main data set and its moves, design
    // edits and checks, drop-down lists: defined with those parts of the form. ----------------------
    // A sheet marked for typed entry edits its bound date and number cells as plain text cells, so
    // that whatever a person types reaches the entry window as typed (which reads it for the
    // column's type and refuses what is no date or number); unmarked sheets give such cells the
    // sheet's date and number editors. The mark stays with the sheet.
    static void SetTypedEntry(spread::SheetView &grid, bool typed);
    static bool IsTypedEntry(const spread::SheetView &grid);
    // Fills every bound cell from the current record of its data set, then gives the first area of
    // each data set one block per further record; the data set ends on its first record. Sets NotDb;
    // answers False.
    bool FullCellByResets(spread::SheetView &pGrid);
    bool FuLLEditArea(spread::SheetView &pGrid, const QString &pFillText = QString());
    bool FuLLEditAreaByCells(spread::SheetView &pGrid, TFieldUIProS &pCells);
    bool FuLLEditNUll(spread::SheetView &pGrid, const QString &pFillText = QString());
    bool FuLLEditNUllByCells(spread::SheetView &pGrid, TFieldUIProS &pCells);
    bool TagEditAreaInRow(spread::SheetView &pGrid, UIGridArea &pArea, qint32 pRow);
    QString GetRecordKeystr(const QString &pFullName);
    // Queries the area's data set again with the condition and adds or deletes blocks from the
    // bottom to match its records (none: one emptied block). False when the query failed.
    bool DBReFalshInArea(UIGridArea &pArear, spread::SheetView &pGrid, const QString &pWhere);
    bool FullGrid(spread::SheetView &pGrid);
    // Adds a record block: the next block of a fixed area (refused with a notice when all are in
    // use), or rows inserted into a growing one (pInsetPos 1 at the top, 2 at the active row, else
    // after the last block). pInsetPos answers the block's first row; pRecord records it as new.
    bool AddNewRowInArear(UIGridArea &pArear, spread::SheetView &pGrid, qint16 pMode, qint32 &pInsetPos,
                          bool pRecord);
    // Deletes the block starting at the row (recorded as deleted when pRecord); a fixed area gets a
    // block's rows back at the end of its extent.
    bool DelRowInArear(UIGridArea &pArear, spread::SheetView &pGrid, qint32 pDelRowPos, qint16 pMode,
                       const QString &pRowMork, bool pRecord);
    void myfOR(qint32 row, spread::SheetView &grid);
    std::shared_ptr<UIGridArea> GetAreaByCell(qint32 row, qint32 col);
    std::shared_ptr<UIGridArea> CheakCellInAreas(qint32 row, qint32 col);
    qint32 GetBeMoveRowByAreas(qint32 row);
    QString CheckAreaSaveValue(UIGridArea &area, QObject *hostForm, bool showErr);
    QString CheckRaleValue(const QString &dataSetKey, QObject *hostForm, bool showErr);
    bool CheckSelSaveValueInNewWork(WorkUnit_Cls &work, UIGridArea &area, QObject *hostForm, bool showErr);
    bool CheckRaleValueInNewWork(WorkUnit_Cls &work, UIGridArea &area, QObject *hostForm, bool showErr);
    bool IsMasterField(DB_TableData &dataSet, QString &errText);
    bool SaveToDBByWork(WorkUnits_Cls &units, WorkUnit_Cls &savedWork, QString &errText);
    bool SaveDB(DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork, UIGridArea &area,
                QString &errText, bool notifyHost);
    // As SaveDB for the given row units of the area (a selection of its blocks): the must-input
    // check, the host told of each row.
    bool SaveAreaRows(WorkUnits_Cls &units, DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork,
                      UIGridArea &area, QString &errText, bool notifyHost);
    bool WriteArearDBByRaleFieldInWork(QObject *hostForm, WorkUnit_Cls &savedWork);
    void BackSaveColor(WorkUnit_Cls &work, spread::SheetView &spread);
    qint32 ClearAreasVDB(UIGridArea &area, spread::SheetView &spread);
    std::shared_ptr<DB_TableData> GetMainDBTable();
    ado::RecordsetPtr GetMainReset();
    bool GetMainBeShow();
    qint32 GetMainResetCount();
    qint32 GetMainResetPos();
    QString GetMainResetName();
    std::shared_ptr<DBRaleNode> GetMainRale();
    void PubOpenData(const QString &where, bool checkTypes);
    void CheckCellsProDBType();
    bool ClearRunValue();
    std::shared_ptr<TField> GetFieldByName(const QString &fullName);
    qint16 GetFieldTypeByFullName(const QString &fullName);
    QString GetFieldViewName(const QString &fullName);
    QString GetFieldValueByFieldName(const QString &fullName);
    QVariant GetFieldValueByPosMark(const QString &cellTag);
    std::shared_ptr<RunVar_cls> GetRunValueIndex();
    std::shared_ptr<DBRaleNode> GetRaleWillAdd(const QString &key, qint16 position);
    std::shared_ptr<tRow> GetCurrDataBookMark();
    // Queries again every data set other than the main one whose relation rule reads the main
    // data set's key (case ignored), and empties the first area of each on the sheet.
    void ReArearRows(spread::SheetView *spread);
    // Moves of the main record (no sheet: the record moves and the related data sets are read
    // again, the answer is False). Past either end the record stays on the first or last one, a
    // notice says so and nothing is refilled.
    bool DbMoveFirst(spread::SheetView *spread);
    bool DbMovePre(spread::SheetView *spread);
    bool DbMoveNext(spread::SheetView *spread);
    bool DbMoveLast(spread::SheetView *spread);
    // After the designer inserted or deleted sheet rows or columns: the cell properties follow
    // their cells. Moved stored properties become changed (6), deleted ones deleted (7); a
    // never-stored one is re-keyed by its new place, or leaves the list when its cell went. Nothing
    // is written until the properties are saved.
    void DesDelCol(qint32 col, qint32 count);
    void DesAddNewCol(qint32 col, qint32 count);
    void DesDelRow(qint32 row, qint32 count);
    void DesAddNewRow(qint32 row, qint32 count);
    // Deletes the data set (its stored selection) and then its relation rule when it has one. False
    // when the data set was not deleted (reported by the data-set list); the rule then stays.
    bool DelDBSel(const QString &selKey);
    // The design check: cell, relation and area findings. True when there are none; else, when
    // show, offers to write them to GridErr.txt in the program folder and open it.
    bool CheckGridDesEachOne(bool show);
    // The report of the three finding texts, empty when all are.
    static QString DesignCheckReport(const QString &cellText, const QString &raleText, const QString &areaText);
    QString CheckArea();
    QString CheckRales();
    QString CheckCellPro();
    ado::RecordsetPtr GetPromptDataByCellPro(const TFieldUIProper &cell, const QString &likeText);

private:
    bool RefalshDBRaleByXML(const QString &setting);
    bool RefalshGridArea(const QString &setting);
    bool RefalshUnlockArea(const QString &setting);
    bool EnsureDBSets();
    bool SaveGridMode();
    bool DelGridMode(bool closeConnection);
    void RenameCellDataSetKeys(const QString &changes);
    void RenameRelationDataSetKeys(const QString &changes);
    // The sections of a data set stored under a new key follow it.
    void RenameAreaDataSetKeys(const QString &changes);
    // The layout file made last; removed once it is read.
    void dropSheetTempFile();
    // Copies borders (each side with its colour and style), back colour, type, lock and font cell
    // by cell.
    void CopyBlockFormats(spread::SheetView &grid, qint32 sourceRow, qint32 sourceCol, qint32 targetRow,
                          qint32 targetCol, qint16 rows, qint16 cols);
    // Lets pending window events run after rows were inserted or deleted; a fill does it once at
    // its end instead of once per block.
    void letBlockEventsRun();
    // Filling cells from the data sets.
    bool WriteCellValue(spread::SheetView &grid, const TFieldUIProper &cell, const QString &value);
    void SetCellPicture(spread::SheetView &grid, const TFieldUIProper &cell, const QPixmap &picture);
    void TagBoundCell(spread::SheetView &grid, const TFieldUIProper &cell, const QString &rowMark, bool withMark);
    // The cell of a withheld field: empty, untagged and locked.
    void WithholdCell(spread::SheetView &grid, const TFieldUIProper &cell);
    void SetCellTypeByFieldType(spread::SheetView &grid, qint32 col, qint32 row, qint32 typeCode);
    std::shared_ptr<UIGridArea> FindAreaByBoundKey(const QString &dataSetKey);
    bool SetTextAtPos(spread::SheetView &grid, qint32 col, qint32 row, const QString &text);
    QString GetRaleRuleText(const QString &dataSetKey);
    // One bound cell from the current record of its data set; clearPictures removes the picture of
    // a photo cell that gets none.
    void fillOneCell(spread::SheetView &grid, const TFieldUIProper &cell, bool clearPictures);
    // The form's data sets, read when missing; false when the form has none.
    DBRESets_Cls *fillDataSets();
    // The related data sets read again, then the sheet refilled when there is one.
    bool refreshAfterMove(spread::SheetView *spread);
    void RefreshRelatedSets(const QString &mainKey, spread::SheetView *spread);

    // Fills each pair's Value from the host's GetFieldValue; a typed-in or system source keeps its
    // value, a binary source or one that names no field counts as filled by its own text.
    void FillValuesFromHost(QObject *hostForm, DefuleValue_Cls &pairs);

    QString m_id;
    QString m_name;
    QString m_setting;
    QString m_sheetTempPath;
    QPointer<spread::SheetView> m_gridObje;
    std::weak_ptr<UIGrids_Cls> m_list;
    std::shared_ptr<UIGrids_Cls> m_madeList;
    std::shared_ptr<DBRESets_Cls> m_dbSets;
    std::shared_ptr<DBRaleNodes> m_dbRale;
    std::unique_ptr<UIGridAreas> m_areas;
    std::unique_ptr<UIGridAreas> m_unlockAreas;
    std::shared_ptr<TFieldUIProS> m_cellDBPros;
    qint32 m_fillDepth = 0; // > 0 while a fill runs: block operations leave window events pending
};
