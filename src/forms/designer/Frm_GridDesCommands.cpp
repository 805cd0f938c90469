// The command bars and the command dispatcher of the form designer.

#include "forms/designer/Frm_GridDes.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/CellRefRC.h"
#include "core/Twips.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "forms/Frm_UISetKey.h"
#include "forms/UIGridArea.h"
#include "forms/UIGridSaveState.h"
#include "forms/UIGrid_Cls.h"
#include "forms/UIGrids_Cls.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "query/RemindSub_Cls.h"
#include "rights/CUser_cls.h"
#include "widgets/FieldSheet.h"
#include "widgets/FontBarControls.h"
#include "widgets/KeyedTree.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

struct GridDesBarEntry
{
    int id;
    const char *caption;
    bool group;
};

// The design is marked with the changed state of the edit states.
constexpr qint32 kGridDesChanged = 6;

const GridDesBarEntry kGridDesActionBar[] = {
    {7101, "Open", false},      {1011, "OpenEXCEL", false},  {7103, "SAVE", false},   {7191, "添加数据集", true},
    {7192, "表单关键字", false}, {7182, "横线条", true},      {7183, "竖线条", false}, {7184, "实线\\虚线", false},
    {7170, "选择框", true},     {7180, "单选框", false},     {7171, "图片框", false}, {7172, "文字", false},
    {7175, "日期", false},      {7173, "函数", false},       {7176, "数字", false},   {7174, "锁定", false},
};

const GridDesBarEntry kGridDesFormatButtons[] = {
    {7120, "Bold", true},        {7121, "Italic", false},   {7122, "Underline", false}, {7123, "Align Left", true},
    {7124, "Center", false},     {7125, "Align Right", false}, {7128, "TOP", false},    {7129, "Center", false},
    {7130, "Bottom", false},     {7310, "Font Color", false}, {7132, "背景色", false},  {7133, "边框色", false},
    {7144, "合并", false},       {7143, "取消合并", false}, {7136, "上框", false},      {7138, "左框", false},
    {7139, "右框", false},       {7137, "下框", false},     {7135, "外框", false},      {7134, "无框", false},
    {7142, "所有框", false},
};

const GridDesBarEntry kGridDesCellMenu[] = {
    {76, "复制", false},  {78, "剪切", false},           {77, "粘贴", false},   {94, "设置章节", false},
    {154, "设置非保护区域", false}, {80, "增加行", false}, {79, "删除行", false}, {93, "增加列", false},
    {92, "删除列", false}, {146, "单元格函数", false},    {73, "数据属性", false},
};

const GridDesBarEntry kGridDesTreeMenu[] = {
    {102, "向上移动", false},
    {149, "按表格生成", false},
    {52, "删除", false},
};

template <size_t N>
void gridDesFillBar(xtp::CommandBar *bar, const GridDesBarEntry (&entries)[N])
{
    for (const GridDesBarEntry &entry : entries) {
        xtp::CommandControl *control = bar->Add(xtp::ControlButton, entry.id, QString::fromUtf8(entry.caption));
        control->SetIconId(entry.id);
        control->SetBeginGroup(entry.group);
    }
}

// The kind code of the cell-style procedure for each font style and alignment button.
qint16 gridDesStyleKind(qint32 id)
{
    switch (id) {
    case 7120: return 3;
    case 7121: return 4;
    case 7122: return 5;
    case 7123: return 10;
    case 7124: return 11;
    case 7125: return 12;
    case 7128: return 14;
    case 7129: return 15;
    case 7130: return 16;
    default: return 0;
    }
}

// Side mask and clear flag of the plain border buttons.
bool gridDesBorder(qint32 id, qint32 *mask, bool *clear)
{
    *clear = false;
    switch (id) {
    case 7134: *mask = 15; *clear = true; return true;
    case 7135: *mask = 16; return true;
    case 7136: *mask = 4; return true;
    case 7137: *mask = 8; return true;
    case 7138: *mask = 1; return true;
    case 7139: *mask = 2; return true;
    case 7142: *mask = 15; return true;
    default: return false;
    }
}

} // namespace

void Frm_GridDes::InitCommandBars()
{
    CommandBars->SetImageList(imlToolbarIcons);

    gridDesFillBar(CommandBars->AddToolBar(QStringLiteral("ActionField")), kGridDesActionBar);

    xtp::CommandBar *format = CommandBars->AddToolBar(QStringLiteral("Format"));
    xtp::CommandControl *font = format->Add(xtp::ControlComboBox, 7169, QStringLiteral("Font"));
    fontbar::fillFontControl(*font);
    fontbar::fillSizeControl(*format->Add(xtp::ControlComboBox, 7168, QStringLiteral("Size")));
    gridDesFillBar(format, kGridDesFormatButtons);

    // The tool bars stack along the top, the window's places below them.
    if (auto *column = qobject_cast<QBoxLayout *>(CommandBars->host()->layout()))
        column->addStretch();

    gridDesFillBar(CommandBars->AddPopupBar(QStringLiteral("Popu")), kGridDesCellMenu);
    gridDesFillBar(CommandBars->AddPopupBar(QStringLiteral("Popu2")), kGridDesTreeMenu);

    connect(fpSprCell, &spread::SheetView::leaveCell, this, [this] {
        // The active cell moves after this signal; the states follow once it has.
        QMetaObject::invokeMethod(CommandBars, &xtp::CommandBars::UpdateControls, Qt::QueuedConnection);
    });
}

int Frm_GridDes::toolBarsBelowStrip() const
{
    const QLayout *column = CommandBars ? CommandBars->host()->layout() : nullptr;
    return column ? std::max(0, twipsOf(column->sizeHint().height()) - 400) : 0;
}

void Frm_GridDes::CommandBars_Execute(xtp::CommandControl *control)
{
    const qint32 id = control->Id();
    QString value;
    if (control->Type() == xtp::ControlComboBox) {
        value = control->Text();
    } else if (id == 7310 || id == 7133 || id == 7132) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        PicColor->move(at.x(), at.y() + tw(30));
        PicColor->setProperty("Tag", QString::number(id));
        if (!PicColor->isHidden()) {
            PicColor->hide();
        } else {
            PicColor->show();
            PicColor->raise();
            PicColor->setFocus();
        }
        return;
    } else if (control->Type() == xtp::ControlButton) {
        value = control->Checked() ? QStringLiteral("True") : QStringLiteral("False");
    }
    ActionFunRun(id, value);
    CommandBars->UpdateControls();
}

void Frm_GridDes::CommandBars_Update(xtp::CommandControl *control)
{
    try {
        spread::SheetModel *sheet = fpSprCell->sheet();
        const int col = fpSprCell->activeCol();
        const int row = fpSprCell->activeRow();
        const QFont font = sheet->font(col, row);
        switch (control->Id()) {
        case 7120: control->SetChecked(font.bold()); break;
        case 7121: control->SetChecked(font.italic()); break;
        case 7122: control->SetChecked(font.underline()); break;
        case 7168: {
            const double size = vb::RoundBankers(font.pointSizeF());
            control->SetText(size > 0 ? QString::number(qint64(size)) : QStringLiteral("10"));
            break;
        }
        case 7169:
            if (control->Items().contains(font.family()))
                control->SetText(font.family());
            break;
        case 7171: control->SetChecked(sheet->cellType(col, row) == spread::CellType::Picture); break;
        case 7172: control->SetChecked(sheet->cellType(col, row) == spread::CellType::Edit); break;
        case 7173: control->SetChecked(!sheet->formula(col, row).isEmpty()); break;
        case 7174: control->SetChecked(sheet->isLocked(col, row)); break;
        case 7175: control->SetChecked(sheet->cellType(col, row) == spread::CellType::Date); break;
        case 7176: control->SetChecked(sheet->cellType(col, row) == spread::CellType::Number); break;
        default: break;
        }
    } catch (...) {
        // A control that cannot show its state keeps the one it had.
    }
}

bool Frm_GridDes::ActionFunRun(qint32 id, const QString &value)
{
    const auto refuse = [](const char *text) {
        MessageHandler::current().showNotice(QString::fromUtf8(text), 2, QString(), false, QString());
    };
    try {
        if (m_onlyFormat) {
            switch (id) {
            case 1011:
                refuse("只是格式修改状态，不允许打开其他表单，如果需要修改请使用表单修改工具打开。");
                return false;
            case 7101:
                refuse("只是格式修改状态，不允许打开其他表单,如果需要修改请使用表单修改工具打开。");
                return false;
            case 7191:
                refuse("只是格式修改状态，不允许修改数据集合，如果需要修改请使用表单修改工具打开。");
                return false;
            default: break;
            }
        }
        if (const qint16 kind = gridDesStyleKind(id)) {
            SetCellStyle(kind, value == QLatin1String("False") ? 1 : 0);
            m_designChanged = kGridDesChanged;
            return false;
        }
        qint32 mask = 0;
        bool clear = false;
        if (gridDesBorder(id, &mask, &clear)) {
            SetCellBorders(mask, clear, kNoBorderColour);
            m_designChanged = kGridDesChanged;
            return false;
        }
        const QList<spread::SheetRange> blocks = fpSprCell->selectedBlocks();
        switch (id) {
        case 52:
            DeleteTreeNode();
            m_designChanged = kGridDesChanged;
            break;
        case 76: fpSprCell->clipboardCopy(); break;
        case 78:
            fpSprCell->clipboardCut();
            m_designChanged = kGridDesChanged;
            break;
        case 77:
            fpSprCell->clipboardPaste();
            m_designChanged = kGridDesChanged;
            break;
        case 94:
        case 154: {
            if (blocks.isEmpty())
                break;
            const spread::SheetRange block = blocks.first();
            const int col2 = block.col2 == -2 ? block.col : block.col2;
            const int row2 = block.row2 == -2 ? block.row : block.row2;
            if (id == 94) {
                AddSectionArea(block.row, block.col, row2, col2);
                BuildSectionBranch();
            } else {
                AddUnlockArea(block.row, block.col, row2, col2);
                BuildUnlockBranch();
            }
            m_designChanged = kGridDesChanged;
            break;
        }
        case 80:
        case 79:
        case 93:
        case 92:
            InsertOrDeleteLine(id);
            m_designChanged = kGridDesChanged;
            break;
        case 102:
            if (QTreeWidgetItem *node = TreeV->currentItem()) {
                MoveDataSetNodeUp(node->data(0, KeyedTree::KeyRole).toString());
                m_designChanged = kGridDesChanged;
            }
            break;
        case 146:
        case 7173:
            ShowFormulaBox(fpSprCell->activeRow(), fpSprCell->activeCol());
            m_designChanged = kGridDesChanged;
            break;
        case 149:
            GetCellproByGrid();
            m_designChanged = kGridDesChanged;
            break;
        case 1011: ImportExcelFile(); break;
        case 7101: OpenSheetFile(); break;
        case 7103: return SaveDesign();
        case 7132:
        case 7310:
            if (!vb::IsNumeric(value))
                break;
            for (const spread::SheetRange &block : blocks) {
                const QColor colour = vb::colorFromVb(vb::CLng(value));
                if (id == 7132)
                    fpSprCell->sheet()->setBackColor(block, colour);
                else
                    fpSprCell->sheet()->setForeColor(block, colour);
            }
            if (blocks.isEmpty()) {
                const spread::SheetRange cell(fpSprCell->activeCol(), fpSprCell->activeRow());
                const QColor colour = vb::colorFromVb(vb::CLng(value));
                if (id == 7132)
                    fpSprCell->sheet()->setBackColor(cell, colour);
                else
                    fpSprCell->sheet()->setForeColor(cell, colour);
            }
            m_designChanged = kGridDesChanged;
            break;
        case 7133:
            if (!vb::IsNumeric(value))
                break;
            SetCellBorders(15, false, vb::CLng(value));
            m_designChanged = kGridDesChanged;
            break;
        case 7143:
        case 7144:
            Merge(id == 7143);
            m_designChanged = kGridDesChanged;
            break;
        case 7168:
            SetFontSize(vb::CLng(value));
            m_designChanged = kGridDesChanged;
            break;
        case 7169:
            SetFont(value);
            m_designChanged = kGridDesChanged;
            break;
        case 7170:
        case 7171:
        case 7172:
        case 7175:
        case 7176: {
            const qint16 kind = id == 7170 ? 10 : id == 7171 ? 9 : id == 7172 ? 1 : id == 7175 ? 0 : 13;
            SetCellType(kind);
            m_designChanged = kGridDesChanged;
            break;
        }
        case 7174:
            SetCellLock();
            m_designChanged = kGridDesChanged;
            break;
        case 7180:
            SetButtonCells();
            m_designChanged = kGridDesChanged;
            break;
        case 7182:
        case 7183:
        case 7184:
            SetGridLines(qint16(id - 7181));
            m_designChanged = kGridDesChanged;
            break;
        case 7191:
            AddNewDataSet();
            m_designChanged = kGridDesChanged;
            break;
        case 7192:
            // The keywords are stored by their own window; the design stays as it is.
            OpenFormKeywords();
            break;
        default: break;
        }
    } catch (const TrappedError &error) {
        // Later single-cell commands must act on one cell again.
        fpSprCell->clearBlocks();
        PublicFunction_Bas::LogError(error, QStringLiteral("IN Cell Action "), 2, false);
    }
    return false;
}

void Frm_GridDes::AddNewDataSet()
{
    auto query = std::make_shared<RemindSub_Cls>();
    query->State_ = 5;
    m_currentSet = query;
    OpenQueryEditor(query);
}

void Frm_GridDes::OpenQueryEditor(const std::shared_ptr<RemindSub_Cls> &query)
{
    // One editor serves the whole program: made at its first use, it stays when it closes. It has no
    // owner, so that no closing designer takes it along.
    static QPointer<QWidget> editor;
    if (!editor)
        editor = WindowRegistry::Create(QStringLiteral("Frm_SqlSetup"));
    if (!editor)
        return;
    CallByName(editor, "InitPara", {QVariant::fromValue(query), QVariant::fromValue<QObject *>(this)});
    execModal(editor);
}

void Frm_GridDes::OpenFormKeywords()
{
    // The keywords are written into the form's stored row: a form never saved has none yet.
    const QString id = EditGrid ? EditGrid->ID_str() : QString();
    if (!EditGrid || EditGrid->ID_().isEmpty() || !gUIGrids || !gUIGrids->HasItemByID(id)
        || gUIGrids->Item(id) != EditGrid) {
        MessageHandler::current().showNotice(QStringLiteral("表单还没有保存，请先保存表单，再设置表单关键字。"), 2,
                                             QString(), false, QString());
        return;
    }
    auto keywords = std::make_unique<Frm_UISetKey>(this);
    keywords->setStartForm(id);
    execModalOnce(std::move(keywords));
}

void Frm_GridDes::OpenSheetFile()
{
    LoadSheetFile();
}

namespace {

// The span first..last of an area's rows (or columns) after `count` lines were inserted at `at`
// (count > 0) or deleted from `at` on (count < 0): lines at or past the insertion move on, a span
// the insertion falls inside grows; a span loses the deleted lines it held and those past them
// move back. False when every line of the span went.
bool gridDesShiftSpan(qint32 &first, qint32 &last, qint32 at, qint32 count)
{
    if (count > 0) {
        if (first >= at)
            first += count;
        if (last >= at)
            last += count;
        return true;
    }
    const qint32 gone = -count;
    const qint32 lastGone = at + gone - 1;
    first = first > lastGone ? first - gone : (first >= at ? at : first);
    last = last > lastGone ? last - gone : (last >= at ? at - 1 : last);
    return first <= last;
}

// The selection-box cell of an area follows its row (or column) as the area's own lines do; when
// that line is deleted the area has no box cell any more. A text that names no cell stays as it is.
void gridDesMoveBoxCell(UIGridArea &area, bool rows, qint32 at, qint32 count)
{
    qint32 row = 0;
    qint32 col = 0;
    if (!ParseCellRefRC(area.EditUpdateAction_, &row, &col))
        return;
    qint32 &line = rows ? row : col;
    qint32 last = line;
    if (!gridDesShiftSpan(line, last, at, count)) {
        area.EditUpdateAction_.clear();
        return;
    }
    area.EditUpdateAction_ = CellRefText(row, col);
}

// Moves the areas of the list with the inserted or deleted rows (or columns), with their
// selection-box cells, drops those whose lines all went and files the rest again under the keys
// of their new rectangles, in their order.
void gridDesMoveAreas(UIGridAreas &areas, bool rows, qint32 at, qint32 count)
{
    std::vector<std::shared_ptr<UIGridArea>> kept;
    for (const std::shared_ptr<UIGridArea> &area : areas) {
        const bool stays = rows ? gridDesShiftSpan(area->StarRow_, area->EndRow_, at, count)
                                : gridDesShiftSpan(area->StarCol_, area->EndCol_, at, count);
        gridDesMoveBoxCell(*area, rows, at, count);
        if (stays)
            kept.push_back(area);
    }
    while (areas.Count() > 0)
        areas.Remove(areas.Count());
    for (const std::shared_ptr<UIGridArea> &area : kept) {
        area->setListKeySuffix(QString());
        areas.Add(area, area->GetKey());
    }
}

} // namespace

// A row or column inserted or deleted at the active cell; the cell properties, the sections with
// their selection-box cells and the unlocked areas follow their cells.
void Frm_GridDes::InsertOrDeleteLine(qint32 id)
{
    spread::SheetModel *sheet = fpSprCell->sheet();
    const int row = fpSprCell->activeRow();
    const int col = fpSprCell->activeCol();
    switch (id) {
    case 80:
        sheet->setMaxRows(sheet->maxRows() + 1);
        sheet->insertRowsAt(row, 1);
        EditGrid->DesAddNewRow(row, 1);
        break;
    case 79:
        sheet->deleteRows(row, 1);
        sheet->setMaxRows(sheet->maxRows() - 1);
        EditGrid->DesDelRow(row, 1);
        break;
    case 93:
        sheet->setMaxCols(sheet->maxCols() + 1);
        sheet->insertColsAt(col, 1);
        EditGrid->DesAddNewCol(col, 1);
        break;
    default:
        sheet->deleteCols(col, 1);
        sheet->setMaxCols(sheet->maxCols() - 1);
        EditGrid->DesDelCol(col, 1);
        break;
    }
    const bool rows = id == 80 || id == 79;
    const qint32 count = id == 80 || id == 93 ? 1 : -1;
    gridDesMoveAreas(EditGrid->Areas(), rows, rows ? row : col, count);
    gridDesMoveAreas(EditGrid->unlockAreas(), rows, rows ? row : col, count);
    BuildSectionBranch();
    BuildCellProBranch();
    BuildUnlockBranch();
}

namespace {

// The inverse of a change text: each "old=new" as "new=old".
QString gridDesUndoChanges(const QString &changes)
{
    QStringList items;
    for (const QString &item : changes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals > 0)
            items << item.mid(equals + 1) + QLatin1Char('=') + item.left(equals);
    }
    return items.join(QLatin1Char(';'));
}

} // namespace

bool Frm_GridDes::SaveDesign()
{
    if (m_orderMoved)
        SaveDataSetOrder();
    if (!EditGrid->CheckGridDesEachOne(true)
        && PublicFunction_Bas::ShowMsg(QStringLiteral("存在设置问题，该问题可能会影响操作，是否保存？"), 68, QString()) != 6)
        return false;
    // Asked before anything is written, so that no question waits with the transaction open.
    if (EditGrid->Name_().isEmpty())
        InputEditGridName();

    // The data sets, the form's row with its layout and the cell properties land together, or none
    // of them; memory then goes back to match, so that the next save writes everything again. The
    // state is taken before the connection of the save is opened: taking it may read the form's cell
    // properties, and that read closes the program's connection when it is done.
    // A new form joins the program's form list when it is stored; the list is read first when no
    // window has needed it yet, so that the form is found there (by its keywords too) at once.
    if (!gUIGrids)
        PublicFunction_Bas::LoadUIGrids();
    UIGridSaveState before(EditGrid, gUIGrids);
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        return false;
    QString changes;
    const auto takeBack = [&] {
        before.Restore();
        if (!changes.isEmpty())
            RenameTreeKeys(gridDesUndoChanges(changes));
    };
    bool stored = false;
    try {
        ado::TransactionGuard transaction(*conn);
        if (EditGrid->SaveDBSetsConfig(changes)) {
            if (!changes.isEmpty())
                RenameTreeKeys(changes);
            if (SaveGridModel(false)) {
                if (gCurrUser)
                    gCurrUser->WriteCurrLog(QStringLiteral("保存表单设计【") + EditGrid->Name_() + QStringLiteral("】"), 1);
                transaction.commit();
                stored = true;
            }
        }
    } catch (...) {
        takeBack();
        throw;
    }
    if (!stored) {
        takeBack();
        return false;
    }
    m_designChanged = 0;
    MessageHandler::current().showNotice(QStringLiteral("表单已保存！"), 2, QString(), false, QString());
    return true;
}
