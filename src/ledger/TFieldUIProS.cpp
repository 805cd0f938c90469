/*
 * Keeps an owner's cell properties in one keyed, ordered list, fills it from TSysFieldProList rows
 * and writes changes back. Reading turns each row into a property and lists it under "F" plus its
 * row number. Lookups then scan the list from the front, while edits only alter a property's state
 * in memory. WriteFieldProToDB acts on those states: new properties go through one shared batch,
 * the others write themselves, and then the list is rebuilt because storing gives new properties
 * their row numbers and so new keys.
 */
#include "ledger/TFieldUIProS.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/FieldProRows_p.h"
#include "platform/spread/SheetView.h"

#include <vector>

namespace {

// The replacement for Null is put in before any conversion, so the three typed readers below hand
// vb::CStr, vb::CBool and vb::CLng a value and not a Null.
QVariant columnValue(ado::Recordset &rows, const QString &column, const QVariant &whenNull)
{
    return PublicFunction_Bas::NzValue(rows.Field(column).Value(), whenNull);
}

QString text(ado::Recordset &rows, const QString &column)
{
    return vb::CStr(columnValue(rows, column, QString()));
}

bool flag(ado::Recordset &rows, const QString &column)
{
    return vb::CBool(columnValue(rows, column, false));
}

qint32 number(ado::Recordset &rows, const QString &column, qint32 whenNull)
{
    return vb::CLng(columnValue(rows, column, whenNull));
}

// Builds a property from the current row without moving the record set. Null texts become empty,
// Null flags false and a Null column or row 0. The must-fill flag cMustInput_ comes from
// FproEvenSaveYN, so that column has to be kept in step with it.
std::shared_ptr<TFieldUIProper> propertyOfRow(ado::Recordset &rows)
{
    auto pro = std::make_shared<TFieldUIProper>();
    pro->Key_ = text(rows, QStringLiteral("FPro_XH"));
    pro->Name_ = text(rows, QStringLiteral("FproName"));
    pro->FieldName_ = text(rows, QStringLiteral("FproFieldName"));
    pro->AfterEventstr_ = text(rows, QStringLiteral("FproAfterEventstr"));
    pro->Arealimit = text(rows, QStringLiteral("FproArealimit"));
    pro->BerforEventstr_ = text(rows, QStringLiteral("FproBerforEventstr"));
    pro->DefValue = text(rows, QStringLiteral("FproDefValue"));
    pro->EvenInput = text(rows, QStringLiteral("FproEvenInput"));
    pro->EvenSave = text(rows, QStringLiteral("FproEvenSave"));
    pro->fRule = text(rows, QStringLiteral("FprofRule"));
    pro->InputSel_ = text(rows, QStringLiteral("FproInputSel"));
    pro->ISRead_ = flag(rows, QStringLiteral("FproISRead"));
    pro->OnlySelect_ = flag(rows, QStringLiteral("FproOnlySelect"));
    pro->SelDBToInput_ = flag(rows, QStringLiteral("FproSelDBToInput"));
    pro->AfterEventstr_Bol = flag(rows, QStringLiteral("FproAfterEventstrYN"));
    pro->BerforEventstr_Bol = flag(rows, QStringLiteral("FproBerforEventstrYN"));
    pro->EvenInput_Bol = flag(rows, QStringLiteral("FproEvenInputYN"));
    pro->cMustInput_ = flag(rows, QStringLiteral("FproEvenSaveYN"));
    pro->Col_ = number(rows, QStringLiteral("FproCol"), 0);
    pro->Row_ = number(rows, QStringLiteral("FproRow"), 0);
    // A Null type becomes -8, which is outside the type codes 0 to -7 listed for TField; with 0 it
    // would look like an integer column.
    pro->Type_ = number(rows, QStringLiteral("FproType"), -8);
    pro->Tag = text(rows, QStringLiteral("FproTag"));
    pro->FatherKey = text(rows, QStringLiteral("FproFaTher"));
    pro->State_ = 1;
    return pro;
}

} // namespace

// Can be called again for the same owner: a row numbered 42 has the key "F42", and if that key is
// held the listed object stays with its unsaved edits, so a second read does not refresh values.
void TFieldUIProS::ReadAllByFieldKey(const QString &fatherKey)
{
    // The owner key is bound, never written into the statement.
    const ado::RecordsetPtr rows =
        ledger::catalogue::queryBound(QStringLiteral("Select * from TSysFieldProList where FproFaTher=?1"), {fatherKey},
                                      true, QStringLiteral("in [TFieldUIProS:ReadAllByFieldKey]"));
    if (!rows)
        return;
    try {
        for (; !rows->Eof(); rows->MoveNext()) {
            const std::shared_ptr<TFieldUIProper> pro = propertyOfRow(*rows);
            const QString key = QStringLiteral("F") + pro->Key_;
            // A property already listed keeps its place.
            if (!m_pros.Exists(key))
                m_pros.Add(pro, key);
        }
    } catch (const TrappedError &e) {
        // A row whose values do not convert ends the read; what was read stays usable.
        PublicFunction_Bas::LogError(e, QStringLiteral("in [TFieldUIProS:ReadAllByFieldKey]"), 1);
    }
}

// The scan ignores states, so a property marked deleted is still found until WriteFieldProToDB has
// rebuilt the list.
std::shared_ptr<TFieldUIProper> TFieldUIProS::GetFieldProByName(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        if (pro->Name_ == name)
            return pro;
    return nullptr;
}

qint32 TFieldUIProS::GetMaxCoL() const
{
    qint32 largest = 0;
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        largest = std::max(largest, pro->Col_);
    return largest;
}

qint32 TFieldUIProS::GetMaxRow() const
{
    qint32 largest = 0;
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        largest = std::max(largest, pro->Row_);
    return largest;
}

bool TFieldUIProS::HasIndexInMcol(const QString &key) const
{
    return PublicFunction_Bas::CollectionHasKey(key, m_pros);
}

bool TFieldUIProS::SetCellTagToGrid(spread::SheetView *, spread::SheetView &viewGrid, const QString &rowMark) const
{
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros) {
        pro->SetGridCellMark(viewGrid, rowMark);
        // Type -3 is the memo type. The range takes the column first, then the row.
        if (pro->Type_ == -3)
            viewGrid.sheet()->setEditMultiLine(spread::SheetRange(pro->Col_, pro->Row_), true);
    }
    return true;
}

// Shared body of the three selections below. With copies false, the new list points at the same
// objects, so an edit made through it shows in this list too; with copies true, edits stay in the
// new list. Because AddPros does the adding, two matches with the same index key raise its key
// error.
std::shared_ptr<TFieldUIProS> TFieldUIProS::selectBySelKey(const QString &selKey, bool copies, bool mustOnly) const
{
    auto found = std::make_shared<TFieldUIProS>();
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros) {
        if (pro->GetTableKey().compare(selKey, Qt::CaseInsensitive) != 0 || (mustOnly && !pro->cMustInput_))
            continue;
        // The state must be kept: for shared objects, marking them new here would also change them
        // in this list, and the next write would insert their rows a second time.
        found->AddPros(copies ? pro->Clone() : pro, true);
    }
    return found;
}

std::shared_ptr<TFieldUIProS> TFieldUIProS::SelCellsBySelKey(const QString &selKey) const
{
    return selectBySelKey(selKey, false, false);
}

std::shared_ptr<TFieldUIProS> TFieldUIProS::GetMustCellsVBySelKey(const QString &selKey) const
{
    return selectBySelKey(selKey, true, true);
}

std::shared_ptr<TFieldUIProS> TFieldUIProS::GetCellsBySelKey(const QString &selKey) const
{
    return selectBySelKey(selKey, true, false);
}

// Takes the column before the row, the reverse of GetSetFieldProByPosName; both are qint32, so
// swapped arguments compile unnoticed.
std::shared_ptr<TFieldUIProper> TFieldUIProS::GetFieldProByColRow(qint32 col, qint32 row) const
{
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        if (pro->Col_ == col && pro->Row_ == row)
            return pro;
    return nullptr;
}

// The key is checked before the state is touched, so a refused property leaves with the state it
// came with. The new state is what sends a property into the batch insert of WriteFieldProToDB.
void TFieldUIProS::AddPros(const std::shared_ptr<TFieldUIProper> &pro, bool keepState)
{
    if (m_pros.Exists(pro->GetIndexKey()))
        throw KeyedCollection<TFieldUIProper>::keyTaken();
    if (!keepState)
        pro->State_ = TFieldUIProper::StateNew;
    m_pros.Add(pro, pro->GetIndexKey());
}

// Only marks the property. It stays in the list, and still counts in Count and the maxima, until
// the next WriteFieldProToDB.
bool TFieldUIProS::DelFieldProByName(const QString &name)
{
    if (const std::shared_ptr<TFieldUIProper> pro = GetFieldProByName(name)) {
        pro->State_ = TFieldUIProper::StateDeleted;
        return true;
    }
    return false;
}

// The empty name is turned away first, since properties not bound to a field have an empty
// FieldName_ and would otherwise match it.
std::shared_ptr<TFieldUIProper> TFieldUIProS::GetFieldProByFieldName(const QString &fieldFullName) const
{
    if (fieldFullName.isEmpty())
        return nullptr;
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        if (pro->FieldName_ == fieldFullName)
            return pro;
    return nullptr;
}

// When the place is taken, addNew has no effect, and an empty fieldFullName leaves the property
// and its state as they are.
std::shared_ptr<TFieldUIProper> TFieldUIProS::GetSetFieldProByPosName(qint32 row, qint32 col, bool addNew,
                                                                     const QString &fieldFullName)
{
    if (std::shared_ptr<TFieldUIProper> pro = GetFieldProByColRow(col, row)) {
        if (!fieldFullName.isEmpty()) {
            pro->FieldName_ = fieldFullName;
            pro->StateChange(TFieldUIProper::StateChanged);
        }
        return pro;
    }
    if (!addNew)
        return nullptr;
    auto pro = std::make_shared<TFieldUIProper>();
    pro->Col_ = col;
    pro->Row_ = row;
    // Column and row are set before this, as the name is made from the place; AddPros comes last
    // because it needs the finished property to form its index key.
    pro->Name_ = pro->GetNameByPos();
    pro->FatherKey = GridKEy;
    pro->FieldName_ = fieldFullName;
    AddPros(pro, false);
    return pro;
}

namespace {

// The new properties' rows, added through one record set in one batch: all of them are stored, or
// none (reported, each keeping its state). A row per statement and savepoint made a form of
// thousands of cells slow to save.
bool fieldProsInsert(const std::vector<std::shared_ptr<TFieldUIProper>> &fresh)
{
    if (fresh.empty())
        return true;
    try {
        // The condition 1=2 matches no row, so the record set opens empty but with the table's
        // columns, ready for AddNew.
        const ado::RecordsetPtr rows =
            gSQLAction->SQLOpenReSet1(QStringLiteral(" Select * from TSysFieldProList where 1=2"), false);
        if (!rows)
            return false;
        for (const std::shared_ptr<TFieldUIProper> &pro : fresh) {
            rows->AddNew();
            ledger::fieldpro::fillRow(*rows, *pro);
            rows->Update();
        }
        rows->UpdateBatch(ado::adAffectAll);
        // After the batch the rows are walked again in the order they were added, in step with
        // fresh, to fetch each row's number. Anything that reorders either one in between would
        // give properties the wrong numbers.
        rows->MoveFirst();
        for (const std::shared_ptr<TFieldUIProper> &pro : fresh) {
            pro->Key_ = rows->Field(QStringLiteral("FPro_XH")).Value().toString();
            pro->State_ = TFieldUIProper::StateStored;
            rows->MoveNext();
        }
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("WriteFieldProToDB"), 1);
        return false;
    }
}

} // namespace

// Works in two passes, since the index keys of new properties are known only after the batch is
// stored. A failed write does not stop the others; it only turns the result to false.
bool TFieldUIProS::WriteFieldProToDB(bool closeConnection)
{
    bool allWritten = true;
    std::vector<std::shared_ptr<TFieldUIProper>> fresh;
    for (qint32 i = m_pros.Count(); i >= 1; --i) {
        const std::shared_ptr<TFieldUIProper> pro = m_pros.Item(i);
        if (pro->State_ == TFieldUIProper::StateNew)
            fresh.push_back(pro);
        else if (!pro->WriteFieldProToDB(false))
            allWritten = false;
    }
    if (!fieldProsInsert(fresh))
        allWritten = false;
    // Running from the end keeps the positions still to be visited valid while entries are taken
    // out and put back. The local pointer keeps the property alive after Remove.
    for (qint32 i = m_pros.Count(); i >= 1; --i) {
        const std::shared_ptr<TFieldUIProper> pro = m_pros.Item(i);
        m_pros.Remove(i);
        if (pro->State_ == TFieldUIProper::StateDeleted)
            continue;
        // Back at its place, under the key it has now ("F" and its number once stored).
        const QString key = m_pros.Exists(pro->GetIndexKey()) ? QString() : pro->GetIndexKey();
        // With three properties, taking out position 3 leaves 2, fewer than 3, so it is appended;
        // taking out position 2 then leaves 2, not fewer, so it goes back in at 2. If the third
        // was dropped, position 2 is the last one and is appended. A key held by another entry is
        // replaced by an empty one, which lists the property without a key.
        if (m_pros.Count() < i)
            m_pros.Add(pro, key);
        else
            m_pros.Insert(i, pro, key);
    }
    if (closeConnection)
        ledger::catalogue::closeConnection();
    return allWritten;
}

// A negative offset moves the properties up: row 5 with -2 becomes 3. The keys in m_pros are not
// recomputed here; WriteFieldProToDB does that.
void TFieldUIProS::RowMoveNext(qint32 offset)
{
    for (const std::shared_ptr<TFieldUIProper> &pro : m_pros)
        pro->Row_ += offset;
}

// Unlike AddPros, this neither raises an error for a held key nor changes the state. The null
// check comes first because the fallback key is asked of the property itself.
void TFieldUIProS::AddItem(const std::shared_ptr<TFieldUIProper> &pro, const QString &key)
{
    if (!pro)
        return;
    const QString itemKey = key.isEmpty() ? pro->GetIndexKey() : key;
    if (!m_pros.Exists(itemKey))
        m_pros.Add(pro, itemKey);
}

// Two keys are passed: key becomes the property's own Key_, while sKey is the one it is listed
// under, and the index key is not used. The state is taken as given, so the caller decides whether
// WriteFieldProToDB treats the property as new.
std::shared_ptr<TFieldUIProper> TFieldUIProS::Add(qint32 row, qint32 col, const QString &fatherKey, const QString &tag,
                                                 const QString &evenSave, const QString &evenInput, qint32 state,
                                                 const QString &fRule, const QString &arealimit,
                                                 const QString &defValue, const QString &afterEventstr,
                                                 const QString &berforEventstr, bool selDBToInput,
                                                 const QString &inputSel, qint32 type, const QString &fieldName,
                                                 bool onlySelect, bool isRead, const QString &name,
                                                 const QString &key, const std::shared_ptr<TFieldUIProS> &owner,
                                                 const QString &sKey)
{
    auto pro = std::make_shared<TFieldUIProper>();
    pro->Row_ = row;
    pro->Col_ = col;
    pro->FatherKey = fatherKey;
    pro->Tag = tag;
    pro->EvenSave = evenSave;
    pro->EvenInput = evenInput;
    pro->State_ = state;
    pro->fRule = fRule;
    pro->Arealimit = arealimit;
    pro->DefValue = defValue;
    pro->AfterEventstr_ = afterEventstr;
    pro->BerforEventstr_ = berforEventstr;
    pro->SelDBToInput_ = selDBToInput;
    pro->InputSel_ = inputSel;
    pro->Type_ = type;
    pro->FieldName_ = fieldName;
    pro->OnlySelect_ = onlySelect;
    pro->ISRead_ = isRead;
    pro->Name_ = name;
    pro->Key_ = key;
    pro->setTFieldUIProS(owner);
    m_pros.Add(pro, sKey);
    return pro;
}
