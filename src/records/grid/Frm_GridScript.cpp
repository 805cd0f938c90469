// The record window as the host of command scripts: the members through which a script reads and
// writes the fields of the current record and learns the window's run variables, and the column
// list that the column chooser hands back.

#include "records/grid/Frm_Grid.h"

#include "common/PublicFunction_Bas.h"
#include "controls/QvPressBar.h"
#include "core/TrappedError.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "script/Command_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"

#include <QCoreApplication>

#include <exception>

namespace {

// The tables text without the main table: the items equal to it (any case) are dropped, so a
// related table whose name merely begins or ends with the main table's keeps its name.
QString withoutMainTable(const QString &tables, const QString &mainTable)
{
    if (tables == mainTable)
        return QString();
    QStringList items = tables.split(QLatin1Char('|'));
    items.removeIf([&](const QString &item) { return item.compare(mainTable, Qt::CaseInsensitive) == 0; });
    return items.join(QLatin1Char('|'));
}

} // namespace

QObject *Frm_Grid::progressBarObject() const
{
    return QvPBar;
}

QObject *Frm_Grid::gridObject() const
{
    return fpSpd_Grid;
}

QString Frm_Grid::GetFieldValue(const QString &pFieldName)
{
    try {
        if (FormulaRunning) {
            // A calculation or a column command sees the cell as the grid shows it.
            const qint32 col = FindColByDataField(pFieldName);
            const int row = fpSpd_Grid->activeRow();
            if (col <= 0 || row <= 0)
                return QString();
            return fpSpd_Grid->sheet()->text(col, row);
        }
        return currentRecordText(pFieldName);
    } catch (const TrappedError &) {
        return QString();
    } catch (const std::exception &) {
        return QString();
    }
}

bool Frm_Grid::SetFieldsValue(const QString &pFieldName, const QVariant &pValue)
{
    try {
        const ado::RecordsetPtr data = FormConfig()->DataSet;
        if (!data)
            return false;
        data->Field(pFieldName).setValue(pValue);
        // Repaints and input between two script steps that set fields.
        QCoreApplication::processEvents();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    return false;
}

bool Frm_Grid::SaveSelectSQL(const QString &pSelect, const QString &pTables, bool pReread)
{
    // A re-read with other columns drops what is typed: the user settles it first.
    if (pReread && !SettleUnsavedChanges())
        return false;
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    config->SQLSelect = pSelect;
    config->ElseTables = withoutMainTable(pTables, config->MainTable());
    if (!pReread)
        config->WriteSelectSQL();
    else if (ShowData() && !m_readOnly)
        config->WriteSelectSQL();
    return true;
}

std::shared_ptr<RunVars_Cls> Frm_Grid::GetRunVar()
{
    const std::shared_ptr<FunForm_cls> config = FormConfig();
    RunVarRoot = RunVar_cls::NewHostRoot(config->DataSet, config->KeyStr, config->Caption(), config->SelTable);
    return RunVarRoot->RunVars();
}

std::shared_ptr<RunVar_cls> Frm_Grid::BackRunVar()
{
    if (!RunVarRoot)
        GetRunVar();
    return RunVarRoot;
}

std::shared_ptr<TFieldUIProper> Frm_Grid::GetFieldPro(const QString &field)
{
    if (!FieldPros) {
        FieldPros = std::make_shared<TFieldUIProS>();
        FieldPros->ReadAllByFieldKey(FormConfig()->KeyStr);
    }
    // A ledger field's property is named after the window's right key.
    return FieldPros->GetFieldProByName(rightKey() + QLatin1Char('.') + field);
}

qint32 Frm_Grid::FindColByDataField(const QString &pFieldName) const
{
    // A column bound to no field has an empty data field; no name finds it.
    if (pFieldName.isEmpty())
        return 0;
    const spread::SheetModel *sheet = fpSpd_Grid->sheet();
    for (int col = 1; col <= sheet->maxCols(); ++col)
        if (sheet->colDataField(col).compare(pFieldName, Qt::CaseInsensitive) == 0)
            return col;
    return 0;
}
