/*
 * Stores a sheet of up to three columns as rows of one shared table, where the Rela column marks
 * which owner a row belongs to. Saving makes sure the table exists, replaces the owner's rows in a
 * transaction and then gives the owner a select statement that reads them back. Loading takes such
 * a statement and binds its record set to an empty sheet. The two kinds of owner differ in where
 * their key comes from and which member keeps the statement.
 */
#include "records/inputs/FixedContent.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"

#include <QVariantList>

namespace {

const QString fixedContentTable = QStringLiteral("TSysInputData");

bool fixedContentTableKnown()
{
    return gDBBase && gDBBase->SysTables && gDBBase->SysTables->Item(fixedContentTable);
}

// The table is made the first time a list is saved, not by the database's upgrade.
bool fixedContentEnsureTable()
{
    if (fixedContentTableKnown())
        return true;
    if (!gDBBase || !gDBBase->BuildTable)
        return false;
    gDBBase->BuildTable->BuildTable_InputData();
    // Success is judged by looking the table up again, not by anything the builder reports.
    return fixedContentTableKnown();
}

// Deletes the key's rows and writes the sheet's, all or nothing. The key only ever travels as a
// bound value.
bool fixedContentWrite(const spread::SheetModel &sheet, const QString &key)
{
    const int rows = sheet.lastDataRow();
    // Leaving before the delete means an empty sheet keeps the rows stored earlier instead of
    // clearing them.
    if (rows == 0)
        return false;
    const int cols = std::min(sheet.lastDataCol(), 3);
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            throw TrappedError::objectNotSet();
        ado::TransactionGuard transaction(*conn);
        conn->ExecuteBound(QStringLiteral(" Delete from TSysInputData   where Rela=?1"), {key});
        const QVariant null(QMetaType(QMetaType::QString));
        for (int r = 1; r <= rows; ++r) {
            QVariantList values;
            // Three texts are bound for every row so that one statement fits all widths: a sheet
            // of two columns sends its two texts, then null, then the key.
            for (int c = 1; c <= 3; ++c)
                values << (c <= cols ? QVariant(sheet.text(c, r)) : null);
            values << key;
            conn->ExecuteBound(QStringLiteral("INSERT INTO TSysInputData (DataOne, DataTow, Datathree, Rela) "
                                              "VALUES (?1, ?2, ?3, ?4)"),
                               values);
        }
        transaction.commit();
        gDBBase->CloseConnection();
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in[FixedContent:WriteFixedContentRows]"), 1, true);
        return false;
    }
}

// The steps both owners share; `write` writes the rows and answers the key they went under.
template <typename Write>
bool fixedContentSave(const spread::SheetModel &sheet, Write &&write, QString *query)
{
    if (!fixedContentEnsureTable())
        return false;
    const int cols = sheet.lastDataCol();
    // A fourth column refuses the save before any row is touched; the write itself would only cut
    // the sheet to three.
    if (cols >= 4)
        return false;
    QString key;
    if (!write(&key))
        return false;
    *query = FixedContent::FixedContentQuery(key, cols);
    return true;
}

} // namespace

namespace FixedContent {

QString FixedContentQuery(const QString &key, int columns)
{
    // The first column is listed even for a count of 0 or 1; a count of 2 gives DataOne,DataTow.
    // The names must match those in the insert.
    QString list = QStringLiteral("DataOne");
    if (columns >= 2)
        list += QStringLiteral(",DataTow");
    if (columns >= 3)
        list += QStringLiteral(",Datathree");
    return QStringLiteral(" Select ") + list + QStringLiteral(" from TSysInputData where Rela=")
           + PublicFunction_Bas::SqlTextLiteral(key);
}

QString FixedContentKey(const TFieldUIProper &owner)
{
    return owner.InputDBKey();
}

bool WriteFixedContentRows(const spread::SheetModel &sheet, FieldInput &owner)
{
    if (sheet.lastDataRow() == 0)
        return false;
    const QString key = owner.FunID.isEmpty() ? owner.TableName + owner.FieldName : owner.FunID;
    if (!fixedContentWrite(sheet, key))
        return false;
    // Kept only once the rows are stored, so a failed write leaves the owner's key as it was;
    // later saves reuse this key and replace the same rows.
    owner.FunID = key;
    return true;
}

bool WriteFixedContentRows(const spread::SheetModel &sheet, TFieldUIProper &owner)
{
    return fixedContentWrite(sheet, FixedContentKey(owner));
}

bool SaveFixedContent(const spread::SheetModel &sheet, FieldInput &owner)
{
    QString query;
    const bool saved = fixedContentSave(
        sheet,
        [&](QString *key) {
            // The write comes first because it may be what gives the owner its FunID.
            if (!WriteFixedContentRows(sheet, owner))
                return false;
            *key = owner.FunID;
            return true;
        },
        &query);
    if (saved)
        owner.setSQlstr(query);
    return saved;
}

bool SaveFixedContent(const spread::SheetModel &sheet, TFieldUIProper &owner)
{
    QString query;
    const bool saved = fixedContentSave(
        sheet,
        [&](QString *key) {
            if (!WriteFixedContentRows(sheet, owner))
                return false;
            *key = FixedContentKey(owner);
            return true;
        },
        &query);
    if (saved)
        owner.InputSel_ = query;
    return saved;
}

bool LoadFixedContent(spread::SheetView &sheet, const QString &promptQuery)
{
    if (promptQuery.isEmpty() || !gSQLAnalyse || !gSQLAnalyse->FindTable(promptQuery, fixedContentTable))
        return false;
    // Rows already in the sheet are not replaced; false here means that nothing was loaded, not
    // that the query failed.
    if (sheet.sheet()->lastDataRow() > 0)
        return false;
    const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(promptQuery, true, true);
    if (!rows)
        return false;
    sheet.setDataSource(rows);
    // The list is edited in the sheet and stored by its owner's save: an edit must stay in the cell,
    // not go to the read-only record set, which would refuse it and show the old value again.
    sheet.setDataWriteBack(false);
    // The statement may select a single column; the sheet still gets three, the most a save
    // accepts.
    sheet.sheet()->setMaxCols(3);
    return true;
}

} // namespace FixedContent
