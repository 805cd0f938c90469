#include "forms/UIGrid_Cls.h"

// The sheet after a save: changed cells lose their highlight and cells of inserted records carry
// the stored record's mark; and the defaults written into a new record block.

#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/PubLicReadDB_Bas.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "ledger/TFieldUIProper.h"
#include "platform/spread/SheetView.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"

void UIGrid_Cls::BackSaveColor(WorkUnit_Cls &work, spread::SheetView &spread)
{
    const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
    if (!cells)
        return;
    for (const std::shared_ptr<TFieldUIProper> &cell : *cells) {
        // The design row, moved down by the areas grown above it.
        const std::shared_ptr<TFieldUIProper> placed = cell->Clone();
        placed->Row_ += GetBeMoveRowByAreas(placed->Row_);
        QString rowMark;
        try {
            rowMark = placed->GetRowMarkByGrid(spread);
        } catch (const TrappedError &) {
            continue; // an untagged cell shows no record
        }
        if (!work.SubUnits()->HasWorkBykey(rowMark))
            continue;
        const std::shared_ptr<WorkUnit_Cls> unit = work.SubUnits()->Item(rowMark);
        if (unit->HasItemKey(cell->FieldName_))
            placed->SetGridColor(spread);
        if (unit->WorkState == WorkUnit_Cls::StateNew)
            placed->SetGridCellMark(spread, unit->NodeKey);
    }
}

void TFieldUIProS::SetCellDefToGrid(spread::SheetView &grid, UIGridArea &area, const QString &rowMark)
{
    for (const std::shared_ptr<TFieldUIProper> &cell : *this) {
        if (cell->DefValue.isEmpty())
            continue;
        // A default that cannot be written or recorded is passed over; the others still are.
        try {
            const QString value = PubLicReadDB_Bas::ReplaceDateUserMacro(cell->DefValue);
            if (value.isEmpty())
                continue;
            grid.sheet()->setText(cell->Col_, cell->Row_, value);
            area.AddWorkZorValue(rowMark, PublicFunction_Bas::GetFieldPart(cell->FieldName_), value,
                                 WorkUnit_Cls::StateChanged, 1, QVariant(), QString());
        } catch (const TrappedError &) {
            continue;
        }
    }
}
