// The row-filter pane of the user rights manager.

#include "rights/windows/Frm_UserMag.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "rights/DbWhere_Cls.h"
#include "rights/RightsGuard.h"
#include "rights/RightsRows_p.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace catalogue = ledger::catalogue;

namespace {

// openFilterPane compares the sheet's column count with this to tell whether the sheet has been
// set up.
constexpr int kFilterCols = 6;
constexpr int kFilterStartRows = 10;
// Widths and heads are indexed from 0 while sheet columns count from 1, hence the col - 1 where
// they are read.
constexpr double kFilterWidths[kFilterCols] = {20, 10, 20, 8, 10, 5};
const char *const kFilterHeads[kFilterCols] = {"台帐", "依据栏目", "范围", "是否排除", "条件选择", "删除"};
constexpr int kFilterLedgerCol = 1;
constexpr int kFilterFieldCol = 2;
constexpr int kFilterListCol = 3;
constexpr int kFilterExcludeCol = 4;
constexpr int kFilterButtonCol = 5;
constexpr int kFilterDeleteCol = 6;

const QString kFilterRowError = QStringLiteral("获得限制出错");

// Where " IN (" follows the column, and whether " Not" stands between them; -1 without one.
int filterInPosition(const QString &where, bool *exclude)
{
    // In "Dept Not IN ('a')" the match is at 8 and the text before it is "Dept Not", so exclude
    // becomes true; in "Dept IN ('a')" it is at 4 and exclude stays false.
    const int at = where.indexOf(QLatin1String(" IN ("), 0, Qt::CaseInsensitive);
    if (exclude)
        *exclude = at > 0 && where.left(at).endsWith(QLatin1String(" Not"), Qt::CaseInsensitive);
    return at;
}

// The quoted literals of a list "'a','b''c'" (quotes inside doubled); false when the text is not one.
bool filterParseLiterals(const QString &text, QStringList &values)
{
    // On a false return the list may still hold the literals read so far, so the result counts
    // only when true comes back.
    values.clear();
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (text[i] != QLatin1Char('\''))
            return false;
        QString value;
        ++i;
        // Runs to the closing quote. A missing one makes the whole text invalid.
        for (;;) {
            if (i >= n)
                return false;
            if (text[i] == QLatin1Char('\'')) {
                // Two quotes in a row are one quote of the value, and the literal goes on: 'b''c'
                // yields b'c. An empty literal '' ends at once and yields an empty value.
                if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += text[i++];
        }
        values << value;
        // Success is possible only right after a complete literal, so a trailing comma is refused
        // below.
        if (i == n)
            return true;
        if (text[i] != QLatin1Char(','))
            return false;
        ++i;
        if (i == n)
            return false;
    }
    // Reached only for empty text, which holds no literal.
    return false;
}

} // namespace

// Turns "a,b" for the column Dept into "Dept IN (" with one literal for each value, or "Dept Not
// IN (" when excluding. WhereToValueList looks for exactly these words with these spaces, so the
// two must change together.
QString Frm_UserMag::FilterCondition(const QString &column, const QString &valueList, bool exclude)
{
    QString list = valueList.trimmed();
    // For ",a" the comma is dropped, "a" becomes the first literal and '' is appended after it.
    const bool emptyLast = list.startsWith(QLatin1Char(','));
    if (emptyLast)
        list.remove(0, 1);
    QStringList literals;
    for (const QString &value : list.split(QLatin1Char(',')))
        literals << PublicFunction_Bas::SqlTextLiteral(value);
    if (emptyLast)
        literals << QStringLiteral("''");
    return column + (exclude ? QStringLiteral(" Not IN (") : QStringLiteral(" IN (")) + literals.join(QLatin1Char(','))
           + QLatin1Char(')');
}

// Undoes FilterCondition: "Dept IN ('a','b''c')" gives "a,b'c". A condition without " IN (" comes
// back unchanged, with exclude false.
QString Frm_UserMag::WhereToValueList(const QString &where, bool *exclude)
{
    const int at = filterInPosition(where, exclude);
    if (at < 0)
        return where;
    // Skipping four characters passes the space, the IN and the next space, so the rest begins at
    // the bracket.
    const QString rest = where.mid(at + 4).trimmed(); // from "("
    QStringList values;
    if (rest.size() >= 2 && rest.endsWith(QLatin1Char(')'))
        && filterParseLiterals(rest.mid(1, rest.size() - 2).trimmed(), values))
        return values.join(QLatin1Char(','));
    // Not a list this window wrote: its text between the first and last quotes, as it stands.
    if (rest.size() < 4)
        return QString();
    // Cuts the bracket and quote from each end, then turns each quote-comma-quote into a plain
    // comma.
    return rest.mid(2, rest.size() - 4).replace(QLatin1String("','"), QLatin1String(","));
}

// A failure is logged and returned as false, not thrown, so a caller inside a transaction has to
// turn it into an error itself. The name is bound as a parameter, so quotes in it cannot break the
// statement.
QVariant Frm_UserMag::ClearAllDbWhereByUser(const QString &userName)
{
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        conn->ExecuteBound(QStringLiteral("Delete from TSysDBConfig where DBC_User=?1"), {userName});
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_UserMag:ClearAllDbWhereByUser]"), 1);
        catalogue::closeConnection();
        return false;
    }
    catalogue::closeConnection();
    return true;
}

// Drops all content and makes every cell plain text; a row accepts input only after
// PrepareFilterRow has given it its cell types. Row 0 holds the column heads.
void Frm_UserMag::InitFilterSheet()
{
    spread::SheetModel *sheet = fpSpt_Input->sheet();
    sheet->reset(kFilterCols, kFilterStartRows);
    QFont font = sheet->font(1, 1);
    font.setPointSize(11);
    sheet->setFont(spread::SheetRange(), font);
    sheet->setCellType(spread::SheetRange(), spread::CellType::StaticText);
    for (int col = 1; col <= kFilterCols; ++col) {
        sheet->setColWidth(col, kFilterWidths[col - 1]);
        sheet->setText(col, 0, QString::fromUtf8(kFilterHeads[col - 1]));
    }
}

// Gives one row its cell types, ledger list, button and delete picture, but writes no filter data.
// LoadUserFilters therefore calls it before it sets the texts of a row.
void Frm_UserMag::PrepareFilterRow(int row)
{
    spread::SheetModel *sheet = fpSpt_Input->sheet();
    if (row < 1)
        return;
    // Keeps at least one row below the prepared one: preparing row 10 of 10 extends the sheet to
    // 11.
    if (row >= sheet->maxRows())
        sheet->setMaxRows(row + 1);
    // The empty first entry lets a row be set back to no ledger.
    QStringList captions{QString()};
    if (gDBBase && gDBBase->UserTable) {
        for (const auto &ledger : *gDBBase->UserTable)
            captions << ledger->TableCaption();
    }
    sheet->setCellType(kFilterLedgerCol, row, spread::CellType::ComboBox);
    sheet->setComboList(spread::SheetRange(kFilterLedgerCol, row), captions);
    sheet->setHAlign(kFilterLedgerCol, row, spread::HAlign::Center);
    sheet->setBold(kFilterLedgerCol, row, true);
    sheet->setBorder(spread::SheetRange(kFilterLedgerCol, row), spread::BorderRight, spread::BorderStyle::Solid);
    sheet->setCellType(kFilterFieldCol, row, spread::CellType::Edit);
    sheet->setCellType(kFilterListCol, row, spread::CellType::Edit);
    sheet->setCellType(kFilterExcludeCol, row, spread::CellType::CheckBox);
    sheet->setCellType(kFilterButtonCol, row, spread::CellType::Button);
    sheet->setButtonText(spread::SheetRange(kFilterButtonCol, row), QStringLiteral("数据限定"));
    sheet->setCellType(kFilterDeleteCol, row, spread::CellType::Picture);
    sheet->setPicture(spread::SheetRange(kFilterDeleteCol, row), gPicDelete());
    // Unlocks ledger, field, range and exclude; the button and the delete picture are not
    // included.
    sheet->setLocked(spread::SheetRange(1, row, kFilterExcludeCol, row), false);
}

// Searches from the bottom, so empty rows between filled ones are still inside the result. The
// button's caption is not counted, or every prepared row would look used.
int Frm_UserMag::LastFilterRow() const
{
    const spread::SheetModel *sheet = fpSpt_Input->sheet();
    for (int row = sheet->maxRows(); row >= 1; --row) {
        for (int col = kFilterLedgerCol; col <= kFilterListCol; ++col) {
            if (!sheet->text(col, row).trimmed().isEmpty())
                return row;
        }
        // A loaded filter may have a field tag but no visible ledger or field name, so the tag
        // counts too.
        if (!sheet->tag(kFilterFieldCol, row).isEmpty() || sheet->value(kFilterExcludeCol, row).toInt() == 1)
            return row;
    }
    return 0;
}

// Rebuilds the sheet from the stored filters in their saved order. If the read gives no recordset
// the sheet is simply empty, and as after an account without filters, row 1 is prepared for input.
void Frm_UserMag::LoadUserFilters(const QString &userName)
{
    const ado::RecordsetPtr rs = catalogue::queryBound(
        QStringLiteral("Select * From TSysDBConfig Where DBC_User=?1 Order By DBC_XH"), {userName}, true,
        QStringLiteral("in [Frm_UserMag:LoadUserFilters]"));
    InitFilterSheet();
    spread::SheetModel *sheet = fpSpt_Input->sheet();
    int row = 0;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        PrepareFilterRow(++row);
        const QString table = rights::rows::text(rs, QStringLiteral("DBC_Table"));
        const QString column = rights::rows::text(rs, QStringLiteral("DBC_TableT"));
        const QString where = rights::rows::text(rs, QStringLiteral("DBC_Where"));
        // Stays null for a table the catalogue does not have; the row is then shown without a
        // ledger caption.
        const std::shared_ptr<TTable_Cls> ledger =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table) : nullptr;
        if (ledger) {
            sheet->setText(kFilterLedgerCol, row, ledger->TableCaption());
            if (ledger->Fields_().Exists(column))
                sheet->setText(kFilterFieldCol, row, ledger->Fields_().Item(column)->cViewName_str());
        }
        // The cell text is the field's display name, while the tag keeps the stored column name.
        // RowToFilter builds the condition from the tag, so it is set even when the field is
        // unknown.
        sheet->setTag(kFilterFieldCol, row, column);
        bool exclude = false;
        sheet->setText(kFilterListCol, row, WhereToValueList(where, &exclude));
        sheet->setValue(kFilterExcludeCol, row, exclude ? 1 : 0);
    }
    if (LastFilterRow() == 0)
        PrepareFilterRow(1);
}

// Runs from every layout as well as from the pane switch, so it must be repeatable: the sheet is
// set up only once, since doing it again would wipe unsaved rows.
void Frm_UserMag::openFilterPane()
{
    if (fpSpt_Input->sheet()->maxCols() != kFilterCols) {
        InitFilterSheet();
        if (LastFilterRow() == 0)
            PrepareFilterRow(1);
    }
    const bool picked = SelectedUser != nullptr;
    QvButDBOK->setEnabledProperty(picked);
    Fr3->setEnabled(picked);
    const int sheetWidth = std::max(0, Fr3->width() - tw(200));
    // With a pane 8000 high the sheet gets 3200 and the chooser box below runs from 3700 to 7700.
    // In low windows the sheet keeps at least 1200.
    const int sheetHeight = std::max(tw(1200), Fr3->height() - tw(4800));
    fpSpt_Input->setGeometry(tw(50), fpSpt_Input->y(), sheetWidth, sheetHeight);
    Fr5->setGeometry(tw(50), sheetHeight + tw(500), sheetWidth, tw(4000));
    LtV->setGeometry(tw(50), LtV->y(), std::max(0, Fr5->width() - tw(500)), tw(3400));
    QvB_Alpp->move(std::max(0, Fr5->width() - tw(1100)), tw(180));
    QvButDBOK->move(std::max(0, sheetWidth - tw(1000)), sheetHeight + tw(260));
    Label2->setGeometry(tw(50), sheetHeight + tw(260), tw(3000), tw(240));
}

// The row holds only the ledger's caption, so the ledger is looked up by it each time. Null means
// an empty caption, no loaded catalogue or no match.
std::shared_ptr<TTable_Cls> Frm_UserMag::ledgerOfRow(int row) const
{
    const QString caption = fpSpt_Input->sheet()->text(kFilterLedgerCol, row).trimmed();
    if (caption.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return nullptr;
    return gDBBase->UserTable->GetTableByView(caption);
}

void Frm_UserMag::filterCellClicked(int col, int row)
{
    spread::SheetModel *sheet = fpSpt_Input->sheet();
    if (col == kFilterDeleteCol) {
        // Only a cell showing the delete picture reacts, so a click in an unprepared row removes
        // nothing. The stored filters change only when SaveFilters runs.
        if (sheet->cellType(col, row) == spread::CellType::Picture
            && sheet->picture(col, row).cacheKey() == gPicDelete().cacheKey())
            sheet->deleteRows(row, 1);
        return;
    }
    // Opens the next row on demand: with rows 1 and 2 filled, a click on the ledger cell of row 3
    // prepares it, one on row 4 does not.
    if (col == kFilterLedgerCol && row > 1 && row == LastFilterRow() + 1
        && !sheet->text(kFilterLedgerCol, row - 1).trimmed().isEmpty())
        PrepareFilterRow(row);
    FollowFilterRow(row);
}

void Frm_UserMag::filterMouseMoved(const QPoint &pos)
{
    const spread::SheetPos cell = fpSpt_Input->cellAt(pos);
    // isValid comes first, as a position outside the cells has no type or picture to ask for.
    const bool overPicture = cell.isValid()
                             && fpSpt_Input->sheet()->cellType(cell.col, cell.row) == spread::CellType::Picture
                             && !fpSpt_Input->sheet()->picture(cell.col, cell.row).isNull();
    // The cursor is touched only when it has to change; WA_SetCursor tells whether the sheet has
    // one of its own to give back.
    if (overPicture && fpSpt_Input->cursor().shape() != Qt::ArrowCursor)
        fpSpt_Input->setCursor(Qt::ArrowCursor);
    else if (!overPicture && fpSpt_Input->testAttribute(Qt::WA_SetCursor))
        fpSpt_Input->unsetCursor();
}

// Keeps CurrentLedger, CurrentFilterRow and the chooser in step with the active row;
// TakeChosenValues relies on them to know where to write.
void Frm_UserMag::FollowFilterRow(int row)
{
    if (row < 1)
        return;
    const QString caption = fpSpt_Input->sheet()->text(kFilterLedgerCol, row).trimmed();
    // The chooser belongs to the active row, also when it moves between rows of one ledger.
    if (caption == LastLedgerCaption && row == CurrentFilterRow)
        return;
    CurrentLedger = ledgerOfRow(row);
    if (CurrentLedger) {
        // Refilled only for a different ledger, so the chosen field and the ticked values survive
        // a move between rows of the same one.
        if (caption != LastLedgerCaption || ImgC->property("ledger").toString() != CurrentLedger->TableName_str)
            FillFieldChooser();
        CurrentFilterRow = row;
        Label2->setText(QStringLiteral("当前行号[") + QString::number(row) + QLatin1Char(']'));
    }
    LastLedgerCaption = caption;
}

void Frm_UserMag::FillFieldChooser()
{
    ImgC->clear();
    LtV->clear();
    if (!CurrentLedger)
        return;
    // The display name is shown and the field's own name goes along as item data, which is the key
    // for later lookups.
    for (const auto &field : CurrentLedger->Fields_())
        ImgC->addItem(accountwindows::picture(16), field->cViewName_str(), field->Name_Str());
    // Undoes the combo box's automatic choice of the first item, so that no field counts as chosen
    // until the user picks one.
    ImgC->setCurrentIndex(-1);
    // Records which table the list belongs to, for the checks in FollowFilterRow and fieldChosen.
    ImgC->setProperty("ledger", CurrentLedger->TableName_str);
}

// Checks against the ledger of the active row, because its caption may have changed since the
// chooser was filled. After a refill no field is selected, so the user has to pick again before
// values are read.
void Frm_UserMag::fieldChosen()
{
    const std::shared_ptr<TTable_Cls> ledger = ledgerOfRow(fpSpt_Input->activeRow());
    if (!ledger)
        return;
    // A chooser left from another ledger is filled again first.
    if (ImgC->property("ledger").toString() != ledger->TableName_str) {
        FillFieldChooser();
        return;
    }
    FillValueList();
}

void Frm_UserMag::FillValueList()
{
    LtV->clear();
    if (!CurrentLedger || ImgC->currentIndex() < 0)
        return;
    const QString key = ImgC->currentData().toString();
    if (!CurrentLedger->Fields_().Exists(key))
        return;
    const std::shared_ptr<TField> field = CurrentLedger->Fields_().Item(key);
    const ado::RecordsetPtr rs = field->ReadDistinctList();
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // A null in the data is listed as an empty text and can be ticked like any other value.
        const QString value = PublicFunction_Bas::NzValue(rs->Field(0).Value(), QString()).toString();
        // Passing LtV as parent adds the item to the list, which then owns it.
        auto *item = new QListWidgetItem(accountwindows::picture(17), value, LtV);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void Frm_UserMag::TakeChosenValues()
{
    QString joined;
    for (int i = 0; i < LtV->count(); ++i) {
        // Each value brings its own leading comma, so ticking only the empty value gives "," and
        // is not mistaken for nothing ticked. Ticking a and the empty value gives ",a,", which
        // becomes "a," once the first comma is removed.
        if (LtV->item(i)->checkState() == Qt::Checked)
            joined += QLatin1Char(',') + LtV->item(i)->text();
    }
    if (joined.isEmpty())
        return;
    joined.remove(0, 1);
    spread::SheetModel *sheet = fpSpt_Input->sheet();
    const int row = CurrentFilterRow;
    if (row < 1)
        return;
    // Without a chosen field the row keeps the one it has and only its range is replaced.
    if (ImgC->currentIndex() >= 0 && CurrentLedger) {
        const QString key = ImgC->currentData().toString();
        if (CurrentLedger->Fields_().Exists(key)) {
            const std::shared_ptr<TField> field = CurrentLedger->Fields_().Item(key);
            sheet->setText(kFilterFieldCol, row, field->cViewName_str());
            sheet->setTag(kFilterFieldCol, row, field->Name_Str());
        } else {
            accountwindows::balloon(QStringLiteral("获得栏目失败"));
        }
    }
    sheet->setText(kFilterListCol, row, joined);
}

// Three results are possible: a filter, null with failed set, which makes SaveFilters stop, and
// null without it, which makes it pass over the row.
std::shared_ptr<DbWhere_Cls> Frm_UserMag::RowToFilter(int row, bool *failed)
{
    *failed = false;
    const spread::SheetModel *sheet = fpSpt_Input->sheet();
    const std::shared_ptr<TTable_Cls> ledger = ledgerOfRow(row);
    if (!ledger) {
        accountwindows::balloon(kFilterRowError);
        *failed = true;
        return nullptr;
    }
    const QString column = sheet->tag(kFilterFieldCol, row);
    // Not an error: without a field or table name there is no condition to build.
    if (column.isEmpty() || ledger->TableName_str.isEmpty() || !SelectedUser)
        return nullptr;
    auto filter = std::make_shared<DbWhere_Cls>();
    filter->setTableN(ledger->TableName_str);
    filter->FieldName = column;
    try {
        filter->setTWhereStr(FilterCondition(column, sheet->text(kFilterListCol, row),
                                             sheet->value(kFilterExcludeCol, row).toInt() == 1));
    } catch (const TrappedError &) {
        accountwindows::balloon(kFilterRowError);
        *failed = true;
        return nullptr;
    }
    filter->settName(SelectedUser->uName);
    filter->settState(2);
    return filter;
}

// Replaces all stored filters of the account by the rows of the sheet. Rows are turned into
// filters first, then the delete and the writes run as one transaction.
void Frm_UserMag::SaveFilters()
{
    if (!SelectedUser || !QvButDBOK->Enabled())
        return;
    if (!RightsGuard::MayChangeUser(SelectedUser->uName))
        return;
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否修改设置？"), PublicFunction_Bas::MsgYesNo) != 6)
        return;
    // Every row is a filter before anything changes: a bad row leaves the old filters standing.
    QList<std::shared_ptr<DbWhere_Cls>> filters;
    const int last = LastFilterRow();
    for (int row = 1; row <= last; ++row) {
        bool failed = false;
        std::shared_ptr<DbWhere_Cls> filter = RowToFilter(row, &failed);
        if (failed)
            return;
        if (filter)
            filters << filter;
    }
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        catalogue::inTransaction(conn, [&] {
            // Both calls report failure by their return value; throwing is what carries it out of
            // the transaction.
            if (!ClearAllDbWhereByUser(SelectedUser->uName).toBool())
                throw TrappedError::invalidCall();
            for (const auto &filter : filters) {
                if (!filter->WirtTODB())
                    throw TrappedError::invalidCall();
            }
        });
    } catch (const TrappedError &) {
        // Told by the write that failed; the old filters stand.
        catalogue::closeConnection();
        return;
    }
    catalogue::closeConnection();
    // When the edited account is the one logged in, its filters held in memory are read again, so
    // the change applies without a new login.
    if (gCurrUser && gCurrUser->uName == SelectedUser->uName)
        gCurrUser->ReadDBWheres();
}
