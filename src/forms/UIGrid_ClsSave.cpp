/*
 * Stores a form in its TSysUIMode row and keeps the loaded parts consistent with it.
 * SaveDBModeConfig builds the setting text from the rules and areas, then SaveGridMode writes it
 * with the sheet layout, then SaveCellDBPros writes the cells. SaveDBSetsConfig may give data sets
 * new keys and carries these into the cells, rules and areas in memory, so SaveDBModeConfig has to
 * run after it for the new keys to be stored. The tree helpers report a missing node or picture by
 * throwing, which SetMainRale catches.
 */
#include "forms/UIGrid_Cls.h"

// Writing a designed form back: its setting text, row and layout, data sets, cell properties and
// the two single columns; deleting a whole form; choosing its main data set.

#include "base/Globals.h"
#include "base/LoggedFiles.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/Reader_Xml.h"
#include "db/SQLAction_Cls.h"
#include "forms/UIGridArea.h"
#include "ledger/TFieldUIProS.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"

#include <QFile>
#include <QTreeWidget>

namespace {

const QString kFormSaveCrLf = QStringLiteral("\r\n");

QString formAreasElement(const char *name, const UIGridAreas *areas)
{
    // A null area list still gives the element, with nothing in it.
    QString items;
    if (areas)
        for (const std::shared_ptr<UIGridArea> &area : *areas)
            items += area->GetSettingStr() + kFormSaveCrLf;
    return Reader_Xml::shared().BuildNodestr(QString::fromLatin1(name), items);
}

// The day number of a date: whole days since 1899-12-30, as the file database kept UIM_Date.
QVariant formDayNumber(const QDateTime &date)
{
    // An invalid date is stored as an empty value, not as a day number. For a valid one the time
    // of day is dropped: any time on 1900-01-01 gives 2.
    if (!date.isValid())
        return QVariant();
    return qint32(QDate(1899, 12, 30).daysTo(date.date()));
}

// Each "old=new" pair of a change text.
QList<std::pair<QString, QString>> formKeyChanges(const QString &changes)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString &pair : changes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        // Entries without "=" or with nothing before it are dropped, and only the first "="
        // splits: "A=B;=C;D" gives the single pair A, B.
        if (at > 0)
            pairs.append({pair.left(at), pair.mid(at + 1)});
    }
    return pairs;
}

// The icon of a picture number (from 1) of the tree's picture list, the tree's "ImageList" property.
QIcon formTreePicture(const QTreeWidget &tree, qint16 number)
{
    const QVariantList pictures = tree.property("ImageList").toList();
    // Numbers count from 1 while the list counts from 0, so with three pictures 1 to 3 are valid
    // and 3 reads index 2.
    if (number < 1 || number > pictures.size())
        throw TrappedError::invalidCall();
    return pictures.at(number - 1).value<QIcon>();
}

QTreeWidgetItem *formTreeNode(const QTreeWidget &tree, const QString &key)
{
    // The iterator takes only a non-const tree, hence the cast; the tree is not changed here. Keys
    // sit in the user data of column 0 and are compared exactly.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    throw TrappedError::invalidCall();
}

} // namespace

QString UIGrid_Cls::GetRaleNodesXMLStr()
{
    return DbRale().GetRaleNodesXML();
}

QString UIGrid_Cls::GetAreasXMLStr() const
{
    return formAreasElement("GridArears", m_areas.get());
}

QString UIGrid_Cls::GetUNlokAreasXMLStr() const
{
    return formAreasElement("GridUnlockArears", m_unlockAreas.get());
}

bool UIGrid_Cls::SaveDBModeConfig()
{
    const QString rules = GetRaleNodesXMLStr();
    // The text has to be rebuilt before SaveGridMode, which writes m_setting as it stands. If that
    // save fails, the cells are not written.
    m_setting = Reader_Xml::shared().BuildNodestr(QStringLiteral("UIGridSetting"),
                                                  rules + kFormSaveCrLf + GetAreasXMLStr() + GetUNlokAreasXMLStr());
    if (!SaveGridMode())
        return false;
    return SaveCellDBPros();
}

bool UIGrid_Cls::SaveGridMode()
{
    QString layoutPath;
    try {
        // An id that is not a number, such as that of a form never stored, gets a query no row can
        // meet. It still returns the columns, so AddNew below can work on it.
        const QString sql = vb::IsNumeric(m_id) ? QStringLiteral("   select * from  TSysUIMode where UIM_XH=")
                                                      + PublicFunction_Bas::SqlRowNumber(m_id)
                                                : QStringLiteral("   select * from  TSysUIMode where 1=2");
        const ado::RecordsetPtr row = gSQLAction->SQLOpenReSet1(sql, false);
        if (!row)
            throw TrappedError::objectNotSet();
        // A form whose row has gone is stored again under a new number.
        if (row->Eof())
            row->AddNew();
        row->Field(QStringLiteral("UIM_Name")).setValue(m_name);
        row->Field(QStringLiteral("UIM_Setting")).setValue(m_setting);
        row->Field(QStringLiteral("UIM_CUser")).setValue(User_);
        row->Field(QStringLiteral("UIM_Date")).setValue(formDayNumber(CreatDate_));
        row->Field(QStringLiteral("UIM_Type")).setValue(Type_);
        row->Field(QStringLiteral("UIm_INputConfig")).setValue(InputConfig);
        row->Field(QStringLiteral("UIM_Tag")).setValue(FatherKey_);

        spread::SheetView *grid = m_gridObje.data();
        // The layout is part of the row, so a form without a sheet cannot be saved. The fields set
        // above are not stored, as UpdateBatch has not run yet.
        if (!grid)
            throw TrappedError::objectNotSet();
        // SheetFile writes to a path, so the layout takes a detour through a temporary file whose
        // bytes then go into the column.
        layoutPath = PublicFunction_Bas::MakeTempFileName(QStringLiteral("Cel"));
        QString why;
        if (!spread::SheetFile::save(*grid->sheet(), layoutPath, &why))
            throw TrappedError::runtime(75, why);
        QByteArray layout;
        if (!PublicFunction_Bas::ReadFileBytes(layoutPath, layout))
            throw TrappedError::runtime(75, QStringLiteral("Path/File access error"));
        QFile::remove(layoutPath);
        // An empty path tells the handler below that no temporary file is left to remove.
        layoutPath.clear();
        row->Field(QStringLiteral("UIM_Grid")).setValue(layout);

        row->UpdateBatch(ado::adAffectCurrent);
        // Read back only after the update, because a new row has its number once it is stored.
        // From here on the form refers to that row.
        m_id = vb::CStr(row->Field(QStringLiteral("UIM_XH")).Value());
        State_ = StateLoaded;
        row->Close();
        // The sheet is let go after a successful save, so another SaveGridMode fails until a sheet
        // is set again. After a failure it stays attached for a second try.
        m_gridObje = nullptr;
        return true;
    } catch (const TrappedError &e) {
        if (!layoutPath.isEmpty())
            QFile::remove(layoutPath);
        PublicFunction_Bas::LogError(e, QStringLiteral("SaveGridMode"), 1);
        return false;
    }
}

bool UIGrid_Cls::SaveDBSetsConfig(QString &pChangeStr)
{
    pChangeStr.clear();
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    if (!sets)
        return false; // a form without its GUID has no data sets to store
    if (!sets->SaveDBSelList(pChangeStr, FatherKey_, true))
        return false;
    // SaveDBSelList reports renamed keys as "old=new" pairs joined by ";". An empty text means no
    // key changed, and the three passes are skipped.
    if (!pChangeStr.isEmpty()) {
        RenameCellDataSetKeys(pChangeStr);
        RenameRelationDataSetKeys(pChangeStr);
        RenameAreaDataSetKeys(pChangeStr);
    }
    return true;
}

void UIGrid_Cls::RenameCellDataSetKeys(const QString &changes)
{
    const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
    for (const auto &[oldKey, newKey] : formKeyChanges(changes)) {
        // Held here: a range over the dereferenced temporary would walk a freed list.
        const std::shared_ptr<TFieldUIProS> selected = cells->SelCellsBySelKey(oldKey);
        for (const std::shared_ptr<TFieldUIProper> &cell : *selected) {
            // Old key and dot are replaced together: with "T1=T9", "T1.Name" becomes "T9.Name"
            // while "T10.Name" stays.
            cell->FieldName_.replace(oldKey + QLatin1Char('.'), newKey + QLatin1Char('.'), Qt::CaseSensitive);
            // Marks the cell as changed, so that its new field name counts as still to be written
            // by a later SaveCellDBPros.
            cell->StateChange(TFieldUIProper::StateChanged);
        }
    }
}

void UIGrid_Cls::RenameAreaDataSetKeys(const QString &changes)
{
    for (const auto &[oldKey, newKey] : formKeyChanges(changes)) {
        for (const std::shared_ptr<UIGridArea> &area : Areas()) {
            // No break after a match, since several areas may be bound to one data set. Case is
            // ignored here, unlike in the text replacements for cells and rules.
            if (area->BoundSelKey.compare(oldKey, Qt::CaseInsensitive) == 0)
                area->BoundSelKey = newKey;
        }
    }
}

void UIGrid_Cls::RenameRelationDataSetKeys(const QString &changes)
{
    DBRaleNodes &rules = DbRale();
    for (const auto &[oldKey, newKey] : formKeyChanges(changes)) {
        std::shared_ptr<DBRaleNode> rule;
        try {
            rule = rules.Item(oldKey);
        } catch (const TrappedError &) {
            continue; // a data set without a rule: nothing to re-key
        }
        // The rule is taken out under its old key before it gets the new one, then added again so
        // the list knows it by the new key. The shared pointer keeps it alive in between.
        rules.Remove(oldKey);
        rule->setDBSelKey(newKey);
        if (!rule->DBRule().isEmpty()) {
            QString text = rule->DBRule();
            text.replace(oldKey + QLatin1Char('.'), newKey + QLatin1Char('.'), Qt::CaseSensitive);
            rule->setDBRule(text);
        }
        rules.AddItem(rule);
    }
}

bool UIGrid_Cls::SaveCellDBPros()
{
    // Uses the member itself, so a form whose cell list was never made has nothing to write and
    // counts as saved.
    return !m_cellDBPros || m_cellDBPros->WriteFieldProToDB(true);
}

namespace {

// Writes one column of the form's stored row; false without a row, and after an error (shown with
// the member's own text).
bool formSaveOneColumn(const QString &id, const char *column, const QString &value, const char *errorText)
{
    if (id.isEmpty())
        return false;
    try {
        const ado::RecordsetPtr row = gSQLAction->SQLOpenReSet1(
            PublicFunction_Bas::FormatPlaceholdersFlat(QStringLiteral("Select * from TSysUIMode Where UIM_XH={1}"),
                                                       {PublicFunction_Bas::SqlRowNumber(id)}),
            false);
        if (!row)
            throw TrappedError::objectNotSet();
        if (row->Eof())
            return false;
        row->Field(QString::fromLatin1(column)).setValue(value);
        // Only the one column was set, so the stored layout and the other settings stay as they
        // are, and no sheet is needed as in SaveGridMode.
        row->UpdateBatch(ado::adAffectCurrent);
        row->Close();
        gDBBase->CloseConnection();
        return true;
    } catch (const TrappedError &) {
        PublicFunction_Bas::ShowMsg(QString::fromLatin1(errorText), PublicFunction_Bas::MsgInformation);
        return false;
    }
}

} // namespace

bool UIGrid_Cls::SaveInputField()
{
    return formSaveOneColumn(m_id, "UIm_INputConfig", InputConfig, "Err on SaveInputField");
}

bool UIGrid_Cls::SaveSelectKeyToDB()
{
    return formSaveOneColumn(m_id, "UISeceltKey", GridFieldKeys, "Err on SaveSelectKeyToDB");
}

bool UIGrid_Cls::DelGridMode(bool closeConnection)
{
    // Without an id there is no stored row to name, and the delete would have no number to compare
    // with.
    if (m_id.isEmpty())
        return false;
    return gSQLAction->SQLNotBak(QStringLiteral("Delete from  TSysUIMode  Where  UIM_XH=")
                                     + PublicFunction_Bas::SqlRowNumber(m_id),
                                 closeConnection);
}

bool UIGrid_Cls::DelAllGrid(bool ask)
{
    if (ask) {
        const QString question = QStringLiteral("是否删除表单【") + m_name + QStringLiteral("】?删除后将不可恢复。")
                                 + kFormSaveCrLf
                                 + QStringLiteral("建议您检查在别的地方是否使用到，如果有被删除后的表单将不再显示。");
        // Any answer but 6 ends here, before anything is deleted.
        if (PublicFunction_Bas::ShowMsg(question, 68, QString()) != 6)
            return false;
    }
    // All three steps run whatever the earlier ones reported.
    const std::shared_ptr<DBRESets_Cls> sets = DBSets();
    // A form without data sets has nothing to delete in this step, so it counts as done and does
    // not spoil the result.
    const bool setsDeleted = sets ? sets->DelAllSel() : true;
    const bool rowDeleted = DelGridMode(true);
    const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
    // The cells are only marked here; the write that follows carries the deletions to the
    // database.
    for (const std::shared_ptr<TFieldUIProper> &cell : *cells)
        cell->State_ = TFieldUIProper::StateDeleted;
    const bool cellsDeleted = cells->WriteFieldProToDB(false);
    // False can therefore mean that some parts are already gone. DelUIGridByKEy then keeps the
    // form in its list.
    return setsDeleted && rowDeleted && cellsDeleted;
}

bool UIGrid_Cls::SetMainRale(const QString &pMainSelKey, QTreeWidget &pVTr, qint16 MImgindex, qint16 SImgindex)
{
    try {
        DBRaleNodes &rules = DbRale();
        for (const std::shared_ptr<DBRaleNode> &rule : rules) {
            const bool isMain = rule->DBSelKey() == pMainSelKey;
            rule->ReadDBINStar = isMain;
            // Every rule needs a node in the tree; a missing one throws and ends the method before
            // the order is changed.
            formTreeNode(pVTr, rule->DBSelKey())->setIcon(0, formTreePicture(pVTr, isMain ? MImgindex : SImgindex));
        }
        const std::shared_ptr<DBRaleNode> rule = rules.Item(pMainSelKey);
        // The main rule goes to the front because WriteArearDBByRaleFieldInWork takes position 1
        // as the main set: A, B, C with C chosen becomes C, A, B.
        rules.Remove(pMainSelKey);
        rules.AddItemINFirst(rule);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN SetMainRale"), 2);
        return false;
    }
}
