#include "ledger/windows/Frm_Setup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UnsavedChanges.h"
#include "common/FunctionKinds.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/LedgerColumnName.h"
#include "ledger/LedgerTableName.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/windows/UCont_Setup.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "widgets/FieldSheet.h"
#include "widgets/SharedPictures.h"
#include "widgets/StartPages.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>

#include <algorithm>
#include <utility>

using spread::CellType;
using spread::HAlign;
using spread::SheetModel;
using spread::SheetRange;

namespace {

// The wizard's texts, by position; the message table's list takes their place once it is loaded.
const QString kSetupBuiltInTexts =
    QStringLiteral("增加台帐,修改台帐,台帐名称|台帐栏目设定|台帐结构总览|完成,组建台帐[{1}]成功！时间({2}),"
                   "组建台帐[{1}]失败！时间({2}),取消,上一步,下一步,完成,关闭,新增加内容");
enum TextItem {
    CaptionNew = 0,
    CaptionModify = 1,
    StepLabels = 2,
    SavedLine = 3,
    FailedLine = 4,
    CancelText = 5,
    PreviousText = 6,
    NextText = 7,
    FinishText = 8,
    CloseText = 9,
};

const QString kDictionaryCaption = QStringLiteral("增加字典");
const QString kDictionaryLabels = QStringLiteral("字典名称|字典栏目设定|台帐结构总览");
const QString kDesignCancel = QStringLiteral("取消");
const QString kDesignPrevious = QStringLiteral("上一步");
const QString kDesignNext = QStringLiteral("下一步");

constexpr int kSteps = 4;
constexpr int kNameRow = 6;
constexpr int kCloneRow = 7;
constexpr int kFirstFieldRow = 5;
constexpr int kDeleteCol = 4;
constexpr qint16 kAutoNumber = -6;
constexpr qint16 kLedgerKey = 8;

constexpr std::int64_t kFrameColor = 0xEBEDED;
constexpr std::int64_t kDarkRed = 0x80;
constexpr std::int64_t kBlue = 0xFF0000;
constexpr std::int64_t kRed = 0xFF;

// Design sizes in twips.
constexpr int kWidth = 9300;
constexpr int kHeight = 6345;
constexpr int kStepBarWidth = 1635;
constexpr int kStepBarHeight = 6315;
constexpr int kPanelHeight = 495;
constexpr int kButtonHeight = 375;
constexpr int kLabelHeight = 255;

QColor windowsColor(std::int64_t value)
{
    return vb::colorFromVb(value);
}

bool isNewField(qint32 state)
{
    return state == 2 || state == 4 || state == 5;
}

// The result line in row 1 runs over as many columns as it needs to be read whole, the sheet
// growing by columns when it has too few.
void spanResultLine(SheetModel &sheet)
{
    constexpr int kFirst = 2;
    constexpr int kPadding = 12; // pixels, for the cell's margins
    const int wanted = QFontMetrics(sheet.font(kFirst, 1)).horizontalAdvance(sheet.text(kFirst, 1)) + kPadding;
    int last = kFirst;
    int width = SheetModel::pixelsFromColWidth(sheet.colWidth(kFirst));
    while (width < wanted) {
        ++last;
        if (last > sheet.maxCols())
            sheet.setMaxCols(last);
        if (sheet.colWidth(last) <= 0)
            sheet.setColWidth(last, SheetModel::colWidthFromPixels(wanted - width));
        width += SheetModel::pixelsFromColWidth(sheet.colWidth(last));
    }
    if (last > kFirst)
        sheet.addSpan(kFirst, 1, last - kFirst + 1, 1);
}

} // namespace

Frm_Setup::Frm_Setup(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_Setup"));
    setWindowTitle(QStringLiteral("操作步骤"));
    setFixedSize(tw(kWidth), tw(kHeight));

    m_texts = kSetupBuiltInTexts.split(QLatin1Char(','));

    Setup_info = nullptr;
    newStepBar();

    frm = new QGroupBox(QStringLiteral("台帐内容"), this);
    frm->setObjectName(QStringLiteral("frm_0"));
    frm->setAutoFillBackground(true);
    QPalette framePalette = frm->palette();
    framePalette.setColor(QPalette::Window, windowsColor(kFrameColor));
    frm->setPalette(framePalette);

    fpSpt_Input = new spread::SheetView(frm);
    fpSpt_Input->setObjectName(QStringLiteral("fpSpt_Input"));
    fpSpt_Input->setMouseTracking(true);
    connect(fpSpt_Input, &spread::SheetView::cellClicked, this, &Frm_Setup::fpSpt_Input_Click);
    connect(fpSpt_Input, &spread::SheetView::cellChanged, this, &Frm_Setup::fpSpt_Input_Change);
    // Rows typed in or deleted bring or take away the vertical scroll bar, and with it room.
    connect(fpSpt_Input->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (m_active && !m_showing)
            fitLastColumn(m_step);
    });
    connect(fpSpt_Input, &spread::SheetView::mouseMoved, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint &pos) { fpSpt_Input_MouseMove(pos); });

    lab_result = new QLabel(QStringLiteral("最后一次更新: 未知"), frm);
    lab_result->setObjectName(QStringLiteral("lab_result"));

    Pic_Opt = new QWidget(this);
    Pic_Opt->setObjectName(QStringLiteral("Pic_Opt"));
    const auto button = [this](QvButton *&target, const char *name) {
        target = new QvButton(Pic_Opt);
        target->setObjectName(QLatin1String(name));
    };
    button(QvBut_cancel, "QvBut_cancel");
    button(QvBut_Pro, "QvBut_Pro");
    button(QvBut_next, "QvBut_next");
    connect(QvBut_cancel, &QvButton::Click, this, &QDialog::reject);
    connect(QvBut_Pro, &QvButton::Click, this, &Frm_Setup::QvBut_Pro_Click);
    connect(QvBut_next, &QvButton::Click, this, &Frm_Setup::QvBut_next_Click);

    prepareGrid();
    layoutControls();
}

Frm_Setup::~Frm_Setup() = default;

void Frm_Setup::newStepBar()
{
    delete Setup_info;
    Setup_info = new UCont_Setup(this);
    Setup_info->setObjectName(QStringLiteral("Setup_info"));
    Setup_info->setGeometry(0, 0, tw(kStepBarWidth), tw(kStepBarHeight));
    Setup_info->show();
}

void Frm_Setup::prepareGrid()
{
    SheetModel &sheet = *fpSpt_Input->sheet();
    sheet.clear(SheetRange(-1, -1));
    sheet.setMaxCols(4);
    sheet.setMaxRows(10);
    sheet.setCellType(SheetRange(-1, -1), CellType::StaticText);
    // Captions and headings run on over the empty cells beside them, as narrow as the columns of
    // the overview are.
    sheet.setOverflow(true);
}

QString Frm_Setup::text(int item) const
{
    return m_texts.value(item);
}

void Frm_Setup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_active)
        activate();
}

void Frm_Setup::activate()
{
    m_active = true;
    // The step bar builds its labels once: an earlier opening's are made anew, as its mode may differ.
    if (Setup_info->Lab_Exp.size() > 1) {
        newStepBar();
        layoutControls();
    }
    const auto designCaption = [](QvButton *button, const QString &caption) {
        button->setCaption(caption);
        button->setEnabled(true);
    };
    designCaption(QvBut_cancel, kDesignCancel);
    designCaption(QvBut_Pro, kDesignPrevious);
    designCaption(QvBut_next, kDesignNext);

    QString labels = text(StepLabels);
    switch (m_mode) {
    case 1:
        setWindowTitle(text(CaptionNew));
        break;
    case 2:
        setWindowTitle(text(CaptionModify));
        break;
    case 3:
        setWindowTitle(kDictionaryCaption);
        labels = kDictionaryLabels + QLatin1Char('|') + labels.section(QLatin1Char('|'), 3);
        break;
    default:
        break;
    }
    showStep(1);
    Setup_info->SetSetupCount(kSteps, labels);
}

void Frm_Setup::done(int result)
{
    // What the designer typed is not dropped unasked: 是 goes on through the steps to the save.
    if (isVisible() && !UnsavedChanges::settle(m_edited, [this] { return finishFromHere(); }))
        return;
    // Leaving saves nothing more: the ledger being built goes with the window.
    m_edited = false;
    m_table.reset();
    m_runCount = 0;
    m_cloneOffered = false;
    m_step = 0;
    m_active = false;
    prepareGrid();
    QDialog::done(result);
}

double Frm_Setup::widthUnit() const
{
    return twipsOf(fpSpt_Input->width()) / 121.0;
}

std::shared_ptr<TTable_Cls> Frm_Setup::listedTable() const
{
    bool dropping = false;
    for (const auto &field : m_table->Fields_())
        dropping = dropping || field->Field_State() == 7;
    if (!dropping)
        return m_table;
    auto listed = std::make_shared<TTable_Cls>();
    listed->TableName_str = m_table->TableName_str;
    listed->setTableCaption(m_table->TableCaption());
    for (const auto &field : m_table->Fields_()) {
        if (field->Field_State() != 7)
            listed->Fields_().AddField(field);
    }
    return listed;
}

bool Frm_Setup::showStep(qint16 n)
{
    ++m_runCount;
    // While a step is laid out, the scroll bars it brings wait for its end.
    const QScopedValueRollback<bool> showing(m_showing, true);
    // Each step is seen from the grid's top left corner.
    const auto fromTopLeft = [this] {
        fpSpt_Input->setFirstVisibleRow(1);
        fpSpt_Input->setFirstVisibleCol(1);
    };
    // What is being typed belongs to the step shown: it lands in its cell before the grid is read
    // and cleared, and never in the cell that takes its place.
    fpSpt_Input->setEditMode(false);
    if (!m_table)
        m_table = std::make_shared<TTable_Cls>();
    switch (n) {
    case 1:
        showNameStep();
        break;
    case 2:
        if (m_step == 1 && !takeName())
            return false;
        showColumnsStep();
        break;
    case 3: {
        if (m_step == 2 && (m_mode == 1 || m_mode == 2)) {
            const QList<ColumnRow> rows = columnRows();
            // The record window finds a column by its caption: two of one caption are refused
            // before the wizard table takes them, while the designer can still mend them.
            if (const QString repeated = repeatedCaption(rows); !repeated.isEmpty()) {
                PublicFunction_Bas::ShowMsg(RepeatedColumnCaptionMessage(repeated), 48);
                return false;
            }
            readColumns(rows);
        }
        SheetModel &sheet = *fpSpt_Input->sheet();
        sheet.clear(SheetRange(-1, -1));
        const std::shared_ptr<TTable_Cls> listed = listedTable();
        PublicFunction_Bas::ShowTableFieldsOnSheet(*fpSpt_Input, *listed, 1, 2, 1);
        fitOverview(2, 1, listed->Fields_().Count());
        break;
    }
    case 4:
        if (!saveAndShowResult()) {
            fromTopLeft();
            return false; // the overview stays the current step, so that the save can be repeated
        }
        break;
    default:
        return false;
    }
    m_step = n;
    fromTopLeft();
    fitLastColumn(n); // with the scroll bar that the step's rows call for
    return true;
}

void Frm_Setup::showNameStep()
{
    SheetModel &sheet = *fpSpt_Input->sheet();
    sheet.clear(SheetRange(-1, -1));
    sheet.setMaxCols(3);
    const double w = widthUnit();
    sheet.setColWidth(1, 0.2 * w);
    sheet.setColWidth(2, 0.7 * w);
    sheet.setColWidth(3, 0.1 * w);

    if (m_mode == 1) {
        PublicFunction_Bas::ShowTableFieldsOnSheet(*fpSpt_Input, *m_table, 2, kNameRow, 1);
        m_cloneOffered = m_runCount == 1;
        if (m_cloneOffered) {
            // Only the first display offers a ledger to start from.
            const QColor darkRed = windowsColor(kDarkRed);
            sheet.setForeColor(SheetRange(-1, kCloneRow), darkRed);
            sheet.setText(1, kCloneRow, QStringLiteral("克隆"));
            sheet.setHAlign(1, kCloneRow, HAlign::Right);
            const SheetRange clone(2, kCloneRow);
            sheet.setCellType(clone, CellType::ComboBox);
            const QString captions = PublicFunction_Bas::GetTableCaptionList();
            sheet.setComboList(clone, captions.isEmpty() ? QStringList() : captions.split(QLatin1Char(',')));
            sheet.setText(clone, m_table->TableCaption());
            sheet.setBorder(clone, spread::BorderBottom, spread::BorderStyle::Solid, darkRed);
        }
    } else if (m_mode == 2) {
        PublicFunction_Bas::ShowTableFieldsOnSheet(*fpSpt_Input, *m_table, 4, kNameRow, 1);
        const QString key = DataKeySU.toString();
        if (!key.isEmpty() && PublicFunction_Bas::GetFunType(key) == kLedgerKey && gDBBase && gDBBase->UserTable) {
            // A key whose ledger is gone preselects nothing.
            if (const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(key))
                sheet.setText(2, kNameRow, ledger->TableCaption());
        }
    }
}

bool Frm_Setup::takeName()
{
    if (m_mode != 1 && m_mode != 2)
        return true;
    const SheetModel &sheet = *fpSpt_Input->sheet();
    const QString name = sheet.text(2, kNameRow).trimmed();
    // The clone row is read only by the first Next after it was shown, or by the one after a
    // refused caption, which the designer mends with the clone row still before him.
    const bool cloneOffered = std::exchange(m_cloneOffered, false);
    if (name.isEmpty()) {
        MessageHandler::current().showTip(
            m_mode == 1 ? QStringLiteral("必须输入台帐名称 。") : QStringLiteral("必须选择台帐名称 。"), 2, QString());
        return false;
    }
    const std::shared_ptr<TTables_cls> catalogue = gDBBase ? gDBBase->UserTable : nullptr;
    if (m_mode == 1) {
        // Two ledgers of one caption could not be told apart in the menus and lists.
        if (LedgerCaptionTaken(name)) {
            m_cloneOffered = cloneOffered;
            PublicFunction_Bas::ShowMsg(LedgerCaptionTakenMessage(name), 48);
            return false;
        }
        m_table->setTableCaption(name);
        m_table->TableState_ = 2;
        m_table->TableType_int = 2;
        const QString cloneCaption = cloneOffered ? sheet.text(2, kCloneRow).trimmed() : QString();
        if (!cloneCaption.isEmpty() && catalogue) {
            if (const std::shared_ptr<TTable_Cls> source = catalogue->GetTableByView(cloneCaption)) {
                // Copies: the columns step lists them, and nothing done here can reach the other ledger.
                auto fields = std::make_shared<TFields>();
                for (const auto &field : source->Fields_())
                    fields->AddItem(*field, QString(), QString());
                m_table->setFields_(fields);
            }
        }
    } else if (m_table->Fields_().Count() == 0 && catalogue) {
        if (std::shared_ptr<TTable_Cls> copy = catalogue->CloneTableByView(name))
            m_table = copy;
    }
    return true;
}

void Frm_Setup::showColumnsStep()
{
    SheetModel &sheet = *fpSpt_Input->sheet();
    sheet.clear(SheetRange(-1, -1));
    sheet.setMaxCols(4);
    const double w = widthUnit();
    sheet.setColWidth(1, 0.3 * w);
    sheet.setColWidth(2, 0.3 * w);
    sheet.setColWidth(3, 0.2 * w);
    PublicFunction_Bas::ShowTableFieldsOnSheet(*fpSpt_Input, *listedTable(), 3, 2, 1);
}

QList<Frm_Setup::ColumnRow> Frm_Setup::columnRows() const
{
    const SheetModel &sheet = *fpSpt_Input->sheet();
    QList<ColumnRow> rows;
    for (int row = kFirstFieldRow; row <= sheet.maxRows(); ++row) {
        ColumnRow column;
        column.caption = sheet.text(1, row).trimmed();
        const QString tag = m_mode == 2 ? sheet.tag(1, row) : QString();
        if (!tag.isEmpty() && m_table->HasFields(tag))
            column.field = m_table->Fields_().Item(tag);
        if (column.caption.isEmpty()) {
            if (m_mode == 1)
                break; // a new ledger's list ends at its first empty row
            // An emptied caption leaves its column alone; the rows below are still read.
            if (column.field)
                rows << column;
            continue;
        }
        column.type = qint16(gDBEdit->toSysType(sheet.text(2, row), 0));
        column.mustInput = sheet.value(3, row).toInt() != 0;
        rows << column;
    }
    return rows;
}

QString Frm_Setup::repeatedCaption(const QList<ColumnRow> &rows)
{
    QStringList captions;
    for (const ColumnRow &row : rows)
        captions << (row.caption.isEmpty() ? row.field->cViewName_str() : row.caption);
    return RepeatedCaption(captions);
}

void Frm_Setup::readColumns(const QList<ColumnRow> &rows)
{
    TTable_Cls &table = *m_table;
    if (m_mode == 1)
        table.setFields_(std::make_shared<TFields>());
    const auto addField = [&table](const QString &caption, qint16 type, bool mustInput) {
        table.Fields_().Add(LedgerColumnName(caption, table), caption, type, 0, false, QString(), false, false,
                            false, mustInput, QString(), 2, QString(), QString());
        return table.Fields_().Item(table.Fields_().Count())->Name_Str();
    };

    QSet<QString> kept; // upper-case names of the fields the grid still lists
    for (const ColumnRow &row : rows) {
        if (!row.field) {
            kept.insert(addField(row.caption, row.type, row.mustInput).toUpper());
            continue;
        }
        const std::shared_ptr<TField> &field = row.field;
        kept.insert(field->Name_Str().toUpper());
        if (row.caption.isEmpty())
            continue;
        const bool described = field->cViewName_str() != row.caption || field->cMustInput_bol() != row.mustInput;
        const bool retyped = field->Type_int() != row.type;
        field->setcViewName_str(row.caption);
        field->setType_int(row.type);
        field->setcMustInput_bol(row.mustInput);
        if (isNewField(field->Field_State()))
            continue; // a column still to be added is added as it now reads
        // 12 catalogue row only, 6 the column too, 18 both; a field in 18 keeps its alteration.
        if (described && field->Field_State() != 18)
            field->setField_State(12);
        if (retyped)
            field->setField_State(6);
    }
    if (m_mode != 2)
        return;
    // Fields the grid no longer lists leave the design: a new one simply goes, a stored one is
    // dropped at saving.
    for (qint32 i = table.Fields_().Count(); i >= 1; --i) {
        const std::shared_ptr<TField> field = table.Fields_().Item(i);
        if (kept.contains(field->Name_Str().toUpper()))
            continue;
        if (isNewField(field->Field_State()))
            table.Fields_().Remove(i);
        else
            field->setField_State(7);
    }
}

bool Frm_Setup::finishFromHere()
{
    while (m_step < kSteps) {
        const qint16 before = m_step;
        QvBut_next_Click();
        if (m_step == before)
            return false;
    }
    return true;
}

bool Frm_Setup::saveAndShowResult()
{
    TTable_Cls &table = *m_table;
    bool saved = false;
    if (!table.TableName_str.isEmpty() && table.Fields_().Count() > 0) {
        // What the engines would refuse is told in the program's own words, before they are asked.
        const QString problem = LedgerDesignProblem(table);
        if (!problem.isEmpty())
            PublicFunction_Bas::ShowMsg(problem, 48);
        else
            saved = table.SaveFieldsToDB();
        if (saved) {
            m_edited = false;
            try {
                // The default view and the catalogue's own copy follow; their failures do not undo
                // the save.
                table.WriteDefuleSQLToDB(QString());
                if (gDBBase && gDBBase->UserTable)
                    gDBBase->UserTable->RefrechByName(table.TableName_str);
            } catch (const TrappedError &error) {
                PublicFunction_Bas::LogError(error, QStringLiteral("台帐设置步骤出错，"), 2, true);
            }
        }
    }

    SheetModel &sheet = *fpSpt_Input->sheet();
    sheet.clear(SheetRange(-1, -1));
    sheet.setColWidth(1, 2);
    sheet.setCellType(1, 1, CellType::Picture);
    sheet.setPicture(SheetRange(1, 1), saved ? gPicInfo() : gPicError());
    sheet.setPictureFlags(SheetRange(1, 1), spread::PictureCenter);
    const QString now = vb::CStr(QDateTime::currentDateTime());
    sheet.setText(2, 1,
                  PublicFunction_Bas::FormatPlaceholdersFlat(text(saved ? SavedLine : FailedLine),
                                                             {table.TableCaption(), now}));
    sheet.setForeColor(2, 1, windowsColor(saved ? kBlue : kRed));

    if (saved && m_mode == 1 && gDBBase && gDBBase->UserTable) {
        try {
            // The catalogue files the ledger as its stored rows describe it, as the next start
            // reads it, not the wizard's working copy.
            auto stored = std::make_shared<TTable_Cls>();
            stored->TableName_str = m_table->TableName_str;
            stored->setTableCaption(m_table->TableCaption());
            stored->TableType_int = m_table->TableType_int;
            if (!stored->RefreshBySysTable() || stored->Fields_().Count() == 0)
                stored = m_table;
            gDBBase->UserTable->AddItem(stored);
            JoinLedgerToStartPage(stored);
        } catch (const TrappedError &error) {
            PublicFunction_Bas::LogError(error, QStringLiteral("台帐设置步骤出错，"), 2, true);
        }
    }
    if (!saved)
        setPhase(5);
    const std::shared_ptr<TTable_Cls> listed = listedTable();
    PublicFunction_Bas::ShowTableFieldsOnSheet(*fpSpt_Input, *listed, 1, 3, 2);
    fitOverview(3, 2, listed->Fields_().Count());
    spanResultLine(sheet);
    return saved;
}

void Frm_Setup::setPhase(int phase)
{
    const auto set = [](QvButton *button, const QString &caption, bool enabled) {
        button->setCaption(caption);
        button->setEnabled(enabled);
    };
    switch (phase) {
    case 2:
        set(QvBut_cancel, text(CancelText), true);
        set(QvBut_Pro, text(PreviousText), false);
        set(QvBut_next, kDesignNext, true);
        break;
    case 3:
        set(QvBut_cancel, text(CancelText), true);
        set(QvBut_Pro, text(PreviousText), true);
        set(QvBut_next, text(NextText), true);
        break;
    case 4:
        set(QvBut_cancel, text(CloseText), true);
        set(QvBut_Pro, text(PreviousText), false);
        set(QvBut_next, text(FinishText), false);
        break;
    case 5:
        set(QvBut_cancel, text(CancelText), true);
        set(QvBut_Pro, text(PreviousText), true);
        set(QvBut_next, text(FinishText), true);
        break;
    default:
        break;
    }
}

void Frm_Setup::QvBut_next_Click()
{
    if (!showStep(qint16(m_step + 1)))
        return;
    Setup_info->setCurrSetp(m_step);
    const qint16 count = Setup_info->SetupCount;
    setPhase(m_step == count - 1 ? 5 : m_step == count ? 4 : 3);
}

void Frm_Setup::QvBut_Pro_Click()
{
    if (!showStep(qint16(m_step - 1)))
        return;
    Setup_info->setCurrSetp(m_step);
    setPhase(Setup_info->CurrSetp() == 1 ? 2 : 3);
}

void Frm_Setup::fpSpt_Input_Click(int col, int row)
{
    try {
        SheetModel &sheet = *fpSpt_Input->sheet();
        if (m_step == 2 && col == 1 && row == sheet.lastDataRow() + 1 && row > 1
            && !sheet.text(1, row - 1).trimmed().isEmpty())
            newFieldRow(row);
        if (col != kDeleteCol) {
            fpSpt_Input->setActiveCell(col, row);
            fpSpt_Input->setEditMode(true);
            return;
        }
        if (Setup_info->CurrSetp() != 2)
            return;
        const bool deleteIcon = sheet.cellType(col, row) == CellType::Picture
                                && sheet.picture(col, row).cacheKey() == gPicDelete().cacheKey();
        // The key row's type is static text: it cannot be deleted.
        if (!deleteIcon || sheet.cellType(2, row) == CellType::StaticText)
            return;
        if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否删除该栏目？"), 68) == MessageHandler::IdYes) {
            sheet.deleteRows(row, 1);
            m_edited = true;
        }
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("台帐设置步骤出错，"), 2);
    }
}

void Frm_Setup::fpSpt_Input_Change(int col, int row)
{
    m_edited = true;
    const SheetModel &sheet = *fpSpt_Input->sheet();
    if (m_step == 1) {
        if (!sheet.text(2, kNameRow).trimmed().isEmpty())
            QvBut_next->setEnabled(true);
    } else if (m_step == 2) {
        if (sheet.cellType(col, row) == CellType::Edit && !sheet.text(1, row).trimmed().isEmpty())
            newFieldRow(row + 1);
    }
}

void Frm_Setup::fpSpt_Input_MouseMove(const QPoint &pos)
{
    if (Setup_info->CurrSetp() != 2)
        return;
    const SheetModel &sheet = *fpSpt_Input->sheet();
    const spread::SheetPos cell = fpSpt_Input->cellAt(pos);
    int style = m_cursorStyle;
    if (sheet.cellType(cell.col, cell.row) != CellType::Picture)
        style = 1;
    else if (sheet.picture(cell.col, cell.row).cacheKey() == gPicDelete().cacheKey())
        style = 2;
    if (style == m_cursorStyle)
        return;
    m_cursorStyle = style;
    if (style == 2)
        fpSpt_Input->viewport()->setCursor(Qt::ArrowCursor);
    else
        fpSpt_Input->viewport()->unsetCursor();
}

void Frm_Setup::newFieldRow(int row)
{
    SheetModel &sheet = *fpSpt_Input->sheet();
    const QString tag = sheet.tag(1, row);
    PublicFunction_Bas::PrepareFieldRow(row, *fpSpt_Input);
    sheet.setTag(1, row, tag);
    if (gConst && sheet.text(2, row) == gConst->GetDBtype_View(kAutoNumber))
        sheet.setCellType(2, row, CellType::StaticText);
}

int Frm_Setup::gridRoom() const
{
    const spread::SheetView &grid = *fpSpt_Input;
    const SheetModel &sheet = *grid.sheet();
    // The headers' sizes as the view gives them at its next layout, which may not have run yet.
    const auto extent = [](const QHeaderView *header, bool across) {
        if (header->isHidden())
            return 0;
        const int hint = across ? header->sizeHint().width() : header->sizeHint().height();
        return across ? std::clamp(hint, header->minimumWidth(), header->maximumWidth())
                      : std::clamp(hint, header->minimumHeight(), header->maximumHeight());
    };
    const int frame = 2 * grid.frameWidth();
    int room = grid.width() - frame - extent(grid.verticalHeader(), true);
    int rows = extent(grid.horizontalHeader(), false);
    for (int row = 1; row <= sheet.maxRows() && rows <= grid.height() - frame; ++row) {
        if (!sheet.isRowHidden(row))
            rows += SheetModel::pixelsFromRowHeight(sheet.rowHeight(row));
    }
    if (rows > grid.height() - frame && grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= grid.verticalScrollBar()->sizeHint().width();
    return std::max(room, 0);
}

void Frm_Setup::fitLastColumn(int step)
{
    SheetModel &sheet = *fpSpt_Input->sheet();
    // The name step's empty last column at its designed width, the delete icons' column at the
    // grid's own width, each as far as the room the columns before it leave allows.
    int col = 0;
    double width = 0;
    if (step == 1) {
        col = 3;
        width = 0.1 * widthUnit();
    } else if (step == 2) {
        col = kDeleteCol;
        width = sheet.settings().defaultColWidth;
    } else {
        return;
    }
    int used = 0;
    for (int c = 1; c < col; ++c) {
        if (!sheet.isColHidden(c))
            used += SheetModel::pixelsFromColWidth(sheet.colWidth(c));
    }
    const int room = std::max(gridRoom() - used, 0);
    if (SheetModel::pixelsFromColWidth(width) > room)
        width = SheetModel::colWidthFromPixels(room);
    if (sheet.colWidth(col) != width)
        sheet.setColWidth(col, width);
}

void Frm_Setup::fitOverview(int top, int left, int fields)
{
    SheetModel &sheet = *fpSpt_Input->sheet();
    constexpr int kPadding = 12; // pixels: the cell's margins and some air
    // The overview's columns: one per field, and the ledger's caption beside its label even
    // without fields.
    const int count = std::max(fields, 2);
    const int last = left + count - 1;
    QList<int> needs;
    int needed = 0;
    for (int col = left; col <= last; ++col) {
        int need = 0;
        // Row `top` of the first column holds the label, right-aligned; the caption beside it and
        // the heading under it run on over the empty cells to their right.
        for (int row = col == left ? top : top + 2; row <= top + 4; ++row) {
            if (row == top + 1)
                continue;
            const QString text = sheet.text(col, row);
            if (!text.isEmpty())
                need = std::max(need, QFontMetrics(sheet.font(col, row)).horizontalAdvance(text) + kPadding);
        }
        needs << need;
        needed += need;
    }
    int room = gridRoom();
    for (int col = 1; col < left; ++col) {
        if (!sheet.isColHidden(col))
            room -= SheetModel::pixelsFromColWidth(sheet.colWidth(col));
    }
    room = std::max(room, 0);

    // Columns of one width when every text fits in it, no wider than the columns step's caption
    // column; else each as wide as its texts with the room left shared out; when even that is more
    // than the grid shows, as wide as their texts, and the grid scrolls.
    const int even = std::min(room / count, int(0.3 * fpSpt_Input->width()));
    QList<int> widths;
    if (*std::max_element(needs.cbegin(), needs.cend()) <= even) {
        widths = QList<int>(count, even);
    } else {
        const int spare = std::max(room - needed, 0) / count;
        for (int need : std::as_const(needs))
            widths << need + spare;
    }
    int used = 0;
    for (int i = 0; i < count; ++i) {
        sheet.setColWidth(left + i, SheetModel::colWidthFromPixels(widths.at(i)));
        used += widths.at(i);
    }
    // The empty columns after the overview share what is left of the grid's width.
    const int after = sheet.maxCols() - last;
    if (after > 0) {
        const int share = std::max(room - used, 0) / after;
        for (int col = last + 1; col <= sheet.maxCols(); ++col)
            sheet.setColWidth(col, SheetModel::colWidthFromPixels(share));
    }
}

void Frm_Setup::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void Frm_Setup::layoutControls()
{
    // All in twips, as designed.
    const int width = twipsOf(this->width());
    const int height = twipsOf(this->height());
    const int barWidth = twipsOf(Setup_info->width());
    Setup_info->move(0, 0);

    const int frameLeft = barWidth + 10;
    const int frameTop = 10;
    const int frameWidth = width - frameLeft - 100;
    const int frameHeight = height - frameTop - kPanelHeight - 400;
    frm->setGeometry(tw(frameLeft), tw(frameTop), tw(frameWidth), tw(frameHeight));

    const int gridWidth = frameWidth - 100;
    const int gridHeight = frameHeight - 250 - kLabelHeight - 100;
    fpSpt_Input->setGeometry(tw(50), tw(250), tw(gridWidth), tw(gridHeight));
    lab_result->setGeometry(tw(50), tw(250 + gridHeight + 10), tw(gridWidth - 50), tw(kLabelHeight));

    const int panelWidth = frameWidth;
    Pic_Opt->setGeometry(tw(barWidth + 50), tw(height - kPanelHeight - 350), tw(panelWidth), tw(kPanelHeight));
    const int a = panelWidth / 3 - 100;
    const int buttonTop = (kPanelHeight - kButtonHeight) / 2;
    int left = panelWidth - 50 - a;
    for (QvButton *button : {QvBut_next, QvBut_Pro, QvBut_cancel}) {
        button->setGeometry(tw(left), tw(buttonTop), tw(a), tw(kButtonHeight));
        left -= a + 50;
    }
}
