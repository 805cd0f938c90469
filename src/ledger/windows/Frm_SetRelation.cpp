/*
 * Shows the ledger relations in a spreadsheet grid and writes the grid back as the complete new
 * set. The constructor builds the controls, lays out the columns and loads the stored relations,
 * but leaves the tree empty, so SetTables has to run before a field can be picked. Loading a
 * relation and picking from the tree both put table and column names into cell tags, and saving
 * reads only those tags, never the captions on display. The pick position links the two halves of
 * a pick: a grid button records it and shows the tree, and the choice made in the tree is written
 * there.
 */
#include "ledger/windows/Frm_SetRelation.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/MessageHandler.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/DB_Base_cls.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetView.h"
#include "widgets/SharedPictures.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

using spread::CellType;
using spread::SheetModel;
using spread::SheetRange;

namespace {

// The grid's columns.
enum Column {
    // Numbering starts at 1, so setupGrid reads its column array at col - 1. Each ledger column
    // must stay directly left of its field column, because a pick writes the ledger to the field's
    // column minus 1.
    ColAdd = 1, // the entry row's plus
    ColParentTable,
    ColParentField,
    ColMark,
    ColChildTable,
    ColChildField,
    ColDelete, // the cross
    // Names the last column again, so the count is 7; a column added after the cross has to take
    // over this value.
    ColCount = ColDelete
};

// Holds only until fillRelations sets the row count from the relations it read.
constexpr int kStartRows = 10;
constexpr int kTreeSize = 2775; // twips, both ways

const QString kRelationMark = QStringLiteral("父->>子台帐");
const QString kPickLabel = QStringLiteral("点击选择");

// Both are Windows system colours in VB form: the high bit marks them and the low byte is the
// colour's index, 0x0A being 10 and 0x12 being 18. They exceed a signed 32-bit integer, hence the
// 64-bit type.
constexpr std::int64_t kActiveBorder = 0x8000000A;
constexpr std::int64_t kButtonText = 0x80000012;

// A child widget lets its parent's background show through unless automatic filling is on, so the
// palette colour alone would have no effect on the button strip.
void setWhiteBackground(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

// The order is fixed by the indexes used elsewhere: 0 for a field, 1 for a closed ledger, 2 for an
// opened one. The list is returned whole because ImageList1 is const and can only be set in the
// constructor's initialiser list.
QList<QIcon> treePictures()
{
    const QStyle *style = QApplication::style();
    return {style->standardIcon(QStyle::SP_FileIcon), style->standardIcon(QStyle::SP_DirClosedIcon),
            style->standardIcon(QStyle::SP_DirOpenIcon)};
}

// The click handler accepts a plus only where the cell has this type and a picture that is not
// null, so both belong together.
void setPictureCell(SheetModel &sheet, int col, int row, const QPixmap &picture)
{
    sheet.setCellType(col, row, CellType::Picture);
    sheet.setPicture(SheetRange(col, row), picture);
    sheet.setPictureFlags(SheetRange(col, row), spread::PictureCenter);
}

// The label is only a prompt. No tag is set here, and without one saveRelations treats the field
// as not chosen.
void setPickCell(SheetModel &sheet, int col, int row)
{
    sheet.setCellType(col, row, CellType::Button);
    sheet.setButtonText(SheetRange(col, row), kPickLabel);
    sheet.setBackColor(col, row, Qt::white);
    sheet.setForeColor(col, row, vb::colorFromVb(kButtonText));
}

// The ledger of that name in the user catalogue; null when it is not there.
std::shared_ptr<TTable_Cls> userLedger(const QString &name)
{
    return gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(name) : nullptr;
}

// The catalogue looks a field up by table and column joined with a dot, the same form SetTables
// stores on the tree's field nodes.
std::shared_ptr<TField> userField(const QString &table, const QString &column)
{
    return gDBBase && gDBBase->UserTable ? gDBBase->UserTable->GetFieldByName(table + QLatin1Char('.') + column)
                                         : nullptr;
}

} // namespace

Frm_SetRelation::Frm_SetRelation(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ImageList1(treePictures())
{
    setObjectName(QStringLiteral("Frm_SetRelation"));
    setWindowTitle(QStringLiteral("台帐关系"));
    // The height is the sum of the frame's 4575 and the button strip's 675; changing one part
    // means changing the others.
    setFixedSize(tw(10245), tw(5250));
    setWhiteBackground(this);

    FrMain = new QGroupBox(QStringLiteral("关系列表"), this);
    FrMain->setObjectName(QStringLiteral("FrMain"));
    FrMain->setGeometry(0, 0, tw(10245), tw(4575));

    fpSpd_Edit = new spread::SheetView(FrMain);
    fpSpd_Edit->setObjectName(QStringLiteral("fpSpd_Edit"));
    fpSpd_Edit->setGeometry(tw(90), tw(240), tw(10065), tw(4245));
    connect(fpSpd_Edit, &spread::SheetView::cellClicked, this, &Frm_SetRelation::fpSpd_Edit_Click);
    connect(fpSpd_Edit, &spread::SheetView::buttonClicked, this, &Frm_SetRelation::fpSpd_Edit_ButtonClicked);

    // A child of the window and not of the frame, so that it can lie over the grid and the button
    // strip alike. Its position is therefore in window coordinates.
    TrSubTable = new QTreeWidget(this);
    TrSubTable->setObjectName(QStringLiteral("TrSubTable"));
    TrSubTable->setHeaderHidden(true);
    TrSubTable->resize(tw(kTreeSize), tw(kTreeSize));
    TrSubTable->hide();
    TrSubTable->installEventFilter(this);
    connect(TrSubTable, &QTreeWidget::itemDoubleClicked, this, [this] { TrSubTable_Pick(); });
    // A ledger shows the opened picture while its fields are shown.
    connect(TrSubTable, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { item->setIcon(0, ImageList1.at(2)); });
    connect(TrSubTable, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { item->setIcon(0, ImageList1.at(1)); });

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(0, tw(4575), tw(10245), tw(675));
    setWhiteBackground(Picture2);

    QvButAppl = new QvButton(Picture2);
    QvButAppl->setObjectName(QStringLiteral("QvButAppl"));
    QvButAppl->setCaption(QStringLiteral("应用"));
    QvButAppl->setGeometry(tw(6900), tw(150), tw(1335), tw(405));
    connect(QvButAppl, &QvButton::Click, this, &Frm_SetRelation::QvButAppl_Click);

    QvButClose = new QvButton(Picture2);
    QvButClose->setObjectName(QStringLiteral("QvButClose"));
    QvButClose->setCaption(QStringLiteral("关闭"));
    QvButClose->setGeometry(tw(8550), tw(150), tw(1335), tw(405));
    connect(QvButClose, &QvButton::Click, this, &QDialog::reject);

    // The sheet-wide defaults come first; fillRelations then gives single cells their picture and
    // button types on top of them.
    setupGrid();
    fillRelations();
}

bool Frm_SetRelation::SetTables()
{
    // Cleared before the catalogue is checked: a repeated call lists nothing twice, and without a
    // catalogue the tree ends up empty instead of out of date.
    TrSubTable->clear();
    if (!gDBBase || !gDBBase->UserTable)
        return false;
    for (const auto &table : *gDBBase->UserTable) {
        auto *ledger = new QTreeWidgetItem(TrSubTable, {table->TableCaption()});
        ledger->setData(0, Qt::UserRole, table->TableName_str);
        ledger->setIcon(0, ImageList1.at(1));
        for (const auto &field : table->Fields_()) {
            auto *node = new QTreeWidgetItem(ledger, {field->cViewName_str()});
            // For table T1 and column F2 this stores T1.F2; the pick later takes what follows the
            // first dot, F2.
            node->setData(0, Qt::UserRole, table->TableName_str + QLatin1Char('.') + field->Name_Str());
            node->setIcon(0, ImageList1.at(0));
        }
        // Expanding emits itemExpanded, whose handler replaces the closed picture set above with
        // the opened one.
        ledger->setExpanded(true);
    }
    return false;
}

bool Frm_SetRelation::SetValue()
{
    return false;
}

void Frm_SetRelation::setupGrid()
{
    SheetModel &sheet = *fpSpd_Edit->sheet();
    sheet.setMaxCols(ColCount);
    sheet.setMaxRows(kStartRows);
    // An index of -1 means the whole extent in that direction: here the entire sheet, further down
    // one complete column.
    sheet.setCellType(SheetRange(-1, -1), CellType::StaticText);
    const struct
    {
        const char *header;
        double width;
    } columns[ColCount] = {{" ", 2}, {"台账名称", 18}, {"栏目名称", 14}, {" 关  系 ", 9},
                           {"台账名称", 18}, {"栏目名称", 14}, {" ", 2}};
    // Row 0 is the heading row; relations start at row 1.
    for (int col = 1; col <= ColCount; ++col) {
        sheet.setText(col, 0, QString::fromUtf8(columns[col - 1].header));
        sheet.setColWidth(col, columns[col - 1].width);
    }
    // The relation column holds its mark whole: at nine characters it showed cut in the grid's font.
    const int markWidth = QFontMetrics(sheet.font(ColMark, 1)).horizontalAdvance(kRelationMark) + 12;
    // The column can only grow here: where the mark fits, the width of 9 from the table above
    // stays.
    sheet.setColWidth(ColMark, std::max(sheet.colWidth(ColMark), SheetModel::colWidthFromPixels(markWidth)));
    const QColor border = vb::colorFromVb(kActiveBorder);
    sheet.setBackColor(SheetRange(ColAdd, -1), border);
    sheet.setBackColor(SheetRange(ColDelete, -1), border);
    sheet.setBackColor(SheetRange(ColMark, -1), QColor(255, 192, 128));
}

// One row per stored relation, in the order read; a row stops at the first ledger or column that
// the user catalogue no longer has. The entry row follows.
void Frm_SetRelation::fillRelations()
{
    // The flag tells whether the read succeeded. saveRelations refuses to run without it, since an
    // empty grid after a failed read would otherwise wipe the stored set.
    const std::shared_ptr<DB_TbaleKeys> relations = TTables_cls::ReadRelation(&m_relationsRead);
    SheetModel &sheet = *fpSpd_Edit->sheet();
    // One row more than there are relations, for the entry row: three relations fill rows 1 to 3
    // and the entry row is 4.
    sheet.setMaxRows(relations->Count() + 1);
    int row = 1;
    for (const auto &relation : *relations) {
        // A lambda, so that a return abandons only this row while the loop still moves on. A row
        // abandoned at any of these points lacks at least one of the four tags, so saveRelations
        // passes over it and the next Apply does not store that relation again.
        const auto fill = [&] {
            const auto parent = userLedger(relation->PkTable);
            if (!parent)
                return;
            sheet.setText(ColParentTable, row, parent->TableCaption());
            sheet.setTag(ColParentTable, row, relation->PkTable);
            const auto parentField = userField(relation->PkTable, relation->PKfield);
            if (!parentField)
                return;
            sheet.setText(ColParentField, row, parentField->cViewName_str());
            sheet.setTag(ColParentField, row, relation->PKfield);
            sheet.setText(ColMark, row, kRelationMark);
            const auto child = userLedger(relation->FkTable);
            if (!child)
                return;
            sheet.setText(ColChildTable, row, child->TableCaption());
            sheet.setTag(ColChildTable, row, relation->FkTable);
            const auto childField = userField(relation->FkTable, relation->Fkfield);
            if (!childField)
                return;
            sheet.setText(ColChildField, row, childField->cViewName_str());
            sheet.setTag(ColChildField, row, relation->Fkfield);
            setPictureCell(sheet, ColDelete, row, gPicDelete());
        };
        fill();
        ++row;
    }
    makeEntryRow(row);
}

// Turns the given row into the entry row. Its ledger cells are static text because a ledger is
// never chosen alone: it arrives together with the picked field.
void Frm_SetRelation::makeEntryRow(int row)
{
    SheetModel &sheet = *fpSpd_Edit->sheet();
    if (row >= sheet.maxRows())
        sheet.setMaxRows(row);
    setPictureCell(sheet, ColAdd, row, gPicAdd());
    sheet.setCellType(ColParentTable, row, CellType::StaticText);
    setPickCell(sheet, ColParentField, row);
    sheet.setCellType(ColMark, row, CellType::StaticText);
    sheet.setText(ColMark, row, kRelationMark);
    sheet.setCellType(ColChildTable, row, CellType::StaticText);
    setPickCell(sheet, ColChildField, row);
    setPictureCell(sheet, ColDelete, row, gPicDelete());
    // Only the newest row carries the plus, so the row above gives up its own. Row 1 has nothing
    // but the headings above it.
    if (row > 1) {
        sheet.setCellType(ColAdd, row - 1, CellType::StaticText);
        sheet.setPicture(SheetRange(ColAdd, row - 1), QPixmap());
    }
    cutToLastDataRow();
}

void Frm_SetRelation::cutToLastDataRow()
{
    SheetModel &sheet = *fpSpd_Edit->sheet();
    sheet.setMaxRows(sheet.lastDataRow());
}

void Frm_SetRelation::fpSpd_Edit_Click(int col, int row)
{
    SheetModel &sheet = *fpSpd_Edit->sheet();
    // Clicks on the heading row or outside the rows in use change nothing.
    if (row < 1 || row > sheet.maxRows())
        return;
    if (col == ColAdd) {
        // Rows that have lost their plus fail this test, so a new row is only ever added below the
        // current entry row.
        if (sheet.cellType(col, row) == CellType::Picture && !sheet.picture(col, row).isNull())
            makeEntryRow(row + 1);
    } else if (col == ColDelete) {
        sheet.deleteRows(row, 1);
        cutToLastDataRow();
    }
}

void Frm_SetRelation::fpSpd_Edit_ButtonClicked(int col, int row)
{
    if (col != ColParentField && col != ColChildField)
        return;
    // The pick happens later, in the tree's own events, so the target cell has to be remembered
    // here.
    m_pickRow = row;
    m_pickCol = col;
    // In twips, from the cell's place on the grid: below the cell, or above it when the tree would
    // reach past the window's bottom.
    const QRect cell = fpSpd_Edit->cellRect(col, row);
    // Counted at 15 twips to the pixel; the added 100 and 250 come close to the grid's own offset
    // of 90 and 240 in the window. With the window 5250 high, a cell at top 100 and height 20 puts
    // the tree at 2050, ending at 4825, which fits. At top 200 it would start at 3550 and end at
    // 6325, so it goes above the cell, to 3000 - 2775 + 250 = 475.
    const int left = cell.left() * 15 + 100;
    int top = (cell.top() + cell.height()) * 15 + 250;
    if (top + kTreeSize > height() * 15)
        top = cell.top() * 15 - kTreeSize + 250;
    TrSubTable->move(tw(left), tw(top));
    TrSubTable->show();
    TrSubTable->raise();
    // The tree needs the focus: eventFilter gets Enter and Escape only while it has it, and hides
    // the tree when it loses it.
    TrSubTable->setFocus(Qt::OtherFocusReason);
}

void Frm_SetRelation::TrSubTable_Pick()
{
    const QList<QTreeWidgetItem *> selected = TrSubTable->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem *node = selected.constFirst();
    const QTreeWidgetItem *ledger = node->parent();
    // A node without a parent is a ledger itself, which names no column; the tree stays open for
    // another choice.
    if (!ledger) {
        MessageHandler::current().showTip(QStringLiteral(" 请选择栏目名称． "), 2, QString());
        return;
    }
    SheetModel &sheet = *fpSpd_Edit->sheet();
    // Rows may have been deleted since the button was pressed, so the remembered row is checked
    // again.
    if (m_pickRow < 1 || m_pickRow > sheet.maxRows())
        return;
    sheet.setButtonText(SheetRange(m_pickCol, m_pickRow), node->text(0));
    sheet.setTag(m_pickCol, m_pickRow, node->data(0, Qt::UserRole).toString().section(QLatin1Char('.'), 1));
    // The ledger goes into the cell left of the pressed button: a pick for column 3 also fills
    // column 2, one for column 6 fills column 5. Picking again overwrites both cells, so the pair
    // always comes from the same node.
    sheet.setText(m_pickCol - 1, m_pickRow, ledger->text(0));
    sheet.setTag(m_pickCol - 1, m_pickRow, ledger->data(0, Qt::UserRole).toString());
}

bool Frm_SetRelation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TrSubTable)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!enter && key != Qt::Key_Escape)
            break;
        // Both act on release; the press must not reach the window, where Escape would close it.
        if (event->type() == QEvent::KeyRelease) {
            if (enter)
                TrSubTable_Pick();
            else
                TrSubTable->hide();
        }
        // Handled here for press and release alike, so neither the tree nor the dialog sees these
        // keys.
        return true;
    }
    case QEvent::FocusOut: {
        // Another window taking over (or a pop-up) is no choice of the user's here.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            TrSubTable->hide();
        // The tree still has to process its own loss of focus, so the event is passed on after
        // hiding.
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_SetRelation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
}

void Frm_SetRelation::QvButAppl_Click()
{
    // After a failed save the window stays open with the grid untouched, so Apply can be tried
    // again.
    if (!saveRelations()) {
        MessageHandler::current().showTip(QStringLiteral("保存关系存在错误!"), 2, QString());
        return;
    }
    WriteCurrLog(QStringLiteral("保存台帐关系."), 1);
    accept();
}

// The stored relations are replaced in one transaction: any failure takes the whole of it back,
// so they stay as they were. A list that could not be read at opening never replaces them.
bool Frm_SetRelation::saveRelations()
{
    if (!m_relationsRead || !gDBBase)
        return false;
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return false;
        // Must exist before the deletion: each return below that comes ahead of commit() relies on
        // this guard's destructor to restore the deleted relations.
        ado::TransactionGuard transaction(*conn);
        if (!TTables_cls::DeletAllRala())
            return false;
        const SheetModel &sheet = *fpSpd_Edit->sheet();
        for (int row = 1; row <= sheet.maxRows(); ++row) {
            // Tags are trimmed for the tests only and stored as they stand. An entry row nobody
            // filled has empty tags and drops out here, as does a ledger related to itself.
            const QString parent = sheet.tag(ColParentTable, row).trimmed();
            const QString child = sheet.tag(ColChildTable, row).trimmed();
            if (parent.isEmpty() || child.isEmpty() || child == parent)
                continue;
            // A row without both columns would store a relation that matches nothing.
            if (sheet.tag(ColParentField, row).trimmed().isEmpty() || sheet.tag(ColChildField, row).trimmed().isEmpty())
                continue;
            if (!TTables_cls::CreateRelation(sheet.tag(ColParentTable, row), sheet.tag(ColParentField, row),
                                             sheet.tag(ColChildTable, row), sheet.tag(ColChildField, row)))
                return false; // the rest would be taken back with it
        }
        // The cached relations are forgotten only after the commit, so a rollback leaves them
        // valid and the next read finds the new set.
        transaction.commit();
        // The ledgers' relations read before this change are stale now.
        if (gDBBase->UserTable)
            gDBBase->UserTable->ForgetRelations();
        return true;
    } catch (const TrappedError &e) {
        // The guard went out of scope when the exception left the try block, so the transaction
        // has already ended when the error is logged.
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_SetRelation:Apply ]"), 1);
        return false;
    }
}
