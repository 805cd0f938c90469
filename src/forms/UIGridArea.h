#pragma once

#include "common/KeyedCollection.h"

#include <QString>
#include <QVariant>

#include <memory>

class DBRESets_Cls;
class DefuleValue_Cls;
class QDomElement;
class QObject;
class TFieldUIProS;
class UIGrid_Cls;
class WorkUnit_Cls;

namespace spread {
class SheetView;
}

// An area of a designed form: a rectangle of the sheet (the template block) bound to one of the
// form's data sets, shown once per record or a fixed number of times. The form's editable ranges
// are areas too, of which only the rectangle counts.
//
// Its AreaKey is "K" and the four numbers run together; different rectangles can give the same
// key, so a list that already holds the key keeps the area under the key, "#" and its position.
class UIGridArea
{
public:
    qint32 StarRow_ = 0;
    qint32 StarCol_ = 0;
    qint32 EndRow_ = 0;
    qint32 EndCol_ = 0;
    QString BoundSelKey;       // 操作数据: the data set whose records the block repeats
    qint16 StaticModeRow = 0;  // 固定行数: blocks kept whatever the records; 0 one per record
    qint16 ReWay_ = 0;         // 滚动方向: stored and read back only
    QString AddNewAction_;     // 每记录保存事件
    QString AfterSaveAction;   // 保存后事件
    QString EditUpdateAction_; // 选择筐位置: the selection box cell of the block
    QString SaveAction_;       // 选择保存时: value pairs used by a selection save
    QString GridKEy;           // the owning form's GUID once read from its setting text

    // Sets MaxRow and MaxCol back to unset.
    void BackIniValue();
    // Fills the area from a GridArear element: each field from its own child, a missing child or a
    // text that does not convert leaving the field as it is. The Key attribute is not read.
    UIGridArea &GetInitByXMLNode(const QDomElement &node);
    // The GridArear element as stored text; "&", "<" and ">" of the values are escaped.
    QString GetSettingStr() const;
    // "[R3C2:R5C4]"
    QString GetStrPOs() const;
    // "R3C2-R5C4", the name scripts address the area by.
    QString GetViewName1() const;
    // "位置R3C2-R5C4"
    QString GetViewName() const;
    // The key under which its list holds the area: the AreaKey, with "#" and its position when the
    // list already held that key.
    QString GetKey() const;
    // The AreaKey: "K" and StarRow_, StarCol_, EndRow_, EndCol_ run together.
    QString AreaKey() const;
    // Rows and columns of one block; rows occupied now, columns occupied now; blocks shown. 16-bit
    // answers: past 32767 they raise the overflow error.
    qint16 GetModeRows() const;
    qint16 GetModeCols() const;
    qint16 GetRowTimes();
    qint16 GetRows();
    qint16 GetCols();
    // Whether the cell lies in the area: rows StarRow_ to the last of its StaticModeRow blocks
    // (a fixed area) or to MaxRow (a growing one), columns StarCol_ to EndCol_.
    bool IncludeCell(qint32 pRow, qint32 pCol);
    // The first row of block n (from 1).
    qint32 GetRowByTime(qint32 n) const;
    // The last row (column) the blocks use; unset (0) reads, and keeps, EndRow_ (EndCol_).
    qint32 MaxRow();
    void setMaxRow(qint32 row) { m_maxRow = row; }
    qint32 MaxCol();
    void setMaxCol(qint32 col) { m_maxCol = col; }
    // GridKEy & "-" & BoundSelKey: the settings row of the defaults for new records.
    QString DefuleValueKey() const;
    // The defaults for new records, read once by DefuleValueKey on first use.
    std::shared_ptr<DefuleValue_Cls> NewDefValue();
    void setNewDefValue(const std::shared_ptr<DefuleValue_Cls> &values) { m_newDefValue = values; }
    // The area's change collector, made on first use under the area's key.
    std::shared_ptr<WorkUnit_Cls> WorkZor();
    void setWorkZor(const std::shared_ptr<WorkUnit_Cls> &work) { m_workZor = work; }
    // Marks the row unit of the record (made under the area's key when missing) with the state; a
    // new block deleted before it was saved (7 on a unit in state 5) is left with nothing to do (0).
    // Always true.
    bool AddWorkZorRow(const QString &rowMark, qint32 state);
    // Records one field change under the record's row unit, made first when missing: new (5) when
    // the upper-cased mark holds "NEW", else changed (6). True once the unit exists.
    bool AddWorkZorValue(const QString &rowMark, const QString &fieldKey, const QVariant &newValue, qint32 state,
                         qint32 valueType, const QVariant &oldValue, const QString &runBackStr);
    // The mark of a block not stored yet: "New" and the blocks shown, counted up past any mark a
    // pending unit still holds.
    QString GetRowMarkInLast();
    // How many rows the area has grown by, for a row below its first row; 0 at or above it.
    qint32 GetBeMoveRows(qint32 oldRow);
    // The value pairs of SaveAction_; values not filled, or read from the host's GetFieldValue.
    DefuleValue_Cls GetSelSaveValeObje() const;
    DefuleValue_Cls GetSelSaveValueINForm(QObject *hostForm) const;
    // Drops every row unit of the collector, the last first.
    void ClearEachWork();
    // Write the collector's row units (or those of the work) into the area's data set, with no
    // must-input test, in one transaction: true when they ran through, false after an error
    // (logged, everything rolled back and every unit pending as before).
    bool SaveDB(DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork, bool notifyHost);
    bool SaveDBByWork(WorkUnit_Cls &work, DBRESets_Cls &dataSets, QObject *hostForm, WorkUnit_Cls &savedWork);

    // --- record blocks on the sheet (startRow 0 or less: StarRow_) --------------------------------
    // Tags the bound cells of the block starting at startRow with the row mark (a memo cell also
    // edits on several lines); types and locks stay. True.
    bool SetCellTagToGrid(UIGrid_Cls &form, spread::SheetView &grid, qint32 startRow, const QString &rowMark);
    // Empties the area: the blocks of a growing area below the first are deleted, the other blocks
    // emptied; afterwards one block is in use. Nothing is recorded.
    void ClearArearRowsOnGrid(UIGrid_Cls &form, spread::SheetView &grid);
    // Empties the bound cells of one block: no text, no tag, the designed back colour.
    void ClearArearValueIOnGrid(UIGrid_Cls &form, spread::SheetView &grid, qint32 startRow);
    // Writes the area's defaults for new records, read from the host's GetInputValue, into the
    // block starting at startRow, records them under the row mark when there is one, and tags the
    // block when asked. The values are emptied again at the end. True.
    bool SetAreaDefuleToGrid(UIGrid_Cls &form, spread::SheetView &grid, QObject *hostForm, qint32 startRow,
                             const QString &rowMark, bool notFillNull, bool setTag);
    // Shifted copies of the template block's cells moved into the last block in use.
    std::shared_ptr<TFieldUIProS> CheckLastPos(const TFieldUIProS &cells);
    // Shifted copies of the template block's cells moved to the block starting at pinRow; a pinRow
    // of 0 or less becomes StarRow_ (and the caller's variable learns it).
    std::shared_ptr<TFieldUIProS> GetMyCellsProInRow(const TFieldUIProS &cells, qint32 &pinRow);
    // The template block's cell properties themselves, in list order.
    std::shared_ptr<TFieldUIProS> GetMyCellsPro(const TFieldUIProS &cells) const;

    // Set by the list that holds the area under a key of its own.
    void setListKeySuffix(const QString &suffix) { m_listKeySuffix = suffix; }

private:
    void FillNewDefValuesFromHost(UIGrid_Cls &form, QObject *hostForm);
    // Shifted copies of the template block's cells, their rows moved by the offset.
    std::shared_ptr<TFieldUIProS> shiftedTemplateCells(const TFieldUIProS &cells, qint32 offset) const;
    bool inTemplateBlock(qint32 row, qint32 col) const;

    qint32 m_maxRow = 0;
    qint32 m_maxCol = 0;
    QString m_listKeySuffix;
    std::shared_ptr<DefuleValue_Cls> m_newDefValue;
    std::shared_ptr<WorkUnit_Cls> m_workZor;
};

// The areas (or editable ranges) of a form, in the order they were added, each under its key.
class UIGridAreas
{
public:
    using const_iterator = KeyedCollection<UIGridArea>::const_iterator;

    // Adds the area under the key (none when empty). A key the list already holds is followed by
    // "#" and the area's position in the list, and the area learns it.
    std::shared_ptr<UIGridArea> Add(const std::shared_ptr<UIGridArea> &area, const QString &key);
    std::shared_ptr<UIGridArea> Item(qint32 position) const { return m_areas.Item(position); }
    std::shared_ptr<UIGridArea> Item(const QString &key) const { return m_areas.Item(key); }
    qint32 Count() const { return m_areas.Count(); }
    void Remove(qint32 position) { m_areas.Remove(position); }
    void Remove(const QString &key) { m_areas.Remove(key); }
    const_iterator begin() const { return m_areas.begin(); }
    const_iterator end() const { return m_areas.end(); }

private:
    KeyedCollection<UIGridArea> m_areas;
};
