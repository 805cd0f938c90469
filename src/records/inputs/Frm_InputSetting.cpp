/*
 * Edits how one column or sheet cell takes its input: basic properties, a pick list, a formula and
 * a script run after a change. LoadInput works on a clone of a catalogue field,
 * LoadInputBySheetCell directly on the caller's cell properties, and the handlers test m_cellPro
 * first to tell the two apart. Four buttons swap panels in one shared area, and the apply button
 * sends the result through ApplyCell or ApplyField, ending the dialog only when every step
 * succeeded. Unsaved work is found by comparing shownInputs() with m_cleanInputs. Ending the
 * dialog releases the target, so a load must come before each use.
 */
#include "records/inputs/Frm_InputSetting.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "widgets/TwipsPlacement.h"
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TField.h"
#include "ledger/TFieldUIProper.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/TransactionGuard.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "records/dialogs/Frm_SelectField.h"
#include "records/inputs/FixedContent.h"
#include "records/inputs/InputFormulaPanel.h"
#include "records/inputs/InputPanels.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/UC_EditOrder.h"
#include "widgets/FormConst_Bas.h"
#include "widgets/InputFingerprint.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScopeGuard>
#include <QTreeWidget>

#include <exception>

namespace {

using CheckState = QvFormControl::State;

QvButton *inputSettingButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    return twipsplace::button(parent, name, caption, QRect(left, top, width, 360));
}

QvCheck *inputSettingCheck(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    auto *check = twipsplace::placed(new QvCheck(parent), name, left, top, width, 300);
    check->setCaption(caption);
    return check;
}

bool inputSettingTicked(const QvCheck *check)
{
    return check->Value() == CheckState::Checked;
}

void inputSettingTick(QvCheck *check, bool on)
{
    check->setValue(on ? CheckState::Checked : CheckState::Unchecked);
}

// Information balloons titled with the system name.
void inputSettingBalloon(const QString &text)
{
    MessageHandler::current().showTip(text, 2, QString());
}

// Pixels back to twips at 15 each: a width of 144 pixels gives 2160.
int inputSettingTwips(int pixels)
{
    return pixels * 15;
}

// Null when no database is open or its table catalogue is absent, so callers must test the result.
std::shared_ptr<TTable_Cls> inputSettingLedger(const QString &table)
{
    return gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table) : nullptr;
}

std::shared_ptr<TField> inputSettingCatalogueField(const QString &table, const QString &field)
{
    const std::shared_ptr<TTable_Cls> ledger = inputSettingLedger(table);
    return ledger ? ledger->Fields_().Item(field) : nullptr;
}

} // namespace

// Builds all controls once, with positions in twips. The panels, both list sheets and their
// buttons start hidden; the click handlers bring up what is needed.
Frm_InputSetting::Frm_InputSetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_InputSetting"));
    setWindowTitle(QStringLiteral("录入提示设置"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    Image1 = twipsplace::placed(new QLabel(this), "Image1", 60, 60, 2160, 6600);
    Image1->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a6ea5, "
                                         "stop:1 #c9dcf0);"));

    Fr_0 = twipsplace::placed(new QGroupBox(QStringLiteral("输入控制"), this), "Fr_0", 0, 0, 7900, 6300);
    QvChk_Select = inputSettingCheck(Fr_0, "QvChk_Select", QStringLiteral("选择  --是否允许用户下拉选择输入;"), 200,
                                     300, 5200);
    QvChk_account = inputSettingCheck(Fr_0, "QvChk_account",
                                      QStringLiteral("计算  --允许通过当前记录的计算,获得值输入."), 200, 650, 5200);
    QvChk_Updata = inputSettingCheck(Fr_0, "QvChk_Updata",
                                     QStringLiteral("修改事件  --当前栏目被修改时,其他的栏目也被修改."), 200, 1000, 5800);
    QvChk_input = inputSettingCheck(Fr_0, "QvChk_input", QStringLiteral("录入  -- 用户输入时相关;"), 200, 1350, 5200);
    // Ticked and disabled, so typing cannot be switched off here.
    inputSettingTick(QvChk_input, true);
    QvChk_input->setEnabled(false);

    QvButFieldSetting = inputSettingButton(Fr_0, "QvButFieldSetting", QStringLiteral("栏目属性"), 200, 1750, 1300);
    QvBut_content = inputSettingButton(Fr_0, "QvBut_content", QStringLiteral("内容设定"), 1600, 1750, 1300);
    QvBut_account = inputSettingButton(Fr_0, "QvBut_account", QStringLiteral("计算公式"), 3000, 1750, 1300);
    QvBut_Updata = inputSettingButton(Fr_0, "QvBut_Updata", QStringLiteral("关联修改"), 4400, 1750, 1300);

    // The four panels share one area, one over the other.
    const int panelLeft = 120, panelTop = 2200, panelWidth = 7660, panelHeight = 3980;
    Fr0 = twipsplace::placed(new QGroupBox(QStringLiteral("栏目属性"), Fr_0), "Fr0", panelLeft, panelTop, panelWidth,
                             panelHeight);
    twipsplace::placed(new QLabel(QStringLiteral("类型:"), Fr0), "Lbl_Type", 200, 400, 900, 300);
    Txt_Type = twipsplace::placed(new QLineEdit(Fr0), "Txt_Type", 1100, 380, 2400, 330);
    Txt_Type->setReadOnly(true);
    twipsplace::placed(new QLabel(QStringLiteral("默认值:"), Fr0), "Lbl_Defule", 200, 850, 900, 300);
    Txt_Defule = twipsplace::placed(new QComboBox(Fr0), "Txt_Defule", 1100, 830, 2400, 330);
    Txt_Defule->setEditable(true);
    twipsplace::placed(new QLabel(QStringLiteral("规则:"), Fr0), "Lbl_Ralue", 200, 1300, 900, 300);
    Txt_Ralue = twipsplace::placed(new QLineEdit(Fr0), "Txt_Ralue", 1100, 1280, 4800, 330);
    QvChk_Only = inputSettingCheck(Fr0, "QvChk_Only", QStringLiteral("是否唯一"), 1100, 1800, 2000);
    QvChk_Only->setToolTip(QStringLiteral("台帐中含有记录时,不能修改该选项"));
    QvChk_Null = inputSettingCheck(Fr0, "QvChk_Null", QStringLiteral("必需填写"), 3300, 1800, 2000);
    QvBut_ColApply = inputSettingButton(Fr0, "QvBut_ColApply", QStringLiteral("保存属性"), 1100, 2400, 1300);

    Fr1 = twipsplace::placed(new QGroupBox(QStringLiteral("提示内容"), Fr_0), "Fr1", panelLeft, panelTop, panelWidth,
                             panelHeight);
    QvOpt_SQL = twipsplace::placed(new QvOption(Fr1), "QvOpt_SQL", 200, 300, 2200, 300);
    QvOpt_SQL->setCaption(QStringLiteral("从表中查询内容"));
    QvOpt_Set = twipsplace::placed(new QvOption(Fr1), "QvOpt_Set", 2600, 300, 2200, 300);
    QvOpt_Set->setCaption(QStringLiteral("固定的内容"));
    QvBut_SQL = inputSettingButton(Fr1, "QvBut_SQL", QStringLiteral("从表中查询内容"), 5600, 260, 1900);
    // Takes the same place as QvBut_SQL, as the two sheets below share theirs. SetContentMode
    // shows one of each pair at a time.
    QvBut_Set = inputSettingButton(Fr1, "QvBut_Set", QStringLiteral("保存列表"), 5600, 260, 1900);
    fpSprd_Select = twipsplace::placed(new spread::SheetView(Fr1), "fpSprd_Select", 120, 720, 7420, 3140);
    fpSpd_Data = twipsplace::placed(new spread::SheetView(Fr1), "fpSpd_Data", 120, 720, 7420, 3140);

    Fr2 = new InputFormulaPanel(Fr_0);
    twipsplace::placed(Fr2, "Fr2", panelLeft, panelTop, panelWidth, panelHeight);

    Fr3 = twipsplace::placed(new QGroupBox(QStringLiteral("修改后执行"), Fr_0), "Fr3", panelLeft, panelTop, panelWidth,
                             panelHeight);
    UC_EtOd = twipsplace::placed(new UC_EditOrder(Fr3), "UC_EtOd", 60, 240, 7540, 3680);
    // The tree is a child of the dialog, not of Fr3, which is why QvBut_Updata_Click passes the
    // editor's offset within the whole dialog.
    TrV = twipsplace::placed(new QTreeWidget(this), "TrV", 0, 0, 3000, 3600);
    TrV->setHeaderHidden(true);
    TrV->hide();

    Pic_Opt = twipsplace::placed(new QWidget(this), "Pic_Opt", 0, 0, 2800, 420);
    QvBut_Find = inputSettingButton(Pic_Opt, "QvBut_Find", QStringLiteral(" 应 用"), 0, 30, 1300);
    QvBut_cancel = inputSettingButton(Pic_Opt, "QvBut_cancel", QStringLiteral(" 关 闭"), 1400, 30, 1300);

    connect(QvButFieldSetting, &QvButton::clicked, this, &Frm_InputSetting::QvButFieldSetting_Click);
    connect(QvBut_content, &QvButton::clicked, this, &Frm_InputSetting::QvBut_content_Click);
    connect(QvBut_account, &QvButton::clicked, this, &Frm_InputSetting::QvBut_account_Click);
    connect(QvBut_Updata, &QvButton::clicked, this, &Frm_InputSetting::QvBut_Updata_Click);
    connect(QvBut_ColApply, &QvButton::clicked, this, &Frm_InputSetting::QvBut_ColApply_Click);
    connect(QvBut_SQL, &QvButton::clicked, this, &Frm_InputSetting::QvBut_SQL_Click);
    connect(QvBut_Set, &QvButton::clicked, this, &Frm_InputSetting::QvBut_Set_Click);
    connect(QvBut_Find, &QvButton::clicked, this, &Frm_InputSetting::QvBut_Find_Click);
    connect(QvBut_cancel, &QvButton::clicked, this, &Frm_InputSetting::QvBut_cancel_Click);
    connect(QvOpt_SQL, &QvOption::Click, this, &Frm_InputSetting::QvOpt_SQL_Click);
    connect(QvOpt_Set, &QvOption::Click, this, &Frm_InputSetting::QvOpt_Set_Click);
    connect(fpSprd_Select, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &fieldName, int) { SelectPreviewHeader(col, fieldName); });

    // The frame beside the picture, the window around both, the buttons at its bottom right.
    Fr_0->move(tw(2300), tw(50));
    Fr_0->show();
    // With a frame of 7900 by 6300 twips and a picture 2160 wide, the window becomes about 10160
    // by 7200, and the 2800 wide button strip lands near 7360, 6400.
    const int width = inputSettingTwips(Fr_0->width()) + inputSettingTwips(Image1->width()) + 100;
    const int height = inputSettingTwips(Fr_0->height()) + 900;
    resize(tw(width), tw(height));
    Pic_Opt->move(tw(width - inputSettingTwips(Pic_Opt->width())), tw(height - 800));
    // rect().center() is half the dialog's size, so the difference is the top left corner of a
    // centred window. The size must be set before this.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    InputPanels::PrepareListSheet(*fpSpd_Data, 3);
    InputPanels::PrepareListSheet(*fpSprd_Select, 5);
    for (QWidget *panel : {static_cast<QWidget *>(Fr0), static_cast<QWidget *>(Fr1), static_cast<QWidget *>(Fr2),
                           static_cast<QWidget *>(Fr3)})
        panel->hide();
    QvBut_SQL->hide();
    QvBut_Set->hide();
    fpSprd_Select->hide();
    fpSpd_Data->hide();
}

Frm_InputSetting::~Frm_InputSetting() = default;

// --- loading -------------------------------------------------------------------------------------

bool Frm_InputSetting::LoadInput(int pMode, const QString &Ptable, const QString &pField, const QString &pOPos,
                                 const QVariant &pVar)
{
    Q_UNUSED(pMode);
    // Returns false on success too; a missing ledger or field is reported by throwing, before any
    // member is changed.
    const std::shared_ptr<TTable_Cls> ledger = inputSettingLedger(Ptable);
    const std::shared_ptr<TField> field = ledger ? ledger->Fields_().Item(pField) : nullptr;
    if (!field)
        throw TrappedError::objectNotSet();
    // The dialog edits a clone, so the catalogue's field keeps its stored values until a save
    // succeeds. SaveFieldColumn relies on that to undo a column change.
    m_field = field->Clone();
    m_command = std::make_shared<Command_Cls>();
    m_command->CmdPos = pOPos;
    m_command->CmdType = CmdTypeCode::EventCommand;
    // The script key joins position and field name: F1 and Price give F1Price. m_commandKey keeps
    // it separately for QvBut_Updata_Click.
    m_command->FrmKEY = pOPos + pField;
    m_commandKey = m_command->FrmKEY;
    m_runVar = pVar.value<std::shared_ptr<RunVar_cls>>();

    inputSettingTick(QvChk_Only, m_field->Unique_bol());
    inputSettingTick(QvChk_Null, m_field->cMustInput_bol());
    Txt_Type->setText(gConst ? gConst->GetDBtype_View(m_field->Type_int()) : QString());
    FillDefaults(m_field->DefaultValue_string());
    Txt_Ralue->setText(m_field->cViewName_str());
    FieldInput &settings = m_field->FieldInputt();
    // The table name is needed later to find the ledger for the formula panel and the catalogue
    // field after a save. It is set on both the clone and the original so that they agree.
    if (settings.TableName.isEmpty()) {
        settings.TableName = Ptable;
        field->FieldInputt().TableName = Ptable;
    }
    Fr_0->setTitle(ledger->TableCaption() + QLatin1Char('.') + field->cViewName_str() + QStringLiteral("  --输入控制"));
    // A setting that throws does not stop the load; the ticks after it simply keep the state they
    // had.
    try {
        inputSettingTick(QvChk_Select, settings.CanSelect());
        inputSettingTick(QvChk_account, settings.CanAccount());
        inputSettingTick(QvChk_Updata, settings.CanRUpdata());
    } catch (const std::exception &) {
    }
    // Must come after the last control is filled, or the loaded values themselves would count as
    // unsaved work.
    markClean();
    return false;
}

bool Frm_InputSetting::LoadInputBySheetCell(int pMode, const QVariant &pCellPro, const QString &pOPos,
                                            const QVariant &pVar)
{
    Q_UNUSED(pMode);
    Q_UNUSED(pOPos);
    // This shares the caller's object instead of copying it, so whatever the apply handlers write
    // is visible to the caller at once. A variant holding another type gives null and throws.
    m_cellPro = pCellPro.value<std::shared_ptr<TFieldUIProper>>();
    if (!m_cellPro)
        throw TrappedError::objectNotSet();
    m_command = std::make_shared<Command_Cls>();
    m_command->CmdPos = m_cellPro->FatherKey;
    m_command->CmdType = CmdTypeCode::EventCommand;
    m_command->ViewName = QStringLiteral("修改后事件[") + m_cellPro->Name_ + QLatin1Char(']');
    m_command->FrmKEY = m_cellPro->FatherKey + m_cellPro->GetNameByPos() + QLatin1Char('A');
    m_commandKey = m_command->FrmKEY;
    m_runVar = pVar.value<std::shared_ptr<RunVar_cls>>();

    // Uniqueness cannot be chosen for a cell. The box stays unticked, so QvBut_ColApply_Click
    // writes False into fRule.
    QvChk_Only->setEnabled(false);
    inputSettingTick(QvChk_Only, false);
    inputSettingTick(QvChk_Null, m_cellPro->cMustInput_);
    Txt_Type->setText(gConst ? gConst->GetDBtype_View(qint16(m_cellPro->Type_)) : QString());
    FillDefaults(m_cellPro->DefValue);
    Txt_Ralue->setText(m_cellPro->Arealimit);
    Fr_0->setTitle(m_cellPro->Name_);
    try {
        inputSettingTick(QvChk_Select, m_cellPro->SelDBToInput_);
        // The formula panel reads its settings from m_field, and ApplyCell has no formula step, so
        // the button is turned off for cells.
        QvBut_account->setEnabled(false);
        inputSettingTick(QvChk_Updata, m_cellPro->AfterEventstr_Bol);
    } catch (const std::exception &) {
    }
    markClean();
    return false;
}

void Frm_InputSetting::FillDefaults(const QString &text)
{
    // The placeholders are added once, however often the dialog is loaded.
    if (Txt_Defule->count() == 0)
        FormConst_Bas::FillDatePlaceholders(*Txt_Defule);
    // The selection is cleared first because that also empties the edit line; the other way round
    // would wipe the text just set.
    Txt_Defule->setCurrentIndex(-1);
    Txt_Defule->setEditText(text);
}

// --- panels --------------------------------------------------------------------------------------

void Frm_InputSetting::ShowPanel(QWidget *panel)
{
    // Shows the given panel and hides its three siblings. The casts give the list one element
    // type, as the panels have different classes.
    for (QWidget *each : {static_cast<QWidget *>(Fr0), static_cast<QWidget *>(Fr1), static_cast<QWidget *>(Fr2),
                          static_cast<QWidget *>(Fr3)})
        each->setVisible(each == panel);
}

void Frm_InputSetting::QvButFieldSetting_Click()
{
    ShowPanel(Fr0);
}

void Frm_InputSetting::SetContentMode(ContentMode mode)
{
    // Keeps the option pair, the button and the sheet in step. Both apply methods read the options
    // to decide whether a query or a fixed list is saved, so switch modes through here.
    const bool fixed = mode == ContentMode::Fixed;
    QvOpt_SQL->setValue(!fixed);
    QvOpt_Set->setValue(fixed);
    QvBut_SQL->setVisible(!fixed);
    fpSprd_Select->setVisible(!fixed);
    QvBut_Set->setVisible(fixed);
    fpSpd_Data->setVisible(fixed);
}

void Frm_InputSetting::QvOpt_SQL_Click()
{
    SetContentMode(ContentMode::Query);
}

void Frm_InputSetting::QvOpt_Set_Click()
{
    SetContentMode(ContentMode::Fixed);
    // Cells count from 1 and the range covers the sheet's present size, which is why
    // QvBut_content_Click calls this after loading the list.
    const spread::SheetRange all(1, 1, fpSpd_Data->sheet()->maxCols(), fpSpd_Data->sheet()->maxRows());
    fpSpd_Data->sheet()->setCellType(all, spread::CellType::Edit);
    fpSpd_Data->sheet()->setEditMultiLine(all, true);
}

void Frm_InputSetting::QvBut_content_Click()
{
    // Filling the panel from what was loaded is no change of the person's.
    const bool clean = !hasUnsavedWork();
    // The guard runs on every way out, early returns and exceptions included. If edits were
    // already pending, clean is false and they stay marked as unsaved.
    const auto keepClean = qScopeGuard([this, clean] {
        if (clean)
            markClean();
    });
    ShowPanel(Fr1);
    // A default is chosen only when neither option is set, so an earlier choice survives reopening
    // the panel.
    if (!QvOpt_SQL->Value() && !QvOpt_Set->Value())
        SetContentMode(ContentMode::Query);
    try {
        const QString prompt = m_cellPro ? m_cellPro->InputSel_ : (m_field ? m_field->FieldInputt().SQlstr() : QString());
        if (prompt.isEmpty())
            return;
        // A fixed list is also kept as a query, recognised by its use of the table TSysInputData.
        // It goes to the editable sheet; other queries go to the preview.
        if (gSQLAnalyse && gSQLAnalyse->FindTable(prompt, QStringLiteral("TSysInputData"))) {
            FixedContent::LoadFixedContent(*fpSpd_Data, prompt);
            QvOpt_Set_Click();
            return;
        }
        // A preview that is already there, such as one set by SaveSelectSQL, is kept and the
        // stored query is not run over it.
        if (!fpSprd_Select->dataSource() && gSQLAction)
            fpSprd_Select->setDataSource(gSQLAction->SQLBakReSet(prompt, true, true));
        QvOpt_SQL_Click();
    } catch (const std::exception &) {
    }
}

void Frm_InputSetting::SelectPreviewHeader(int col, const QString &fieldName)
{
    // Headers are set only in query mode, while the preview sheet is the one in use.
    if (QvOpt_SQL->Value())
        InputPanels::ShowPreviewHeader(*fpSprd_Select, col, fieldName);
}

void Frm_InputSetting::QvBut_SQL_Click()
{
    std::unique_ptr<Frm_SelectField> chooser;
    if (m_cellPro) {
        chooser = std::make_unique<Frm_SelectField>(this);
        chooser->SetViewBySQL(m_cellPro->InputSel_);
    } else if (m_field) {
        chooser = std::make_unique<Frm_SelectField>(this);
        // The chooser gets its own copy of the settings. A choice comes back only through
        // SaveSelectSQL, so leaving the chooser without one changes nothing here.
        chooser->SetViewByFieldInput(std::shared_ptr<FieldInput>(m_field->FieldInputt().CloneMe()));
    } else {
        inputSettingBalloon(QStringLiteral("无效的数据集。"));
        return;
    }
    chooser->setWindowFlag(Qt::Window, true);
    chooser->setFartherForm(this);
    // The chooser calls SaveSelectSQL by name and closes itself once the query was taken.
    chooser->exec();
}

bool Frm_InputSetting::SaveSelectSQL(const QString &pSelectSQl, const QString &pUserTable, const QString &PMaintable)
{
    if (!gSQLAnalyse || !gSQLAction)
        return false;
    // The query is run before it is kept. If it yields no data source, the method returns false
    // and the previously kept query remains.
    const QString query = gSQLAnalyse->InsertDistinct(gSQLAnalyse->BuildSelect(pSelectSQl, PMaintable, pUserTable));
    fpSprd_Select->setDataSource(gSQLAction->SQLBakReSet(query, true));
    if (!fpSprd_Select->dataSource())
        return false;
    // A cell's query waits in the option's tag until ApplyCell, because m_cellPro is shared with
    // the caller and would change before the apply. A field's query can go straight into the
    // clone.
    if (m_cellPro)
        QvOpt_SQL->setProperty("Tag", query);
    else if (m_field)
        m_field->FieldInputt().setSQlstr(query);
    return true;
}

void Frm_InputSetting::QvBut_Set_Click()
{
    // Stays false when nothing is loaded, so that case gives the same message as a failed save.
    bool saved = false;
    if (m_cellPro)
        saved = FixedContent::SaveFixedContent(*fpSpd_Data->sheet(), *m_cellPro);
    else if (m_field)
        saved = FixedContent::SaveFixedContent(*fpSpd_Data->sheet(), m_field->FieldInputt());
    if (!saved)
        inputSettingBalloon(QStringLiteral("保存内容失败"));
}

void Frm_InputSetting::QvBut_account_Click()
{
    // Filling the panel from what was loaded is no change of the person's.
    const bool clean = !hasUnsavedWork();
    const auto keepClean = qScopeGuard([this, clean] {
        if (clean)
            markClean();
    });
    ShowPanel(Fr2);
    // Without a field there is no formula to show, and the panel is left as it is.
    if (!m_field)
        return;
    const FieldInput &settings = m_field->FieldInputt();
    Fr2->Open(inputSettingLedger(settings.TableName), settings.Accountstr());
}

void Frm_InputSetting::QvBut_Updata_Click()
{
    // Filling the panel from what was loaded is no change of the person's.
    const bool clean = !hasUnsavedWork();
    const auto keepClean = qScopeGuard([this, clean] {
        if (clean)
            markClean();
    });
    ShowPanel(Fr3);
    try {
        // Both loads create a command; this fallback rebuilds one from the remembered key if none
        // is held.
        if (!m_command) {
            m_command = std::make_shared<Command_Cls>();
            m_command->CmdPos = m_commandKey;
            m_command->FrmKEY = m_commandKey;
        }
        // From here on m_command is whatever StoredCommand returned, and WriteCommand later writes
        // to that object.
        m_command = InputPanels::StoredCommand(m_command);
        // Adds the offsets of the nested frames to get a place in the dialog. With Fr3 at 120,
        // 2200 in a frame at 2300, 50 and the editor at 240, this is about 2420 and 2490 twips.
        const double left = inputSettingTwips(Fr3->x()) + inputSettingTwips(Fr_0->x());
        const double top = inputSettingTwips(UC_EtOd->y()) + inputSettingTwips(Fr3->y()) + inputSettingTwips(Fr_0->y());
        UC_EtOd->IniViewOrder(m_command->MOrder(), TrV, left, top);
        UC_EtOd->InitRunVar(m_runVar);
        // The editor's run variable is taken back so that the next opening of the panel passes on
        // the same one.
        m_runVar = UC_EtOd->RunVar;
        // Set last: if the editor could not be filled, its text is not this command's script and
        // the apply must not write it.
        m_commandEdited = true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_InputSetting:QvBut_Updata_Click]"), 1);
    }
}

// --- column properties ---------------------------------------------------------------------------

void Frm_InputSetting::QvBut_ColApply_Click()
{
    // For a cell the values go into the shared object, which is marked as changed; no database is
    // touched here.
    if (m_cellPro) {
        m_cellPro->cMustInput_ = inputSettingTicked(QvChk_Null);
        m_cellPro->fRule = inputSettingTicked(QvChk_Only) ? QStringLiteral("True") : QStringLiteral("False");
        m_cellPro->DefValue = Txt_Defule->currentText();
        m_cellPro->StateChange(TFieldUIProper::StateChanged);
        return;
    }
    if (!m_field)
        return;
    m_field->setcMustInput_bol(inputSettingTicked(QvChk_Null));
    m_field->setUnique_bol(inputSettingTicked(QvChk_Only));
    m_field->setDefaultValue_string(Txt_Defule->currentText());
    m_field->setField_State(12);
    if (!SaveFieldColumn())
        PublicFunction_Bas::ShowMsg(QStringLiteral("保存错误,没有保存成功！"), 0);
}

// The column and its catalogue row land together: in one transaction on a database server. The file
// database rebuilds a table to change a column's nullability, which cannot run inside an open
// transaction, so there a catalogue row that cannot be written takes the column change back.
bool Frm_InputSetting::SaveFieldColumn()
{
    // The catalogue's own field still holds the values from before the edit. Since the lookup
    // needs gDBBase, a non-null result also proves that gDBBase can be used below.
    const std::shared_ptr<TField> stored = inputSettingCatalogueField(m_field->FatherTable, m_field->Name_Str());
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!gDBEdit || !stored || !conn)
        return false;
    gDBEdit->SetConnection(conn);
    if (gDBBase->DB_ISType_ != 1) {
        // Either failure returns before commit(), so the column and its catalogue row are never
        // committed separately.
        ado::TransactionGuard transaction(*conn);
        if (!gDBEdit->SAVEDBFieldProperty(m_field.get()) || !m_field->WriteToSysTable(m_field->FatherTable, false))
            return false;
        transaction.commit();
    } else {
        if (!gDBEdit->SAVEDBFieldProperty(m_field.get()))
            return false;
        if (!m_field->WriteToSysTable(m_field->FatherTable, false)) {
            // The column was already altered, so the former properties are written back. The
            // method still returns false, as the edit itself was not kept.
            const std::unique_ptr<TField> former = stored->Clone();
            gDBEdit->SAVEDBFieldProperty(former.get());
            return false;
        }
    }
    // Reached only when both writes succeeded. The ledger is then reread from the system table, so
    // the shared catalogue shows the new properties.
    gDBBase->CloseConnection();
    if (const std::shared_ptr<TTable_Cls> ledger = inputSettingLedger(m_field->FatherTable))
        ledger->RefreshBySysTable();
    return true;
}

// --- apply ---------------------------------------------------------------------------------------

bool Frm_InputSetting::WriteCommand()
{
    // Callers check m_commandEdited first, because the editor holds this command's script only
    // after QvBut_Updata_Click has filled it.
    return InputPanels::WriteCommand(*m_command, UC_EtOd->GetViewStr());
}

bool Frm_InputSetting::SaveFieldSettings()
{
    FieldInput &settings = m_field->FieldInputt();
    if (!settings.SaveSetting()) {
        inputSettingBalloon(QStringLiteral("保存设置失败！"));
        return false;
    }
    // The catalogue gets its own copy after the save, so further edits in the dialog do not reach
    // it before the next save. A field missing from the catalogue is not an error.
    if (const std::shared_ptr<TField> field = inputSettingCatalogueField(settings.TableName, settings.FieldName))
        field->setFieldInputt(settings.CloneMe());
    return true;
}

bool Frm_InputSetting::ApplyCell()
{
    // A failed step does not stop the later ones; it only makes the result false, which keeps the
    // dialog open.
    bool ok = true;
    TFieldUIProper &pro = *m_cellPro;
    if (inputSettingTicked(QvChk_Select)) {
        if (!pro.SelDBToInput_) {
            pro.SelDBToInput_ = true;
            pro.StateChange(TFieldUIProper::StateChanged);
        }
        // An empty tag means no new query was chosen in the dialog, and the cell keeps the one it
        // has.
        const QString query = QvOpt_SQL->property("Tag").toString();
        if (!query.isEmpty()) {
            pro.InputSel_ = query;
            pro.StateChange(TFieldUIProper::StateChanged);
        }
        if (QvOpt_Set->Value()) {
            if (FixedContent::SaveFixedContent(*fpSpd_Data->sheet(), pro)) {
                pro.StateChange(TFieldUIProper::StateChanged);
            } else {
                inputSettingBalloon(QStringLiteral("保存固定内容失败"));
                ok = false;
            }
        }
    } else if (pro.SelDBToInput_) {
        pro.SelDBToInput_ = false;
        pro.StateChange(TFieldUIProper::StateChanged);
    }
    // The event settings are touched only if the script panel was opened, as the editor's text
    // means nothing for this cell before that.
    if (m_commandEdited) {
        if (inputSettingTicked(QvChk_Updata)) {
            // The cell is given the script's key only after the script was written, so a failed
            // write does not add a reference to it.
            if (WriteCommand())
                pro.AfterEventstr_ = m_command->FrmKEY;
            else
                ok = false;
        }
        pro.AfterEventstr_Bol = inputSettingTicked(QvChk_Updata);
        pro.StateChange(TFieldUIProper::StateChanged);
    }
    return ok;
}

bool Frm_InputSetting::ApplyField()
{
    bool ok = true;
    FieldInput &settings = m_field->FieldInputt();
    if (inputSettingTicked(QvChk_Select)) {
        // Remembered so that a tick without a query can be undone: if selection was off before, it
        // goes back to off, a message appears and the apply fails.
        const bool couldSelect = settings.CanSelect();
        settings.setCanSelect(true);
        if (QvOpt_SQL->Value()) {
            if (!settings.SQlstr().isEmpty()) {
                // The save stands on the left so that it runs even if ok is already false. With
                // the operands swapped, one earlier failure would skip it.
                ok = SaveFieldSettings() && ok;
            } else {
                // Nothing to offer yet: the list stays as it was stored.
                settings.setCanSelect(couldSelect);
                inputSettingBalloon(QStringLiteral("请设置查询内容，点击[从表中查询内容]"));
                ok = false;
            }
        } else if (QvOpt_Set->Value()) {
            if (FixedContent::SaveFixedContent(*fpSpd_Data->sheet(), settings)) {
                ok = SaveFieldSettings() && ok;
            } else {
                inputSettingBalloon(QStringLiteral("保存固定内容失败"));
                ok = false;
            }
        }
    } else if (settings.CanSelect()) {
        settings.setCanSelect(false);
        ok = SaveFieldSettings() && ok;
    }

    if (inputSettingTicked(QvChk_account)) {
        // The visible text decides whether there is a formula, while StoredFormula() supplies the
        // form that is kept. A ticked box with a blank formula fails the apply.
        if (!Fr2->FormulaText().trimmed().isEmpty()) {
            settings.setCanAccount(true);
            settings.setAccountstr(Fr2->StoredFormula());
            ok = SaveFieldSettings() && ok;
        } else {
            inputSettingBalloon(QStringLiteral("请设置计算公式，点击[计算公式]"));
            ok = false;
        }
    } else if (settings.CanAccount()) {
        settings.setCanAccount(false);
        ok = SaveFieldSettings() && ok;
    }

    if (m_commandEdited && inputSettingTicked(QvChk_Updata))
        ok = WriteCommand() && ok;
    // This part always saves, so the flag is stored even when no other setting changed.
    settings.setCanRUpdata(inputSettingTicked(QvChk_Updata));
    ok = SaveFieldSettings() && ok;
    return ok;
}

void Frm_InputSetting::QvBut_Find_Click()
{
    try {
        if (m_cellPro) {
            if (ApplyCell())
                finishApplied();
            return;
        }
        if (!m_field)
            return;
        // The caption is read before the work starts and is used for the log line. Finishing comes
        // last because it ends in Release(), which drops m_field.
        const QString caption = m_field->cViewName_str();
        const bool ok = ApplyField();
        if (!ok)
            return;
        // Only a clean apply is worth a line in the user's log.
        WriteCurrLog(QStringLiteral("设置栏目【") + caption + QStringLiteral("】录入属性."), 1);
        finishApplied();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_InputSetting:QvBut_Find_Click]"), 2);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())),
                                     QStringLiteral("[In Frm_InputSetting:QvBut_Find_Click]"), 2);
    }
}

// --- closing -------------------------------------------------------------------------------------

void Frm_InputSetting::Release()
{
    // Drops the target and its command. With neither field nor cell, hasUnsavedWork() is false and
    // the apply button does nothing. Resetting an empty pointer has no effect, so a second call
    // does no harm.
    try {
        m_field.reset();
        m_command.reset();
        m_runVar.reset();
        m_cellPro.reset();
    } catch (...) {
    }
}

void Frm_InputSetting::QvBut_cancel_Click()
{
    // QDialog turns this into reject() and then done(), so pending changes are asked about here as
    // well.
    close();
}

void Frm_InputSetting::finishApplied()
{
    // Marked clean before reject(), because done() would otherwise ask about changes that were
    // just stored.
    markClean();
    reject();
}

QString Frm_InputSetting::shownInputs() const
{
    // The prompt query the column chooser gave waits in the field's copy or in the option's tag.
    return InputFingerprint(this) + QChar(0x1f) + QvOpt_SQL->property("Tag").toString() + QChar(0x1f)
           + (m_field ? m_field->FieldInputt().SQlstr() : QString()) + QChar(0x1f) + UC_EtOd->GetViewStr();
}

bool Frm_InputSetting::hasUnsavedWork()
{
    // After Release() there is no target, so nothing is compared and nothing counts as unsaved.
    return (m_field || m_cellPro) && shownInputs() != m_cleanInputs;
}

bool Frm_InputSetting::saveUnsavedWork()
{
    // A successful apply ends the dialog through finishApplied(), so being hidden is the sign of
    // success. After a failure it is still visible and this returns false.
    QvBut_Find_Click();
    return !isVisible();
}

void Frm_InputSetting::done(int result)
{
    // Refusal must leave everything in place for further editing, so the release comes only after
    // the dialog has really ended.
    if (!UnsavedChanges::mayEndDialog(*this, *this, result))
        return;
    QDialog::done(result);
    Release();
}
