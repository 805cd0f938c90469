/*
 * Shows and edits how one column is entered, with one tab per group of settings.
 * LoadInputBySheetCell hands over the shared property object and must come before the window is
 * shown, because loading and applying do nothing without it. A tab is filled from that object on
 * the first showing and whenever it is selected; controls then mark their tab on a change. The
 * apply copies marked tabs into the object and has it stored, while the fixed list can also be
 * saved at once by its own button. A fingerprint of everything shown, taken after loading and
 * applying, decides whether closing has to ask first.
 */
#include "records/inputs/Frm_InputConfig.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "widgets/TwipsPlacement.h"
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "records/dialogs/Frm_SelectField.h"
#include "records/inputs/FixedContent.h"
#include "records/inputs/InputPanels.h"
#include "script/Command_Cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/UC_EditOrder.h"
#include "widgets/InputFingerprint.h"
#include "widgets/MacroCombo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>

#include <exception>

namespace {

using ConfigCheckState = QvFormControl::State;

// The tag value that marks a tab as changed (the edit state of a changed object).
constexpr int inputConfigChanged = 6;

// Position and width are in twips like the other layout numbers here; the height is fixed at 360
// so that buttons match.
QvButton *inputConfigButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    return twipsplace::button(parent, name, caption, QRect(left, top, width, 360));
}

// The index goes into the object name, so index 3 gives "QvChk_Option_3"; it should equal the slot
// in the QvChk_Option array that receives the result.
QvCheck *inputConfigCheck(QWidget *parent, int index, const QString &caption, int left, int top)
{
    auto *check = new QvCheck(parent);
    twipsplace::placed(check, QStringLiteral("QvChk_Option_%1").arg(index).toLatin1().constData(), left, top, 2400,
                      300);
    check->setCaption(caption);
    return check;
}

// Builds a caption and a read-only box as a pair. The caption starts 30 lower but is 30 shorter,
// so with top 200 both end at 530 (230 + 300 and 200 + 330).
QLineEdit *inputConfigInfo(QWidget *parent, const char *name, const QString &label, int top)
{
    twipsplace::placed(new QLabel(label, parent), (QByteArray("Lbl_") + name).constData(), 200, top + 30, 1100, 300);
    auto *box = twipsplace::placed(new QLineEdit(parent), name, 1300, top, 5000, 330);
    box->setReadOnly(true);
    return box;
}

void inputConfigTick(QvCheck *check, bool on)
{
    check->setValue(on ? ConfigCheckState::Checked : ConfigCheckState::Unchecked);
}

// A state other than Checked counts as off, so the result can go straight into a bool property.
bool inputConfigTicked(const QvCheck *check)
{
    return check->Value() == ConfigCheckState::Checked;
}

// Turns Qt's pixel sizes into twips at 15 per pixel, so that layout sums use the same unit as the
// constructor; 600 pixels give 9000. tw() goes the other way.
int inputConfigTwips(int pixels)
{
    return pixels * 15;
}

void inputConfigReport(const TrappedError &error, const char *position)
{
    PublicFunction_Bas::LogError(error, QLatin1String(position), 2);
}

} // namespace

// Builds all controls first, then connects signals, and sizes the window last. The handlers use
// the member pointers without null checks, so a new control must exist before a signal that
// reaches it is connected.
Frm_InputConfig::Frm_InputConfig(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_InputConfig"));
    setWindowTitle(QStringLiteral("栏目录入设置"));
    // Closing only hides the window; the object lives on until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    QStyle *style = QApplication::style();
    // One icon per tab in tab order; the loop below reads entries 0 to 3, so the list must not get
    // shorter than the number of pages.
    ImageList1 = {style->standardIcon(QStyle::SP_FileDialogDetailedView), style->standardIcon(QStyle::SP_FileDialogListView),
                  style->standardIcon(QStyle::SP_BrowserReload), style->standardIcon(QStyle::SP_FileDialogInfoView)};

    Tab_InputConfig = twipsplace::placed(new QTabWidget(this), "Tab_InputConfig", 0, 0, 8880, 6600);
    QWidget *pages[4];
    const char *pageNames[4] = {"Tab_Property", "Tab_Source", "Tab_Event", "Tab_Formula"};
    const QString captions[4] = {QStringLiteral("栏目属性"), QStringLiteral("选择数据"), QStringLiteral("编辑后事件"),
                                 QStringLiteral("计算")};
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(Tab_InputConfig);
        pages[i]->setObjectName(QLatin1String(pageNames[i]));
        Tab_InputConfig->addTab(pages[i], ImageList1.at(i), captions[i]);
    }

    // Tab 0: facts about the bound field, the flags and the automatic filling.
    Txt_MC = inputConfigInfo(pages[0], "Txt_MC", QStringLiteral("名称："), 200);
    Txt_Type = inputConfigInfo(pages[0], "Txt_Type", QStringLiteral("类型："), 600);
    Txt_Pos = inputConfigInfo(pages[0], "Txt_Pos", QStringLiteral("台帐位置："), 1000);
    Txt_Time = inputConfigInfo(pages[0], "Txt_Time", QStringLiteral("底层编码："), 1400);
    Txt_In = inputConfigInfo(pages[0], "Txt_In", QStringLiteral("包含："), 1800);
    Fr0 = twipsplace::placed(new QGroupBox(QStringLiteral("属性"), pages[0]), "Fr0", 200, 2300, 8000, 800);
    QvChk_Option[0] = inputConfigCheck(Fr0, 0, QStringLiteral("禁止输入"), 200, 320);
    QvChk_Option[1] = inputConfigCheck(Fr0, 1, QStringLiteral("允许选择"), 2800, 320);
    QvChk_Option[2] = inputConfigCheck(Fr0, 2, QStringLiteral("必须录入"), 5400, 320);
    Fr1 = twipsplace::placed(new QGroupBox(QStringLiteral("自动填充"), pages[0]), "Fr1", 200, 3250, 8000, 1300);
    twipsplace::placed(new QLabel(QStringLiteral("默认："), Fr1), "Lbl_Def", 200, 330, 1000, 300);
    ImgCmb_Def = twipsplace::placed(new QComboBox(Fr1), "ImgCmb_Def", 1300, 300, 3000, 330);
    ImgCmb_Def->setEditable(true);
    twipsplace::placed(new QLabel(QStringLiteral("使用规则："), Fr1), "Lbl_gz", 200, 780, 1100, 300);
    Txt_gz = twipsplace::placed(new QLineEdit(Fr1), "Txt_gz", 1300, 750, 6000, 330);

    // Tab 1: the drop-down source, a query or a fixed list.
    Frame1 = twipsplace::placed(new QGroupBox(pages[1]), "Frame1", 100, 100, 8600, 2700);
    QvOpti_Sel[0] = twipsplace::placed(new QvOption(Frame1), "QvOpti_Sel_0", 120, 0, 3000, 300);
    QvOpti_Sel[0]->setCaption(QStringLiteral("查询某台帐中的数据"));
    QvBut_SQL = inputConfigButton(Frame1, "QvBut_SQL", QStringLiteral("设置查询台帐"), 6600, 0, 1800);
    fpSprd_Select = twipsplace::placed(new spread::SheetView(Frame1), "fpSprd_Select", 50, 400, 8500, 2250);
    Frame2 = twipsplace::placed(new QGroupBox(pages[1]), "Frame2", 100, 2900, 8600, 2200);
    QvOpti_Sel[1] = twipsplace::placed(new QvOption(Frame2), "QvOpti_Sel_1", 120, 0, 3000, 300);
    QvOpti_Sel[1]->setCaption(QStringLiteral("通过固定的列表值填充"));
    QvBut_Set = inputConfigButton(Frame2, "QvBut_Set", QStringLiteral("保存列表"), 6600, 0, 1800);
    fpSpd_Data = twipsplace::placed(new spread::SheetView(Frame2), "fpSpd_Data", 50, 400, 8500, 1750);
    QvChk_Option[3] = inputConfigCheck(pages[1], 3, QStringLiteral("不根据输入过滤提示"), 200, 5200);
    QvChk_Option[3]->resize(tw(3000), tw(300));
    InputPanels::PrepareListSheet(*fpSpd_Data, 3);
    InputPanels::PrepareListSheet(*fpSprd_Select, 5);

    // Tab 2: the after-change command.
    QvChk_Option[5] = inputConfigCheck(pages[2], 5, QStringLiteral("启用修改后命令"), 200, 100);
    Fr3 = twipsplace::placed(new QGroupBox(QStringLiteral("修改后执行"), pages[2]), "Fr3", 100, 450, 8600, 5300);
    UC_EtOd = twipsplace::placed(new UC_EditOrder(Fr3), "UC_EtOd", 60, 240, 8500, 5000);

    // Tab 3: kept for formulas; switched off.
    Fr4 = twipsplace::placed(new QGroupBox(QStringLiteral("计算公式"), pages[3]), "Fr4", 100, 100, 8600, 2500);
    Fr5 = twipsplace::placed(new QGroupBox(QStringLiteral("表格公式"), pages[3]), "Fr5", 100, 2700, 8600, 2500);
    // The page still has to be added, because the TabIndex values are used directly as page
    // positions.
    Tab_InputConfig->setTabEnabled(TabFormula, false);

    // The tree is a child of the dialog and not of a page; LoadTab hands it to the script editor
    // together with a position summed up from the dialog's corner.
    TrV = twipsplace::placed(new QTreeWidget(this), "TrV", 0, 0, 3000, 3600);
    TrV->setHeaderHidden(true);
    TrV->hide();
    QvBut_Find = inputConfigButton(this, "QvBut_Find", QStringLiteral(" 应 用"), 6100, 6800, 1300);
    QvBut_cancel = inputConfigButton(this, "QvBut_cancel", QStringLiteral(" 关 闭"), 4000, 6800, 1300);

    connect(QvBut_Find, &QvButton::Click, this, &Frm_InputConfig::QvBut_Find_Click);
    connect(QvBut_cancel, &QvButton::Click, this, &Frm_InputConfig::QvBut_cancel_Click);
    connect(QvBut_SQL, &QvButton::Click, this, &Frm_InputConfig::QvBut_SQL_Click);
    connect(QvBut_Set, &QvButton::Click, this, &Frm_InputConfig::QvBut_Set_Click);
    // The index is captured by value, since the loop variable is gone by the time a click arrives.
    for (int i = 0; i < 2; ++i)
        connect(QvOpti_Sel[i], &QvOption::Click, this, [this, i] { QvOpti_Sel_Click(i); });
    for (int i : {0, 1, 2})
        connect(QvChk_Option[i], &QvCheck::Click, this, [this] { Mark(TabProperty); });
    connect(QvChk_Option[3], &QvCheck::Click, this, [this] { Mark(TabSource); });
    connect(QvChk_Option[5], &QvCheck::Click, this, [this] { Mark(TabEvent); });
    // Typing and picking from the list are separate signals of an editable combo box, so both are
    // connected to the mark.
    connect(ImgCmb_Def, &QComboBox::editTextChanged, this, [this] { Mark(TabProperty); });
    connect(ImgCmb_Def, &QComboBox::currentIndexChanged, this, [this] { Mark(TabProperty); });
    connect(Txt_gz, &QLineEdit::textChanged, this, [this] { Mark(TabProperty); });
    connect(TrV, &QTreeWidget::itemClicked, this, [this] { Mark(TabEvent); });
    // This signal reports focus moves in the whole application, hence the filter in FocusChanged.
    // Passing this as context ends the connection when the dialog is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { FocusChanged(now); });
    // Connected after the pages were added: QTabWidget already emits currentChanged for the first
    // page, when most controls were still null.
    connect(Tab_InputConfig, &QTabWidget::currentChanged, this, &Frm_InputConfig::Tab_InputConfig_Click);
    connect(fpSprd_Select, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &fieldName, int) { InputPanels::ShowPreviewHeader(*fpSprd_Select, col, fieldName); });

    // Stands last because resizeEvent moves the tabs and the buttons, which have to exist by then.
    resize(tw(9000), tw(7500));
}

Frm_InputConfig::~Frm_InputConfig() = default;

// --- opening -------------------------------------------------------------------------------------

bool Frm_InputConfig::LoadInputBySheetCell(int pMode, const QVariant &pCellPro, const QString &pOPos,
                                           const QVariant &pVar, int pActiveINdex)
{
    Q_UNUSED(pMode);
    Q_UNUSED(pOPos);
    // A variant holding another type yields an empty pointer here, which is treated as a missing
    // object and ends in the exception below.
    m_pro = pCellPro.value<std::shared_ptr<TFieldUIProper>>();
    if (!m_pro)
        throw TrappedError::objectNotSet();
    m_command = std::make_shared<Command_Cls>();
    m_command->CmdPos = m_pro->FatherKey;
    m_command->CmdType = CmdTypeCode::EventCommand;
    m_command->ViewName = QStringLiteral("修改后事件[") + m_pro->Name_ + QLatin1Char(']');
    // The key is put together from the property's place, so the same column finds its stored
    // command again. With FatherKey "K7" and "C3" from GetNameByPos it becomes "K7C3A".
    m_command->FrmKEY = m_pro->FatherKey + m_pro->GetNameByPos() + QLatin1Char('A');
    // Kept apart from the command because Release drops m_command on closing, while CommandKey()
    // can still answer afterwards.
    m_commandKey = m_command->FrmKEY;
    m_runVar = pVar.value<std::shared_ptr<RunVar_cls>>();
    // The list is filled once per window. Signals are blocked meanwhile, otherwise adding entries
    // and resetting the index would mark the property tab as changed.
    if (ImgCmb_Def->count() == 0) {
        const QSignalBlocker quiet(ImgCmb_Def);
        PubLicReadDB_Bas::FillMacroCombo(*ImgCmb_Def, 0);
        ImgCmb_Def->setCurrentIndex(-1);
    }
    setWindowTitle(windowTitle() + QLatin1Char('[') + m_pro->Name_ + QLatin1Char(']'));
    // Selecting a different tab loads it at once through currentChanged, so the property, command
    // and run variable must be set before this. Selecting the current tab emits nothing; showEvent
    // loads that one. An index out of range keeps the current tab.
    if (pActiveINdex >= 0 && pActiveINdex < Tab_InputConfig->count())
        Tab_InputConfig->setCurrentIndex(pActiveINdex);
    // Taken last, so that the filled macro list and the selected tab belong to the starting state
    // and do not count as an edit.
    markClean();
    return false;
}

bool Frm_InputConfig::LoadButEventInput(int rRow, int cCol, const QString &fKey, const QVariant &pVar,
                                        const QString &ButText)
{
    m_command = std::make_shared<Command_Cls>();
    m_command->CmdPos = fKey;
    m_command->CmdType = CmdTypeCode::EventCommand;
    m_command->ViewName = QStringLiteral("单击后事件[") + ButText + QLatin1Char(']');
    // Row and column make the key unique per button: row 3, column 2 gives fKey followed by
    // "#ButEventVyr#3#2". The arguments are filled in before fKey is joined on, so a percent sign
    // in fKey is left alone.
    m_command->FrmKEY = fKey + QStringLiteral("#ButEventVyr#%1#%2").arg(rRow).arg(cCol);
    m_commandKey = m_command->FrmKEY;
    m_runVar = pVar.value<std::shared_ptr<RunVar_cls>>();
    return false;
}

void Frm_InputConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // Covers the tab that was already current and therefore got no currentChanged;
    // m_firstActivation keeps later showings from reading it again.
    LoadTab(Tab_InputConfig->currentIndex());
    LayoutTab(Tab_InputConfig->currentIndex());
}

void Frm_InputConfig::Tab_InputConfig_Click(int index)
{
    LoadTab(index);
    LayoutTab(index);
}

// --- loading a tab -------------------------------------------------------------------------------

// A marked tab keeps what the user did there until the apply; only an untouched tab is read again.
void Frm_InputConfig::LoadTab(int index)
{
    if (!m_pro || TabMarked(index))
        return;
    // Filling a tab from the property is no change of the person's.
    const bool clean = !hasUnsavedWork();
    // The guard runs on each way out, including the early return and a caught exception. It takes
    // a new baseline only if nothing was unsaved before the fill; otherwise an edit on another tab
    // would be absorbed into the baseline and closing would no longer ask.
    const auto keepClean = qScopeGuard([this, clean] {
        if (clean)
            markClean();
    });
    try {
        // A ledger column is looked up among the ledgers by its table.field name, other properties
        // know their own field. Without a field the tab stays as it is.
        const std::shared_ptr<TField> field =
            m_gridTableVyr ? (gDBBase && gDBBase->UserTable ? gDBBase->UserTable->GetFieldByName(m_pro->GetFieldViewName())
                                                            : nullptr)
                           : m_pro->GetDBField();
        if (!field)
            return;
        // Filling the controls is not an edit.
        const QSignalBlocker quietDefault(ImgCmb_Def);
        const QSignalBlocker quietRule(Txt_gz);
        switch (index) {
        case TabProperty:
            Txt_MC->setText(field->cViewName_str());
            Txt_Type->setText(field->TypeTostr());
            Txt_Pos->setText(field->GetTableName());
            Txt_Time->setText(field->Name_Str());
            Txt_In->setText(field->GetDataInfo(true));
            ImgCmb_Def->setEditText(m_pro->DefValue);
            Txt_gz->setText(m_pro->Arealimit);
            inputConfigTick(QvChk_Option[0], m_pro->ISRead_);
            inputConfigTick(QvChk_Option[1], m_pro->SelDBToInput_);
            inputConfigTick(QvChk_Option[2], m_pro->cMustInput_);
            break;
        case TabSource:
            if (!m_pro->InputSel_.isEmpty())
                ShowSource(m_pro->InputSel_);
            inputConfigTick(QvChk_Option[3], m_pro->OnlySelect_);
            break;
        case TabEvent: {
            inputConfigTick(QvChk_Option[5], m_pro->AfterEventstr_Bol);
            // The result replaces m_command because the apply writes through the same pointer; the
            // editor and the later write then work on one command.
            m_command = InputPanels::StoredCommand(m_command);
            // Positions are added up in twips. With the tabs at y 0, the frame at 30 pixels and
            // the editor at 16, top becomes (0 + 30 + 16) * 15 = 690.
            const double left = inputConfigTwips(Tab_InputConfig->x()) + inputConfigTwips(Fr3->x());
            const double top =
                inputConfigTwips(Tab_InputConfig->y()) + inputConfigTwips(Fr3->y()) + inputConfigTwips(UC_EtOd->y());
            UC_EtOd->IniViewOrder(m_command->MOrder(), TrV, left, top);
            UC_EtOd->InitRunVar(m_runVar);
            // Read back from the editor instead of from the command, so that the comparison in
            // ApplyTabs sets two results of GetViewStr against each other.
            m_loadedScript = UC_EtOd->GetViewStr();
            break;
        }
        default:
            break;
        }
    } catch (const TrappedError &e) {
        // Selecting and filling a tab fails quietly; the error is kept in the log.
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_Inputconfig:Tab_InputConfig_Click]"), 2, true);
    } catch (const std::exception &) {
    }
}

// Decides by the table the query reads: TSysInputData means a fixed list, anything else is a
// ledger query shown in the preview. Without the analyser the source is taken as a ledger query.
void Frm_InputConfig::ShowSource(const QString &source)
{
    const bool fixed = gSQLAnalyse && gSQLAnalyse->FindTable(source, QStringLiteral("TSysInputData"));
    // The two options sit in different frames, so both are set explicitly.
    QvOpti_Sel[fixed ? 1 : 0]->setValue(true);
    QvOpti_Sel[fixed ? 0 : 1]->setValue(false);
    if (fixed) {
        FixedContent::LoadFixedContent(*fpSpd_Data, source);
    } else if (gSQLAction) {
        fpSprd_Select->setDataSource(gSQLAction->SQLBakReSet(source, true, true));
    }
    // The tag carries the pending query to the apply. Storing the loaded one here means that an
    // apply without a new choice writes the same query back.
    QvBut_SQL->setProperty("Tag", source);
}

// --- marks and layout ----------------------------------------------------------------------------

bool Frm_InputConfig::TabMarked(int index) const
{
    // An index without a page gives null and counts as unmarked; a page never marked has no tag,
    // which reads as 0.
    const QWidget *page = Tab_InputConfig->widget(index);
    return page && page->property("Tag").toInt() == inputConfigChanged;
}

void Frm_InputConfig::Mark(int index)
{
    if (QWidget *page = Tab_InputConfig->widget(index))
        page->setProperty("Tag", inputConfigChanged);
}

// The script editor has no change signal connected here, so focus entering it or one of its
// children is enough to mark the event tab.
void Frm_InputConfig::FocusChanged(QWidget *now)
{
    if (now && (now == UC_EtOd || UC_EtOd->isAncestorOf(now)))
        Mark(TabEvent);
}

// Works from the window size in twips: 9000 by 7500 gives tabs of 8880 by 6600 and puts the apply
// button at 9000 - 2900 = 6100. The lower bound of 0 keeps tiny windows from giving negative
// sizes. Only the current tab is laid out; the others follow when selected.
void Frm_InputConfig::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = inputConfigTwips(width());
    const int h = inputConfigTwips(height());
    Tab_InputConfig->setGeometry(0, 0, tw(std::max(w - 120, 0)), tw(std::max(h - 900, 0)));
    QvBut_Find->move(tw(w - 2900), tw(h - 800));
    QvBut_cancel->move(tw(w - 5000), tw(h - 800));
    LayoutTab(Tab_InputConfig->currentIndex());
}

void Frm_InputConfig::LayoutTab(int index)
{
    const int tWidth = inputConfigTwips(Tab_InputConfig->width());
    const int tHeight = inputConfigTwips(Tab_InputConfig->height());
    // Sizes a sheet from its frame, so the frame must have its new size before this is called.
    const auto fitSheet = [](QWidget *sheet, const QWidget *frame) {
        sheet->resize(tw(std::max(inputConfigTwips(frame->width()) - 100, 0)),
                      tw(std::max(inputConfigTwips(frame->height()) - 250, 0)));
    };
    switch (index) {
    case TabProperty:
        for (QLineEdit *box : {Txt_MC, Txt_Type, Txt_Pos, Txt_Time, Txt_In})
            box->resize(tw(std::max(tWidth - 1500, 0)), box->height());
        for (QGroupBox *frame : {Fr0, Fr1})
            frame->resize(tw(std::max(tWidth - 700, 0)), frame->height());
        break;
    case TabSource: {
        // The order matters, since each part is placed from the one above. With a tab height of
        // 6600 the first frame gets 3300, the second starts near 100 + 3300 + 100 = 3500 and gets
        // 6600 - 3300 - 1100 = 2200, and the check box lands near 5760.
        Frame1->resize(tw(std::max(tWidth - 200, 0)), tw(tHeight / 2));
        fitSheet(fpSprd_Select, Frame1);
        QvBut_SQL->move(QvBut_SQL->x(), 0);
        QvOpti_Sel[0]->move(QvOpti_Sel[0]->x(), 0);
        const int frame1Height = inputConfigTwips(Frame1->height());
        Frame2->setGeometry(Frame1->x(), Frame1->y() + Frame1->height() + tw(100), Frame1->width(),
                            tw(std::max(tHeight - frame1Height - 1100, 0)));
        fitSheet(fpSpd_Data, Frame2);
        QvBut_Set->move(QvBut_Set->x(), 0);
        QvOpti_Sel[1]->move(QvOpti_Sel[1]->x(), 0);
        QvChk_Option[3]->move(QvChk_Option[3]->x(), Frame2->y() + Frame2->height() + tw(60));
        break;
    }
    case TabEvent:
        Fr3->resize(tw(std::max(tWidth - 200, 0)), tw(std::max(tHeight - 650, 0)));
        UC_EtOd->setGeometry(tw(60), tw(240), tw(std::max(inputConfigTwips(Fr3->width()) - 100, 0)),
                             tw(std::max(inputConfigTwips(Fr3->height()) - 300, 0)));
        break;
    default:
        break;
    }
}

// Index 0 switches the query side on and the fixed list off; index 1 does the reverse.
void Frm_InputConfig::QvOpti_Sel_Click(int index)
{
    const bool query = index == 0;
    // The inner controls are switched along with their frame because Qt keeps a child that was
    // disabled by itself off, even when its parent is enabled again.
    for (QWidget *control : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(fpSprd_Select),
                             static_cast<QWidget *>(QvBut_SQL)})
        control->setEnabled(query);
    for (QWidget *control : {static_cast<QWidget *>(Frame2), static_cast<QWidget *>(fpSpd_Data),
                             static_cast<QWidget *>(QvBut_Set)})
        control->setEnabled(!query);
    // The option inside a disabled frame must stay clickable.
    QvOpti_Sel[0]->setEnabled(true);
    QvOpti_Sel[1]->setEnabled(true);
}

// --- the drop-down source ------------------------------------------------------------------------

void Frm_InputConfig::QvBut_SQL_Click()
{
    if (!m_pro)
        return;
    // The chooser lives on the stack and exec() blocks, so it cannot outlive this window, which it
    // calls back.
    Frm_SelectField chooser(this);
    chooser.SetViewBySQL(m_pro->InputSel_);
    chooser.setWindowFlag(Qt::Window, true);
    chooser.setFartherForm(this);
    // The chooser calls SaveSelectSQL by name and closes itself once the query was taken.
    chooser.exec();
}

bool Frm_InputConfig::SaveSelectSQL(const QString &pSelectSQl, const QString &pUserTable, const QString &PMaintable)
{
    if (!gSQLAnalyse || !gSQLAction)
        return false;
    // The joined select is built first and then made distinct, so the preview and the later prompt
    // list show no repeated rows.
    const QString query = gSQLAnalyse->InsertDistinct(gSQLAnalyse->BuildSelect(pSelectSQl, PMaintable, pUserTable));
    fpSprd_Select->setDataSource(gSQLAction->SQLBakReSet(query, true));
    // Leaves before the tag, the options and the mark are touched, so a query that gives no data
    // source does not replace the pending one.
    if (!fpSprd_Select->dataSource())
        return false;
    QvBut_SQL->setProperty("Tag", query);
    // A chosen query is the source from now on; without the option the apply would drop it.
    QvOpti_Sel[0]->setValue(true);
    QvOpti_Sel[1]->setValue(false);
    Mark(TabSource);
    return true;
}

// Writes the rows immediately, without waiting for the apply, and reports success or failure
// either way.
void Frm_InputConfig::QvBut_Set_Click()
{
    if (!m_pro)
        return;
    const bool saved = FixedContent::SaveFixedContent(*fpSpd_Data->sheet(), *m_pro);
    MessageHandler::current().showNotice(saved ? QStringLiteral("保存内容成功！") : QStringLiteral("保存内容失败"), 0,
                                         QString(), false, QString());
}

// --- apply ---------------------------------------------------------------------------------------

bool Frm_InputConfig::ApplyTabs()
{
    TFieldUIProper &pro = *m_pro;
    // A failed list does not stop the apply: the remaining settings are still taken over and the
    // caller picks its final notice by this value.
    bool listSaved = true;
    if (TabMarked(TabProperty)) {
        pro.ISRead_ = inputConfigTicked(QvChk_Option[0]);
        pro.SelDBToInput_ = inputConfigTicked(QvChk_Option[1]);
        pro.cMustInput_ = inputConfigTicked(QvChk_Option[2]);
        pro.DefValue = ImgCmb_Def->currentText();
        pro.StateChange(TFieldUIProper::StateChanged);
    }
    if (TabMarked(TabSource)) {
        // With neither option set the property keeps the source it had. SaveFixedContent sets the
        // prompt query itself, so nothing is assigned in that branch.
        if (QvOpti_Sel[0]->Value())
            pro.InputSel_ = QvBut_SQL->property("Tag").toString();
        else if (QvOpti_Sel[1]->Value())
            listSaved = FixedContent::SaveFixedContent(*fpSpd_Data->sheet(), pro);
        pro.OnlySelect_ = inputConfigTicked(QvChk_Option[3]);
        pro.StateChange(TFieldUIProper::StateChanged);
    }
    // An edit made without the editor ever holding the focus still counts.
    if (!m_loadedScript.isNull() && UC_EtOd->GetViewStr() != m_loadedScript)
        Mark(TabEvent);
    if (TabMarked(TabEvent)) {
        const bool enabled = inputConfigTicked(QvChk_Option[5]);
        // Switching the command off only clears the flag; the stored script and its key stay, so
        // it can be switched on again.
        if (enabled) {
            // A tab never filled (no bound field) still holds the bare command: take the stored one,
            // so the write updates its row instead of adding a second row under the same key.
            m_command = InputPanels::StoredCommand(m_command);
            // Must succeed before the key and the flag are set, so the property never points to a
            // command that was not written. The exception also skips the database write in
            // QvBut_Find_Click, though tabs copied earlier have already changed the object.
            if (!InputPanels::WriteCommand(*m_command, UC_EtOd->GetViewStr()))
                throw TrappedError::runtime(5, QStringLiteral("修改后命令没有保存成功"));
            // The property holds the key of the command, not the script text.
            pro.AfterEventstr_ = m_command->FrmKEY;
        }
        pro.AfterEventstr_Bol = enabled;
        pro.StateChange(TFieldUIProper::StateChanged);
    }
    return listSaved;
}

// Copies the marked tabs into the property, then stores it. markClean is reached only after the
// write succeeded, so after a refusal or an exception the window still counts as unsaved.
void Frm_InputConfig::QvBut_Find_Click()
{
    if (!m_pro)
        return;
    try {
        const bool listSaved = ApplyTabs();
        // A row that could not be written was reported there; it is no success.
        if (!m_pro->WriteFieldProToDB(true))
            return;
        WriteCurrLog(QStringLiteral("设置表单栏目【") + m_pro->GetFieldViewName() + QStringLiteral("】录入属性."), 1);
        markClean();
        MessageHandler::current().showNotice(listSaved ? QStringLiteral("属性保存成功！") : QStringLiteral("保存内容失败"),
                                             listSaved ? 2 : 0, QString(), false, QString());
    } catch (const TrappedError &e) {
        inputConfigReport(e, "[In Frm_Inputconfig:QvBut_Find_Click]");
    } catch (const std::exception &e) {
        // Other exceptions are wrapped so that they take the same path into the log.
        inputConfigReport(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())),
                          "[In Frm_Inputconfig:QvBut_Find_Click]");
    }
}

// --- closing -------------------------------------------------------------------------------------

void Frm_InputConfig::Release()
{
    m_gridTableVyr = false;
    m_pro.reset();
    m_command.reset();
    m_runVar.reset();
}

void Frm_InputConfig::QvBut_cancel_Click()
{
    close();
}

void Frm_InputConfig::closeEvent(QCloseEvent *event)
{
    // QDialog's handler calls reject(), which ends in done() and its question. If the person
    // decides to stay, the dialog remains visible and the event is ignored, so the release must
    // wait for the accepted check; otherwise the open window would lose its property.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        Release();
}

QString Frm_InputConfig::shownInputs() const
{
    // The pending query and the script are appended to the fingerprint explicitly. The separator
    // character keeps neighbouring parts apart, so "ab" and "c" do not compare equal to "a" and
    // "bc".
    return InputFingerprint(this) + QChar(0x1f) + QvBut_SQL->property("Tag").toString() + QChar(0x1f)
           + UC_EtOd->GetViewStr();
}

bool Frm_InputConfig::hasUnsavedWork()
{
    // Compares contents and not tab marks: a value changed and then put back counts as unchanged,
    // even though its tab stays marked.
    return m_pro && shownInputs() != m_cleanInputs;
}

bool Frm_InputConfig::saveUnsavedWork()
{
    // The click handler returns nothing, so success is read from the baseline: it matches the
    // shown inputs again only if the apply got as far as markClean.
    QvBut_Find_Click();
    return !hasUnsavedWork();
}

// Accepting, rejecting and Escape all pass through here, which makes it the one place to ask; a
// refusal simply leaves the dialog open.
void Frm_InputConfig::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QDialog::done(result);
}
