#pragma once

#include "common/KeyedCollection.h"
#include "ledger/TFieldUIProper.h"

#include <QString>
#include <QVariant>

#include <memory>

class UIGridArea;

namespace spread {
class SheetView;
}

// The cell properties of one owner (a designed form or a ledger view), in the order they were
// read or added, each under its index key: "F" and the stored row's number once stored, its
// position name before. The list holds the properties; lookups by name, field or place take the
// first match in list order, only Item and HasIndexInMcol use the key.
class TFieldUIProS
{
public:
    using const_iterator = KeyedCollection<TFieldUIProper>::const_iterator;

    QString GridKEy; // the owner key given to the properties the list makes

    // The largest column (row) of the listed properties, from 0: 0 for an empty list or one with
    // negative places only.
    qint32 GetMaxCoL() const;
    qint32 GetMaxRow() const;
    // Whether a property is held under the key.
    bool HasIndexInMcol(const QString &key) const;
    // Writes the defaults of the listed properties into their cells of the area's row and records
    // them as changes.
    void SetCellDefToGrid(spread::SheetView &grid, UIGridArea &area, const QString &rowMark);
    // Writes every property's cell tag for the row mark into viewGrid (a memo cell also edits on
    // several lines); dataGrid is not used. True.
    bool SetCellTagToGrid(spread::SheetView *dataGrid, spread::SheetView &viewGrid, const QString &rowMark) const;
    // A new list holding the very properties (not copies) whose data-set key is selKey, without
    // regard to case; their states are kept.
    std::shared_ptr<TFieldUIProS> SelCellsBySelKey(const QString &selKey) const;
    // New lists of copies: the data set's properties that must be filled; all of its properties.
    std::shared_ptr<TFieldUIProS> GetMustCellsVBySelKey(const QString &selKey) const;
    std::shared_ptr<TFieldUIProS> GetCellsBySelKey(const QString &selKey) const;
    // The first property at the place; null when none.
    std::shared_ptr<TFieldUIProper> GetFieldProByColRow(qint32 col, qint32 row) const;
    // Adds the property under its index key, new (5) unless keepState. A key already held raises
    // error 457.
    void AddPros(const std::shared_ptr<TFieldUIProper> &pro, bool keepState);
    // Marks the first property of that name deleted (7); false when none is or the name is empty.
    bool DelFieldProByName(const QString &name);
    // The first property bound to that field full name exactly; null when none and for "".
    std::shared_ptr<TFieldUIProper> GetFieldProByFieldName(const QString &fieldFullName) const;
    // The first property whose Name_ equals the name exactly (case included); null for none and for
    // the empty name.
    std::shared_ptr<TFieldUIProper> GetFieldProByName(const QString &name) const;
    // The property at the place: bound to fieldFullName (and changed, 6) when that is not empty.
    // None there: a new one (5) bound to it when addNew, else null.
    std::shared_ptr<TFieldUIProper> GetSetFieldProByPosName(qint32 row, qint32 col, bool addNew,
                                                           const QString &fieldFullName);
    // Writes every property from the last to the first and rebuilds the list in its order: a
    // deleted one leaves it, the others stay under their (new) index keys. closeConnection closes
    // the connection at the end. False when some property could not be written (reported; it keeps
    // its state and place). The new properties are stored together, so one refused leaves all of
    // them new.
    bool WriteFieldProToDB(bool closeConnection);
    // Moves every property down by offset rows; keys and states stay.
    void RowMoveNext(qint32 offset);
    // Adds every stored property (TSysFieldProList row) of the owner key, in the order the database
    // gives them; the list is not emptied first. A failed read has been logged and shown; the list
    // keeps what it held.
    void ReadAllByFieldKey(const QString &fatherKey);
    // Adds the property under the key, or its index key when the key is empty; null, and a key
    // already held, are ignored (the property is then not added).
    void AddItem(const std::shared_ptr<TFieldUIProper> &pro, const QString &key = QString());
    // A new property of these values owned by `owner`, added under sKey (without a key when empty).
    std::shared_ptr<TFieldUIProper> Add(qint32 row, qint32 col, const QString &fatherKey, const QString &tag,
                                        const QString &evenSave, const QString &evenInput, qint32 state,
                                        const QString &fRule, const QString &arealimit, const QString &defValue,
                                        const QString &afterEventstr, const QString &berforEventstr,
                                        bool selDBToInput, const QString &inputSel, qint32 type,
                                        const QString &fieldName, bool onlySelect, bool isRead, const QString &name,
                                        const QString &key, const std::shared_ptr<TFieldUIProS> &owner,
                                        const QString &sKey);
    std::shared_ptr<TFieldUIProper> Item(qint32 position) const { return m_pros.Item(position); }
    std::shared_ptr<TFieldUIProper> Item(const QString &key) const { return m_pros.Item(key); }
    qint32 Count() const { return m_pros.Count(); }
    void Remove(qint32 position) { m_pros.Remove(position); }
    void Remove(const QString &key) { m_pros.Remove(key); }
    const_iterator begin() const { return m_pros.begin(); }
    const_iterator end() const { return m_pros.end(); }

private:
    std::shared_ptr<TFieldUIProS> selectBySelKey(const QString &selKey, bool copies, bool mustOnly) const;

    KeyedCollection<TFieldUIProper> m_pros;
};
