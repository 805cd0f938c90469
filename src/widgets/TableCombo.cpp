/*
 * Fills a combo box from a table catalogue, one item per table, stopping at the first name the
 * combo already holds as a key.
 */
#include "widgets/TableCombo.h"

#include "ledger/TTables_cls.h"

#include <QComboBox>

bool BoundImageCombox(const TTables_cls &tables, QComboBox &pCombox, int pPicIndex)
{
    for (const std::shared_ptr<TTable_Cls> &table : tables) {
        // MatchFixedString ignores case: with "abc" held, "ABC" is refused.
        if (pCombox.findData(table->TableName_str, TableKeyRole, Qt::MatchFixedString) >= 0)
            return false; // a key the combo holds already: it refuses the item
        pCombox.addItem(table->TableCaption(), table->TableName_str);
        if (pPicIndex != 0)
            pCombox.setItemData(pCombox.count() - 1, pPicIndex, TablePictureRole);
    }
    return true;
}
