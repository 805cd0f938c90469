/*
 * Fills the bound cells of an input sheet from the current records of several data sets. SetCellDB
 * resolves each binding to a data set and a field, sets the cell's type and then writes its value.
 * The first error ends the run, and cells filled before it keep their content.
 */
#include "records/DB_InputCls.h"

#include "common/PublicFunction_Bas.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Field.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "widgets/FieldSheet.h"

void DB_InputCls::SetCellDB()
{
    if (!m_sheet || !m_dataSets)
        throw TrappedError::objectNotSet();
    if (m_bindings.isEmpty())
        throw TrappedError::subscriptOutOfRange();
    for (const InputCellBinding &binding : m_bindings) {
        // Split at the first point: "2.Name" looks up data set "R2" and field "Name".
        const qsizetype dot = binding.fieldName.indexOf(QLatin1Char('.'));
        if (dot < 0)
            throw TrappedError::invalidCall(); // a bare field name names no data set
        const QString selection = binding.fieldName.left(dot).trimmed();
        const QString fieldName = binding.fieldName.mid(dot + 1).trimmed();

        const std::shared_ptr<DB_TableData> dataSet = m_dataSets->Item(QStringLiteral("R") + selection);
        if (!dataSet->DataSource)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TField> field = dataSet->tTable()->Fields_().Item(fieldName);

        // SetCellTypeByField is given no cell position, so the cell has to be made active first.
        m_sheet->setActiveCell(binding.col, binding.row);
        PublicFunction_Bas::SetCellTypeByField(*m_sheet, *field);
        const QVariant value = dataSet->DataSource->Field(fieldName).Value();
        m_sheet->sheet()->setValue(binding.col, binding.row, PublicFunction_Bas::NzValue(value, QString()));
    }
}
