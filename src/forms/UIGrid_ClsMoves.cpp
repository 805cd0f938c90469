/*
 * Steps the record cursor of the main data set and brings the form in line with the row it lands
 * on. The DbMove methods move the shared DataSource first and then call refreshAfterMove, which
 * reads the dependent sets again through ReArearRows before FullCellByResets fills the sheet. In
 * the other order the cells would be filled from sets still read for the previous record.
 */
#include "forms/UIGrid_Cls.h"

// Moving through the main records: the data sets that read the main record are read again and the
// sheet is filled anew.

#include "base/MessageHandler.h"
#include "forms/UIGridArea.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNode.h"
#include "query/DBRaleNodes.h"
#include "query/DB_TableData.h"

void UIGrid_Cls::RefreshRelatedSets(const QString &mainKey, spread::SheetView *spread)
{
    DBRESets_Cls *sets = fillDataSets();
    if (!sets)
        return;
    // The trailing dot lets key "T1" match a rule text with "T1.ID" but not one with "T10.ID".
    const QString mainField = mainKey + QLatin1Char('.');
    for (const std::shared_ptr<DBRaleNode> &rule : DbRale()) {
        if (rule->DBSelKey() == mainKey || !rule->DBRule().contains(mainField, Qt::CaseInsensitive))
            continue;
        sets->DBReFalshByKey(rule->DBSelKey(), &DbRale(), QString());
        if (!spread)
            continue;
        if (const std::shared_ptr<UIGridArea> area = FindAreaByBoundKey(rule->DBSelKey()))
            area->ClearArearRowsOnGrid(*this, *spread);
    }
}

void UIGrid_Cls::ReArearRows(spread::SheetView *spread)
{
    if (const std::shared_ptr<DB_TableData> main = GetMainDBTable())
        RefreshRelatedSets(main->GetSelIndex2(), spread);
}

// Without a sheet the dependent sets are still read again, but the result is false because no
// cells were filled.
bool UIGrid_Cls::refreshAfterMove(spread::SheetView *spread)
{
    ReArearRows(spread);
    if (!spread)
        return false;
    FullCellByResets(*spread);
    return true;
}

bool UIGrid_Cls::DbMoveFirst(spread::SheetView *spread)
{
    const std::shared_ptr<DB_TableData> main = DBSets() ? GetMainDBTable() : nullptr;
    if (!main || !main->DataSource)
        return false;
    main->DataSource->MoveFirst();
    return refreshAfterMove(spread);
}

bool UIGrid_Cls::DbMovePre(spread::SheetView *spread)
{
    const std::shared_ptr<DB_TableData> main = DBSets() ? GetMainDBTable() : nullptr;
    if (!main || !main->DataSource)
        return false;
    const ado::RecordsetPtr rows = main->DataSource;
    rows->MovePrevious();
    // Before the first row the cursor stands on no record, so it is put back. The current record
    // is then the same as before, which is why nothing is refreshed and the result is false.
    if (rows->Bof()) {
        rows->MoveFirst();
        MessageHandler::current().showNotice(QStringLiteral("已经是最前的位置。"), 2, QString(), false, QString());
        return false;
    }
    return refreshAfterMove(spread);
}

bool UIGrid_Cls::DbMoveNext(spread::SheetView *spread)
{
    const std::shared_ptr<DB_TableData> main = DBSets() ? GetMainDBTable() : nullptr;
    if (!main || !main->DataSource)
        return false;
    const ado::RecordsetPtr rows = main->DataSource;
    rows->MoveNext();
    // Past the end the cursor returns to the last row, again without a refresh.
    if (rows->Eof()) {
        rows->MoveLast();
        MessageHandler::current().showNotice(QStringLiteral("已经是最后的位置。"), 2, QString(), false, QString());
        return false;
    }
    return refreshAfterMove(spread);
}

bool UIGrid_Cls::DbMoveLast(spread::SheetView *spread)
{
    const std::shared_ptr<DB_TableData> main = DBSets() ? GetMainDBTable() : nullptr;
    if (!main || !main->DataSource)
        return false;
    main->DataSource->MoveLast();
    return refreshAfterMove(spread);
}
