/*
 * Finds the form's main data set through its rules and answers questions about records, fields and
 * cell tags from the sets the form holds. PubOpenData opens the sets and can then copy the column
 * types into the cell properties, from which the sheet fill picks its cell types. Most lookups
 * throw when the sets are missing, whereas count, position and show state log the error and answer
 * 0 or false. The recordsets are shared with the rest of the form, so a filter set for one read
 * has to be lifted again.
 */
#include "forms/UIGrid_Cls.h"

// The main data set of a designed form, opening and closing its data sets, its fields read by full
// name or by a cell's tag, and the run variables a form hands to its scripts.

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/tRow.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

namespace {

// The local pointer ends with the call; the reference stays good because the form's m_dbSets still
// holds the list.
DBRESets_Cls &formMainSetsOf(UIGrid_Cls &form)
{
    const std::shared_ptr<DBRESets_Cls> sets = form.DBSets();
    if (!sets)
        throw TrappedError::objectNotSet();
    return *sets;
}

// Turns a recordset that is not open into a TrappedError, which the callers catch, instead of a
// null access they could not.
ado::RecordsetPtr formMainOpenReset(UIGrid_Cls &form)
{
    const ado::RecordsetPtr reset = form.GetMainReset();
    if (!reset)
        throw TrappedError::objectNotSet();
    return reset;
}

} // namespace

// Follows the same key rule as GetMainSel, so when the rules name a main set both return parts of
// that one; without a key each takes item 1 of its own list.
std::shared_ptr<DB_TableData> UIGrid_Cls::GetMainDBTable()
{
    DBRESets_Cls &sets = formMainSetsOf(*this);
    const QString key = DbRale().GetMainSelKey();
    return key.isEmpty() ? sets.DBTables_().Item(1) : sets.DBTables_().Item(key);
}

ado::RecordsetPtr UIGrid_Cls::GetMainReset()
{
    const std::shared_ptr<DB_TableData> main = GetMainDBTable();
    if (!main)
        throw TrappedError::objectNotSet();
    return main->DataSource;
}

bool UIGrid_Cls::GetMainBeShow()
{
    try {
        const std::shared_ptr<DB_TableData> main = GetMainDBTable();
        if (!main)
            throw TrappedError::objectNotSet();
        // FullCellByResets sets this flag once it has laid out a set's further records as blocks
        // of an area.
        return main->ShowAllToUI;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN GetMainBeShow"), 1);
        return false;
    }
}

qint32 UIGrid_Cls::GetMainResetCount()
{
    try {
        return formMainOpenReset(*this)->RecordCount();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN GetMainResetCount"), 1);
        // The caller sees the same 0 as for an empty recordset; only the log tells the two apart.
        return 0;
    }
}

qint32 UIGrid_Cls::GetMainResetPos()
{
    try {
        return formMainOpenReset(*this)->AbsolutePosition();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN GetMainResetPos"), 1);
        return 0;
    }
}

QString UIGrid_Cls::GetMainResetName()
{
    const std::shared_ptr<RemindSub_Cls> sel = GetMainSel();
    if (!sel)
        throw TrappedError::objectNotSet();
    return sel->RemindName;
}

// The first rule in list order with ReadDBINStar set wins, even if others have it too; without
// one, item 1 is returned.
std::shared_ptr<DBRaleNode> UIGrid_Cls::GetMainRale()
{
    DBRaleNodes &rules = DbRale();
    for (const std::shared_ptr<DBRaleNode> &rule : rules) {
        if (rule->ReadDBINStar)
            return rule;
    }
    return rules.Item(1);
}

void UIGrid_Cls::PubOpenData(const QString &where, bool checkTypes)
{
    DBRESets_Cls &sets = formMainSetsOf(*this);
    // A form without selections opens nothing and skips the type check as well.
    if (sets.DBSelectS_().Count() == 0)
        return;
    sets.OPenALLSelectDB(&DbRale(), where);
    // Has to follow the opening, since the types are read from the columns of the loaded tables.
    if (checkTypes)
        CheckCellsProDBType();
}

void UIGrid_Cls::CheckCellsProDBType()
{
    DBRESets_Cls &sets = formMainSetsOf(*this);
    const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
    if (!cells)
        return;
    for (const std::shared_ptr<TFieldUIProper> &cell : *cells) {
        // A field the user's rights keep out of the data set has no column to take a type from.
        if (FieldWithheld(cell->FieldName_))
            continue;
        const std::shared_ptr<DB_TableData> set =
            sets.DBTables_().Item(PublicFunction_Bas::GetTablePart(cell->FieldName_));
        const std::shared_ptr<TField> field =
            set->tTable()->Fields_().Item(PublicFunction_Bas::GetFieldPart(cell->FieldName_));
        // An unknown column ends the whole check: cells before it have their new type, those after
        // it keep the old one.
        if (!field)
            throw TrappedError::objectNotSet();
        cell->Type_ = field->Type_int();
    }
}

bool UIGrid_Cls::ClearRunValue()
{
    try {
        // Tests the member instead of calling DBSets, so closing a form that never used its data
        // does not load the list first.
        if (m_dbSets)
            m_dbSets->ClearAllDB();
    } catch (const TrappedError &) {
        // Closing a window never fails on a data set that is already gone.
    }
    return true;
}

std::shared_ptr<TField> UIGrid_Cls::GetFieldByName(const QString &fullName)
{
    return formMainSetsOf(*this).GetFieldByStr(fullName);
}

qint16 UIGrid_Cls::GetFieldTypeByFullName(const QString &fullName)
{
    const std::shared_ptr<TField> field = GetFieldByName(fullName);
    // An unknown field counts as -3, which SetCellTypeByFieldType shows as long text over several
    // lines.
    return field ? static_cast<qint16>(field->Type_int()) : qint16(-3);
}

QString UIGrid_Cls::GetFieldViewName(const QString &fullName)
{
    const std::shared_ptr<TField> field = GetFieldByName(fullName);
    // Without a field the full name itself serves as the caption, so the caller still has
    // something to show.
    return field ? field->cViewName_str() : fullName;
}

QString UIGrid_Cls::GetFieldValueByFieldName(const QString &fullName)
{
    return formMainSetsOf(*this).getFieldValueByFillName(fullName);
}

QVariant UIGrid_Cls::GetFieldValueByPosMark(const QString &cellTag)
{
    const QString rowMark = PublicFunction_Bas::GetResetBookMarkPart(cellTag);
    const QString fullName = PublicFunction_Bas::GetFieldFullNamePart(cellTag);
    // A name "5.Name" gives key "5" and column "Name". Without a dot the index is -1, so the whole
    // text serves as key and, through mid(0), as column name too.
    const qint32 dot = fullName.indexOf(QLatin1Char('.'));
    const QString key = dot < 0 ? fullName : fullName.left(dot);
    // Only a stored record's mark ("ID=12") names a record; a new block's mark does not.
    if (!rowMark.contains(QLatin1Char('=')) || key.isEmpty())
        return QVariant();
    const std::shared_ptr<DB_TableData> set = formMainSetsOf(*this).DBTables_().Item(key);
    if (!set || !set->DataSource)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr rows = set->DataSource;
    // The record mark doubles as filter condition and narrows the set to that record. The filter
    // must go on success and on error alike, or later reads of this shared recordset would find
    // only this record.
    rows->setFilter(rowMark);
    QVariant value;
    try {
        value = rows->Field(fullName.mid(dot + 1)).Value();
    } catch (...) {
        rows->setFilter(QString());
        throw;
    }
    rows->setFilter(QString());
    return value;
}

std::shared_ptr<RunVar_cls> UIGrid_Cls::GetRunValueIndex()
{
    auto root = std::make_shared<RunVar_cls>();
    const std::shared_ptr<RunVars_Cls> vars = root->RunVars();
    // The application-wide variables come first, under their own key, and only if they exist.
    if (gRunVar)
        vars->AddItem(gRunVar, gRunVar->Vkey);
    DBRESets_Cls &sets = formMainSetsOf(*this);
    for (const std::shared_ptr<DB_TableData> &set : sets.DBTables_()) {
        for (const std::shared_ptr<TField> &field : set->tTable()->Fields_()) {
            auto var = std::make_shared<RunVar_cls>();
            // For data set 5 and column Name the key is "Field_R5.Name"; scripts find the value by
            // it, so a change of this pattern breaks them.
            var->Vkey = QStringLiteral("Field_R") + set->DbSelID + QLatin1Char('.') + field->Name_Str();
            var->VName = QLatin1Char('[') + field->cViewName_str() + QLatin1Char(']');
            var->vType = field->Type_int();
            var->FatherVar = root;
            vars->AddItem(var);
        }
    }
    // Throws when the form has no main data set, and then no variables are returned at all.
    vars->AddReset(GetMainReset(), QStringLiteral("RESET_") + FatherKey_);
    return root;
}

std::shared_ptr<DBRaleNode> UIGrid_Cls::GetRaleWillAdd(const QString &key, qint16 position)
{
    return DbRale().GetRaleWillAdd(key, position);
}

std::shared_ptr<tRow> UIGrid_Cls::GetCurrDataBookMark()
{
    auto marks = std::make_shared<tRow>();
    for (const std::shared_ptr<DB_TableData> &set : formMainSetsOf(*this).DBTables_()) {
        const ado::RecordsetPtr rows = set->DataSource;
        if (!rows)
            throw TrappedError::objectNotSet();
        // A set without a current record gets -1 instead of being left out, so each data set has
        // its entry under its own index.
        const QVariant mark = rows->Bof() || rows->Eof() ? QVariant(-1) : rows->Bookmark();
        marks->AddBookMark(mark, 0, set->GetSelIndex());
    }
    return marks;
}

std::shared_ptr<TField> TFieldUIProper::GetDBField() const
{
    // The cell stores only its form's key, so the form is looked up on each call; if it is not in
    // the list the result is null.
    const std::shared_ptr<UIGrid_Cls> form = gUIGrids ? gUIGrids->FindGridByGuid(FatherKey) : nullptr;
    return form ? form->GetFieldByName(FieldName_) : nullptr;
}

QString TFieldUIProper::GetFieldViewName() const
{
    const std::shared_ptr<UIGrid_Cls> form = gUIGrids ? gUIGrids->FindGridByGuid(FatherKey) : nullptr;
    // Without the form the stored field name is returned unchanged.
    return form ? form->GetFieldViewName(FieldName_) : FieldName_;
}
