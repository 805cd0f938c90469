/*
 * Keeps the input settings of one cell or ledger field and moves them between memory, the sheet
 * and the TSysFieldProList table. State_ decides what WriteFieldProToDB does, and Key_ changes
 * meaning with it: it may hold a name until an insert replaces it with the row's number. The index
 * key built from Key_ or from the position ends the tag of the bound cell, and the row mark is
 * read back from that same tag. The owner list is held weakly, so a property does not keep its
 * list alive unless it made the list itself.
 */
#include "ledger/TFieldUIProper.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/FieldProRows_p.h"
#include "ledger/TFieldUIProS.h"
#include "platform/spread/SheetView.h"

namespace {

// Booleans are stored as the classic True and False.
qint32 fieldProFlag(bool value)
{
    return value ? -1 : 0;
}

} // namespace

// Fills the current row of the record set and nothing more: the caller chooses the row before
// (AddNew or the one found) and sends it with UpdateBatch afterwards. Key_, State_, CellColor and
// EvenSave_Bol are not written here; the column FproEvenSaveYN carries cMustInput_.
void ledger::fieldpro::fillRow(ado::Recordset &row, const TFieldUIProper &pro)
{
    const auto set = [&row](const char *column, const QVariant &value) {
        row.Field(QString::fromLatin1(column)).setValue(value);
    };
    set("FproName", pro.Name_);
    set("FproAfterEventstr", pro.AfterEventstr_);
    set("FproArealimit", pro.Arealimit);
    set("FproBerforEventstr", pro.BerforEventstr_);
    set("FproDefValue", pro.DefValue);
    set("FproEvenInput", pro.EvenInput);
    set("FproEvenSave", pro.EvenSave);
    set("FprofRule", pro.fRule);
    set("FproInputSel", pro.InputSel_);
    set("FproISRead", fieldProFlag(pro.ISRead_));
    set("FproOnlySelect", fieldProFlag(pro.OnlySelect_));
    set("FproSelDBToInput", fieldProFlag(pro.SelDBToInput_));
    set("FproType", pro.Type_);
    set("FproCol", pro.Col_);
    set("FproRow", pro.Row_);
    set("FproTag", pro.Tag);
    set("FproFaTher", pro.FatherKey);
    set("FproFieldName", pro.FieldName_);
    set("FproAfterEventstrYN", fieldProFlag(pro.AfterEventstr_Bol));
    set("FproBerforEventstrYN", fieldProFlag(pro.BerforEventstr_Bol));
    set("FproEvenInputYN", fieldProFlag(pro.EvenInput_Bol));
    set("FproEvenSaveYN", fieldProFlag(pro.cMustInput_));
}

QString TFieldUIProper::InputDBKey() const
{
    // A property not stored yet has no number of its own: its name keeps two new columns apart.
    if (Key_.isEmpty() || Key_ == QLatin1String("0"))
        return FatherKey + Name_;
    return FatherKey + Key_;
}

void TFieldUIProper::SetGridCellMark(spread::SheetView &grid, const QString &rowMark) const
{
    // The sheet takes the column first and the row second, the reverse of the order in position
    // names such as "R3-C2".
    grid.setActiveCell(Col_, Row_);
    grid.sheet()->setTag(Col_, Row_, BuildRowMarkKey(rowMark));
}

QString TFieldUIProper::BuildRowMarkKey(const QString &rowMark) const
{
    // Row mark "12", field "A.Qty" and Key_ "7" give
    // "#ResetBookMark_:12#FieldFullName_:A.Qty#CellPro_:F7". GetRowMarkByGrid takes the row mark
    // out of this text again, so the markers must stay in step with the code that splits it.
    return QStringLiteral("#ResetBookMark_:") + rowMark + QStringLiteral("#FieldFullName_:") + FieldName_
           + QStringLiteral("#CellPro_:") + GetIndexKey();
}

std::shared_ptr<TFieldUIProper> TFieldUIProper::Clone() const
{
    auto copy = std::make_shared<TFieldUIProper>(*this);
    // The copy constructor has taken over both pointers. Without these resets the copy would point
    // at the source's list, though that list does not hold it.
    copy->m_owner.reset();
    copy->m_madeOwner.reset();
    return copy;
}

QString TFieldUIProper::GetPromptKeyField() const
{
    if (!InputSel_.isEmpty() && SelDBToInput_)
        return SQLAnalyse_cls().GetFieldsBySQL(InputSel_).constFirst();
    return GetFieldKey();
}

QString TFieldUIProper::GetTableKey() const
{
    return PublicFunction_Bas::GetTablePart(FieldName_);
}

QString TFieldUIProper::GetFieldKey() const
{
    return PublicFunction_Bas::GetFieldPart(FieldName_);
}

std::shared_ptr<TFieldUIProS> TFieldUIProper::TFieldUIProS_()
{
    if (std::shared_ptr<TFieldUIProS> owner = m_owner.lock())
        return owner;
    // m_owner alone would let the new list die on return, so the property keeps it in m_madeOwner
    // as well. Later calls then get the same list through the weak pointer.
    m_madeOwner = std::make_shared<TFieldUIProS>();
    m_owner = m_madeOwner;
    return m_madeOwner;
}

void TFieldUIProper::setTFieldUIProS(const std::shared_ptr<TFieldUIProS> &owner)
{
    // The list holds its properties; a property only points back at it.
    m_madeOwner.reset();
    m_owner = owner;
}

void TFieldUIProper::StateChange(qint32 state)
{
    if (State_ != StateNew)
        State_ = state;
}

QString TFieldUIProper::GetRowMarkByGrid(spread::SheetView &grid) const
{
    grid.setActiveCell(Col_, Row_);
    return PublicFunction_Bas::GetResetBookMarkPart(grid.sheet()->tag(Col_, Row_));
}

void TFieldUIProper::SetGridColor(spread::SheetView &grid) const
{
    grid.setActiveCell(Col_, Row_);
    grid.sheet()->setBackColor(Col_, Row_, vb::colorFromVb(CellColor));
}

QString TFieldUIProper::GetNameByPos() const
{
    // One coordinate of -1 is enough to count as a field without a place. Otherwise Row_ 3 and
    // Col_ 2 give "R3-C2".
    if (Row_ == -1 || Col_ == -1)
        return Name_;
    return QStringLiteral("R%1-C%2").arg(Row_).arg(Col_);
}

bool TFieldUIProper::WriteFieldProToDB(bool closeConnection)
{
    // Called on the ways out below, so that a caller who asked for it gets the connection closed
    // also when nothing was written or the write failed.
    const auto closeIfAsked = [closeConnection] {
        if (closeConnection && gDBBase)
            gDBBase->CloseConnection();
    };
    if (State_ == StateDeleted) {
        // A property never stored has no row.
        bool deleted = true;
        if (!Key_.isEmpty()) {
            const QString head = gDBBase && gDBBase->DB_ISType_ == 1 ? QStringLiteral("Delete * from TSysFieldProList")
                                                                     : QStringLiteral("Delete from TSysFieldProList");
            deleted = gSQLAction->SQLNotBak(head + QStringLiteral(" where Fpro_XH=")
                                                + PublicFunction_Bas::SqlRowNumber(Key_),
                                            closeConnection);
        }
        closeIfAsked();
        return deleted;
    }
    // Fresh and stored properties have nothing to write, which counts as success.
    if (State_ != StateNew && State_ != StateChanged) {
        closeIfAsked();
        return true;
    }
    try {
        ado::RecordsetPtr row;
        if (State_ == StateNew) {
            // The condition is never true: the query fetches no rows and only supplies the columns
            // that AddNew needs.
            row = gSQLAction->SQLOpenReSet1(QStringLiteral(" Select * from TSysFieldProList where 1=2"), false);
        } else {
            // An empty key would leave the condition without a number. Row -1 is meant to match
            // nothing, so the end-of-set test below turns the update into an insert; the error
            // path empties the key again.
            if (Key_.isEmpty())
                Key_ = QStringLiteral("-1");
            // The stored number is written as a number: no other text reaches the statement.
            row = gSQLAction->SQLOpenReSet1(QStringLiteral(" Select * from TSysFieldProList where Fpro_XH=")
                                                + PublicFunction_Bas::SqlRowNumber(Key_),
                                            false);
        }
        if (!row) {
            closeIfAsked();
            return false;
        }
        // A changed property whose row has gone is stored again.
        if (State_ == StateNew || row->Eof())
            row->AddNew();
        ledger::fieldpro::fillRow(*row, *this);
        row->UpdateBatch(ado::adAffectCurrent);
        // Read only after UpdateBatch, since an inserted row has its number by then. This replaces
        // a name that SetProperByName may have left in Key_.
        Key_ = row->Field(QStringLiteral("FPro_XH")).Value().toString();
        State_ = StateStored;
        closeIfAsked();
        return true;
    } catch (const TrappedError &e) {
        if (Key_ == QLatin1String("-1"))
            Key_.clear();
        PublicFunction_Bas::LogError(e, QStringLiteral("WriteFieldProToDB"), 1);
        closeIfAsked();
        return false;
    }
}

QString TFieldUIProper::GetIndexKey() const
{
    // Any text in Key_ counts here: after SetProperByName("Qty") the index key is "FQty", and it
    // changes to the row's number after the insert.
    if (!Key_.isEmpty())
        return QStringLiteral("F") + Key_;
    return GetNameByPos();
}

TFieldUIProper &TFieldUIProper::SetProperByName(const QString &name)
{
    // Only the members listed here are reset. The place, the bound field, the list SQL, the
    // must-fill flag and FatherKey keep their values.
    Key_ = name;
    Name_ = name;
    ISRead_ = false;
    OnlySelect_ = false;
    Type_ = -8;
    SelDBToInput_ = true;
    BerforEventstr_.clear();
    AfterEventstr_.clear();
    EvenInput.clear();
    EvenSave.clear();
    DefValue.clear();
    Arealimit.clear();
    fRule.clear();
    State_ = StateNew;
    return *this;
}

TFieldUIProper &TFieldUIProper::GetProperByField(const TField &field, const QString &key)
{
    // Must come first: it sets the type to -8 and empties the default and the rule, which are then
    // filled from the field.
    SetProperByName(field.Name_Str());
    Key_ = key.isEmpty() ? field.Name_Str() : key;
    Type_ = field.Type_int();
    DefValue = field.DefaultValue_string();
    fRule = field.Unique_Str;
    return *this;
}

bool TFieldUIProper::ReadConfigByDB(const QString &)
{
    return false;
}

bool TFieldUIProper::readConfigByStr(const QString &)
{
    return false;
}

QString TFieldUIProper::GetConfigStr() const
{
    return QString();
}
