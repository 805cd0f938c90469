/*
 * Shows the TsysVfields rows of one table key in a grid and lets the user change a single cell
 * through the text box above it. SetTable runs the listing and remembers its SQL; cellClicked
 * copies the clicked cell into the box and notes its position; save writes the box back to that
 * cell and to the matching database row. m_changed records unsaved typing, and m_settingText keeps
 * text placed by the code from counting as typing. The order is to click an editable cell, press
 * the edit button, type, and then save or answer the question raised by the next click.
 */
#include "reports/windows/Frm_MSqlLook.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetView.h"
#include "widgets/TwipsPlacement.h"

#include <QPlainTextEdit>
#include <QResizeEvent>

#include <algorithm>

using twipsplace::placed;

namespace {

// Both sizes are in twips. The strip height is used to place the grid directly below the strip and
// to work out the height left for it.
constexpr int kSqlLookStripHeight = 975;
constexpr int kSqlLookButtonWidth = 975;
constexpr int kSqlLookYesNoCancel = 3 + 32;
// The listing's columns as headed in the grid, whatever case the engine reports them in.
const char *const kSqlLookColumns[] = {"VFC_XH",     "VFC_Actpara",  "VFC_FiledName", "VFC_ViewName",
                                       "VFC_ACtSQL", "VFC_ACTWhere", "VFC_ColsType"};

// The comparison is case-sensitive. It works on the grid's headings because SetTable has
// overwritten them with the spellings in kSqlLookColumns.
bool sqlLookEditable(const QString &heading)
{
    return heading == QLatin1String("VFC_Actpara") || heading == QLatin1String("VFC_ACtSQL");
}

} // namespace

Frm_MSqlLook::Frm_MSqlLook(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_MSqlLook"));
    setWindowTitle(QStringLiteral("查看Sql代码"));
    resize(tw(10500), tw(6600));
    PicText = placed(new QWidget(this), "PicText", 0, 0, 10500, kSqlLookStripHeight);
    TxtText = placed(new QPlainTextEdit(PicText), "TxtText", 0, 0, 9200, kSqlLookStripHeight);
    // The box starts locked; the edit button unlocks it, and that button itself stays disabled
    // until an editable cell is clicked.
    TxtText->setEnabled(false);
    ButEdit = twipsplace::button(PicText, "ButEdit", QStringLiteral("修改"), QRect(9300, 60, kSqlLookButtonWidth, 375));
    ButEdit->setEnabled(false);
    ButSave = twipsplace::button(PicText, "ButSave", QStringLiteral("保存"), QRect(9300, 520, kSqlLookButtonWidth, 375));
    fpSpread1 = placed(new spread::SheetView(this), "fpSpread1", 0, kSqlLookStripHeight, 10275, 4975);

    // Loading: the grid's edits reach its record set.
    fpSpread1->setDataWriteBack(true);
    ArrangeControls();

    connect(fpSpread1, &spread::SheetView::cellClicked, this, &Frm_MSqlLook::cellClicked);
    connect(ButEdit, &QvButton::Click, this, [this] { TxtText->setEnabled(true); });
    connect(ButSave, &QvButton::Click, this, [this] { save(); });
    // Only changes made outside setBoxText mark the text as unsaved. Without this test, merely
    // clicking another cell would raise the save question at the click after it.
    connect(TxtText, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            m_changed = true;
    });
}

Frm_MSqlLook::~Frm_MSqlLook() = default;

void Frm_MSqlLook::SetTable(const QString &pReportKey)
{
    try {
        // The missing connection is raised as an error inside the try block, so it is logged like
        // a failed query and does not reach the caller.
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        // The key is written as a literal: a quote in it cannot end the condition.
        const QString sql = QStringLiteral("Select VFC_XH ,VFC_Actpara,VFC_FiledName, ")
                            + QStringLiteral("VFC_ViewName,VFC_ACtSQL,VFC_ACTWhere,VFC_ColsType from TsysVfields where VFC_Tablename=")
                            + PublicFunction_Bas::SqlTextLiteral(pReportKey) + QLatin1Char(' ');
        m_rows = gSQLAction->SQLOpenReSet1(sql, false);
        if (!m_rows)
            return;
        // Kept for BuildSaveSQL, which appends a further condition to it. The statement must
        // therefore end in its WHERE clause: an ORDER BY added here would break the save.
        m_listSql = sql;
        fpSpread1->setDataSource(m_rows);
        // Only the parameters and the SQL are open to change, in the grid as in the box.
        spread::SheetModel *sheet = fpSpread1->sheet();
        // Grid columns count from 1 and row 0 holds the headings, so array entry 4, VFC_ACtSQL,
        // heads column 5. The order of kSqlLookColumns must match the order of the SELECT list.
        for (int c = 0; c < int(std::size(kSqlLookColumns)); ++c) {
            const QString heading = QLatin1String(kSqlLookColumns[c]);
            sheet->setText(c + 1, 0, heading);
            sheet->setLocked(spread::SheetRange(c + 1, -1), !sqlLookEditable(heading));
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[MSqlLook SetTable]"), 1);
    }
}

void Frm_MSqlLook::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

// Works in twips, measured from the right edge. At 10500 by 6600 with a button of 975, left is
// 10500 - 975 - 200 = 9325, the box is 9285 wide, and the grid is 10300 wide and 6600 - 975 - 650
// = 4975 high. The lower bound of 0 keeps a very small window from asking for negative sizes.
void Frm_MSqlLook::ArrangeControls()
{
    const int width = twipsOf(this->width());
    const int height = twipsOf(this->height());
    const int buttonWidth = twipsOf(ButEdit->width());
    const int left = width - buttonWidth - 200;
    PicText->setGeometry(0, 0, tw(width), tw(kSqlLookStripHeight));
    ButEdit->move(tw(left), ButEdit->y());
    ButSave->move(tw(left), ButSave->y());
    TxtText->resize(tw(std::max(0, left - 40)), TxtText->height());
    fpSpread1->setGeometry(0, PicText->height(), tw(std::max(0, left + buttonWidth)),
                           tw(std::max(0, height - kSqlLookStripHeight - 650)));
}

// setPlainText emits textChanged before it returns, so the flag has to be set before the call and
// cleared after it.
void Frm_MSqlLook::setBoxText(const QString &text)
{
    m_settingText = true;
    TxtText->setPlainText(text);
    m_settingText = false;
}

void Frm_MSqlLook::endEditing()
{
    TxtText->setEnabled(false);
    ButEdit->setEnabled(false);
}

void Frm_MSqlLook::cellClicked(int col, int row)
{
    // The headers hold no cell to edit.
    if (col < 1 || row < 1)
        return;
    if (m_changed) {
        const int answer = PublicFunction_Bas::ShowMsg(
            QStringLiteral("是否保存修改？保存修改请点击【是】，不保存修改请点击【否】，放弃请点击【取消】"), kSqlLookYesNoCancel);
        // Cancel leaves before m_editCol, m_editRow or the box change, so the user is still
        // editing the earlier cell.
        if (answer == MessageBoxService::IdCancel)
            return;
        if (answer == MessageBoxService::IdYes) {
            save();
        } else {
            // Answering no locks the box and drops the mark; the typed text itself is replaced by
            // the new cell's text at the end.
            TxtText->setEnabled(false);
            m_changed = false;
        }
    }
    // The heading of the clicked column decides. A locked column is still shown in the box for
    // reading, but the edit button goes off and the stored position stays that of the last
    // editable cell.
    if (sqlLookEditable(fpSpread1->sheet()->text(col, 0))) {
        m_editCol = col;
        m_editRow = row;
        ButEdit->setEnabled(true);
    } else {
        endEditing();
        m_changed = false;
    }
    setBoxText(fpSpread1->sheet()->text(col, row));
}

// For row number 12 the result is the listing statement followed by a condition on VFC_XH for 12,
// so the row is looked up within the same table key.
QString Frm_MSqlLook::BuildSaveSQL(qint64 number)
{
    if (m_listSql.isEmpty()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("提示：查询的Sql语句不存在，无法进行保存操作！"));
        return QString();
    }
    return m_listSql + QStringLiteral(" and VFC_XH = ")
           + PublicFunction_Bas::FormatSqlValue(QString::number(number), 0, QStringLiteral("VFC_XH"));
}

// Without unsaved text nothing is written: the controls are locked and the result is true. Each
// failed step throws, so one handler shows the message and returns false, leaving m_changed and
// the controls as they were for another try.
bool Frm_MSqlLook::save()
{
    if (m_changed) {
        try {
            if (!gSQLAction || m_editCol < 1 || m_editRow < 1)
                throw TrappedError::objectNotSet();
            const QString text = TxtText->toPlainText();
            fpSpread1->sheet()->setText(m_editCol, m_editRow, text);
            // Row numbers go past 32,767: read as a whole number of any width.
            bool whole = false;
            // Column 1 is VFC_XH, the number that identifies the row in the database.
            const qint64 number = fpSpread1->sheet()->text(1, m_editRow).trimmed().toLongLong(&whole);
            if (!whole)
                throw TrappedError::typeMismatch();
            const QString sql = BuildSaveSQL(number);
            if (sql.isEmpty())
                throw TrappedError::objectNotSet();
            const ado::RecordsetPtr row = gSQLAction->SQLOpenReSet(sql, false);
            // The row is read again by its number; when it no longer exists, the save fails here
            // and nothing is written to the database.
            if (!row || row->Eof())
                throw TrappedError::objectNotSet();
            // Fields count from 0 and grid columns from 1: an edit in column 5 goes to field 4,
            // VFC_ACtSQL. This holds because BuildSaveSQL reuses the SELECT list of the listing.
            row->Fields().Item(m_editCol - 1).setValue(text);
            row->Update();
            if (!gSQLAction->SaveReset(row, 4, true))
                throw TrappedError::objectNotSet();
            // Cleared only after SaveReset has succeeded, so a failed save still counts as unsaved
            // text.
            m_changed = false;
        } catch (const TrappedError &) {
            PublicFunction_Bas::ShowMsg(QStringLiteral("保存错误！"));
            return false;
        }
    }
    endEditing();
    return true;
}
