/*
 * Lets the user tick which functions one menu offers and stores that choice in the menu's Tag.
 * InitMenu binds the menu, fills the tree from TSysDBSelect and ticks the nodes named in Tag; the
 * tick list read back then is the baseline for detecting unsaved work. Saving writes the current
 * ticks to Tag and the database, then reloads the start page menu. The clean-up button instead
 * repairs TSysDBSelect itself and rebuilds the tree. Closing drops the binding, so InitMenu has to
 * run before each new showing.
 */
#include "desktop/Frm_MenuFunSetting.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "desktop/MenuFunctionTree.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "widgets/KeyedTree.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/StartPages.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QEvent>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>

#include <exception>

namespace {

// Hands back the widget it was given, so creating, naming and placing fit in one expression. The
// measures are design units that tw() converts.
template<typename W>
W *menuFunSettingPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// The buttons share top 5040 and height 375, so callers give only left and width. The first spans
// 60 to 1515, the second 1800 to 3255, the third 3540 to 5055, inside the window width of 5250.
QvButton *menuFunSettingButton(QWidget *parent, const QString &name, const QString &caption, int look, int left,
                               int width)
{
    auto *button = menuFunSettingPlaced(new QvButton(parent), name, left, 5040, width, 375);
    button->setCaption(caption);
    button->setButtonType(QvFormControl::ButtonTypes(look));
    button->setFontProperty(designFont(QStringLiteral("宋体"), 9));
    button->setBackColor(14737632);
    button->setBackOver(14737632);
    button->setForeColor(0);
    button->setMaskColor(12632256);
    return button;
}

// Step 2 of the clean-up: the view rows of ledgers that have more than two, lowest number first.
QString menuFunSettingSurplusViews()
{
    // Both statements select the same rows; this one leaves the derived table unnamed, the other
    // names it tmpSel. The order runs over all ledgers together, so rows of different ledgers can
    // alternate.
    if (gDBBase && gDBBase->DB_ISType_ == 1)
        return QStringLiteral(" Select Sel_XH,SmainTable from  TSysDBSelect where  SMainTable ")
               + QStringLiteral(" in(select SmainTable as TName from  (Select Count(*) as TCount ,SmainTable  from "
                                "TSysDBSelect  where Stype='9' group by  SmainTable ) where TCount > 2)")
               + QStringLiteral(" and  Stype='9' order by Sel_Xh aSC ");
    return QStringLiteral("  Select Sel_XH,SmainTable from TSysDBSelect where  SMainTable  in( ")
           + QStringLiteral(" select SmainTable as TName from  ( ")
           + QStringLiteral("Select Count(*) as TCount ,SmainTable from TSysDBSelect  where Stype='9' group by  "
                            "SmainTable ) tmpSel ")
           + QStringLiteral(" where tmpSel.TCount > 2) and  Stype='9' order by Sel_Xh aSC ");
}

} // namespace

Frm_MenuFunSetting::Frm_MenuFunSetting(QWidget *parent)
    : RightsGuardedDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frm_MenuFunSetting"));
    setWindowTitle(QStringLiteral("功能修改"));
    setModal(true);
    setFixedSize(tw(5250), tw(5550));
    setBackColor(this, vb::colorFromVb(0x80000005));

    Picture1 = MenuFunctionTree::AddTitleBand(this, -180, 12, Label8, Label7);

    TrVFun = menuFunSettingPlaced(new QTreeWidget(this), QStringLiteral("TrVFun"), 0, 480, 5235, 4395);
    TrVFun->setHeaderHidden(true);
    TrVFun->setRootIsDecorated(false);
    TrVFun->installEventFilter(this);
    m_nodes = std::make_unique<KeyedTree>(TrVFun);

    QvBut_Clear = menuFunSettingButton(this, QStringLiteral("QvBut_Clear"), QStringLiteral("清除无效的功能"), 1, 60, 1455);
    QvBut_Ok = menuFunSettingButton(this, QStringLiteral("QvBut_Ok"), QStringLiteral("保 存 属性"), 9, 1800, 1455);
    QvBut_Colse = menuFunSettingButton(this, QStringLiteral("QvBut_Colse"), QStringLiteral(" 关 闭"), 9, 3540, 1515);
    connect(QvBut_Clear, &QvButton::clicked, this, &Frm_MenuFunSetting::QvBut_Clear_Click);
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_MenuFunSetting::QvBut_Ok_Click);
    // reject() ends in done(), so this button also passes the check for unsaved ticks.
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
}

Frm_MenuFunSetting::~Frm_MenuFunSetting() = default;

void Frm_MenuFunSetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
}

// The variant must hold a shared pointer to MenuSub_Cls; anything else yields an empty binding,
// with which the tree still fills but no ticks are set and saving raises an error. The tree must
// be filled before the marks are applied, as they go onto existing nodes.
void Frm_MenuFunSetting::InitMenu(const QVariant &menu, qint32 index)
{
    m_boundMenu = menu.value<std::shared_ptr<MenuSub_Cls>>();
    m_boundMenuIndex = qint16(index);
    m_marksApplied = false;
    FillFunctionTree();
    const QString title = (m_boundMenu ? m_boundMenu->ViewName_str : QString()) + QStringLiteral(" 修改 ");
    Label7->setText(title);
    Label8->setText(title);
    // The ticks must show as soon as the tree does, whichever control takes the focus first.
    ApplyMarks(false);
}

void Frm_MenuFunSetting::FillFunctionTree()
{
    // Cleared before the checks below, so without a connection or a result the tree stays empty.
    m_nodes->Clear();
    if (!gSQLAction)
        return;
    const ado::RecordsetPtr rs =
        gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysDBSelect order by  SType "), true);
    if (!rs)
        return;
    using PublicFunction_Bas::NzValue;
    for (; !rs->Eof(); rs->MoveNext()) {
        // A null kind becomes 0 and is skipped. Past this filter the text is one of four numerals,
        // so toInt() cannot fail.
        const QString kind = NzValue(rs->Field(QStringLiteral("SType")).Value(), 0).toString();
        if (kind != QLatin1String("11") && kind != QLatin1String("9") && kind != QLatin1String("8")
            && kind != QLatin1String("12"))
            continue;
        const QString number = NzValue(rs->Field(QStringLiteral("Sel_XH")).Value()).toString();
        const QString name = NzValue(rs->Field(QStringLiteral("SName")).Value()).toString();
        MenuFunctionTree::AddFunction(*m_nodes, number, name, kind.toInt());
    }
}

// Works once per binding unless forced. Otherwise a later focus event would put the stored ticks
// over those the user has just changed.
void Frm_MenuFunSetting::ApplyMarks(bool force)
{
    if (!m_boundMenu || (m_marksApplied && !force))
        return;
    m_marksApplied = true;
    if (!m_boundMenu->Tag.isEmpty())
        MenuFunctionTree::ApplyList(TrVFun, m_boundMenu->Tag);
    // Read from the tree instead of copied from Tag, so a Tag entry without a node does not count
    // as a change by the user.
    m_markedList = MenuFunctionTree::TickedList(TrVFun);
}

bool Frm_MenuFunSetting::hasUnsavedWork()
{
    return m_boundMenu && m_marksApplied && MenuFunctionTree::TickedList(TrVFun) != m_markedList;
}

bool Frm_MenuFunSetting::saveUnsavedWork()
{
    QvBut_Ok_Click();
    // The click handler returns no result, but only a successful save closes the window; still
    // being visible means it failed.
    return !isVisible();
}

bool Frm_MenuFunSetting::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TrVFun && event->type() == QEvent::FocusIn)
        ApplyMarks(false);
    return QDialog::eventFilter(watched, event);
}

void Frm_MenuFunSetting::QvBut_Ok_Click()
{
    const QString position = QStringLiteral("[In SetMenu Fun ]");
    try {
        if (!m_boundMenu)
            throw TrappedError::objectNotSet();
        m_boundMenu->Tag = MenuFunctionTree::TickedList(TrVFun);
        // A new menu keeps its state, so that it is not passed off as an edit of a stored one.
        if (m_boundMenu->State != MenuSub_Cls::New)
            m_boundMenu->State = MenuSub_Cls::Changed;
        if (!m_boundMenu->SavetoDB()) {
            MessageHandler::current().showTip(QStringLiteral("保存失败 !"), 2, QString());
            return;
        }
        ReloadStartPageMenu(m_boundMenuIndex);
        const QString title = Label8->text();
        accept();
        WriteCurrLog(QStringLiteral("设置开始页菜单【") + title + QStringLiteral("】的子功能."), 1);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, position, 1);
    } catch (const std::exception &e) {
        // Other exceptions are wrapped as runtime error 5 so that they reach the same log.
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())), position, 1);
    }
}

void Frm_MenuFunSetting::QvBut_Clear_Click()
{
    if (!gSQLAction)
        return;
    // Rows of tables that are gone; when that fails nothing else is touched.
    if (!gSQLAction->SQLNotBak(
            QStringLiteral(" Delete from TSysDBSelect Where SMainTable not in ( Select Tablename From TSysTables) "), true))
        return;

    // A ledger keeps only its first view row once it has more than two.
    if (const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(menuFunSettingSurplusViews(), false)) {
        QSet<QString> kept;
        bool deleted = false;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString table = rs->Field(QStringLiteral("SmainTable")).Value().toString();
            // Rows arrive lowest number first, so the first one met per ledger stays. With rows 4,
            // 7 and 9, row 4 is kept and 7 and 9 go; a ledger with only 4 and 7 is not in the
            // result and keeps both.
            if (!kept.contains(table)) {
                kept.insert(table);
                continue;
            }
            rs->Delete();
            deleted = true;
        }
        if (deleted)
            gSQLAction->SaveReset(rs, 4);
    }

    // Every user ledger without a view row gets one.
    gSQLAction->SQLNotBak(QStringLiteral("Insert into TSysDBSelect(Sname,SMainTable,SSql,Suser,Stype)   Select "
                                         "TableViewName,Tablename,' Select * From ' + Tablename,'Admin','9'  from "
                                         "TSysTables Where  ( SysTableType =2) and Tablename not in ( Select SMainTable "
                                         "from  TSysDBSelect where Stype='9')   "),
                          true);

    FillFunctionTree();
    // Forced, because the marks already count as applied while the refill has discarded the ticks.
    // They come back from Tag, so ticks not yet saved are lost, and the baseline is taken anew.
    ApplyMarks(true);
}

void Frm_MenuFunSetting::done(int result)
{
    // Must come before the binding is released, since both the check and the save need the bound
    // menu. A refusal leaves the window open with everything intact.
    if (!UnsavedChanges::mayEndDialog(*this, *this, result))
        return;
    // Unload: the next binding starts afresh.
    m_boundMenu.reset();
    m_marksApplied = false;
    QDialog::done(result);
}
