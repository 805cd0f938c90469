/*
 * Shows the dialog that backs up and restores the file database and keeps the automatic backup
 * plan. The constructor decides once whether the window may be used; if not, exec and setVisible
 * keep it hidden. Command buttons are built from a small tree, and each carries a tag that
 * runCommand turns into backup, restore, saving the plan or closing. Backup and restore close the
 * shared connection before they work on the database file. Edits of the plan set PlanChanged,
 * which done reads to offer saving.
 */
#include "db/windows/Frm_DBSetting.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SignedInUser.h"
#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DatabaseRestore.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/FileBackup.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Field.h"
#include "platform/ado/TransactionGuard.h"
#include "widgets/WindowHelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

const QString kRight = QStringLiteral("CTRDataBupRsume");
const QString kPlanCaption = QStringLiteral("自动备份计划设置");
const QString kSaveCaption = QStringLiteral("保存") + kPlanCaption;
const QString kBusy = QStringLiteral("请关闭所有用户的连接，恢复程序只有在所有用户不在使用的情况下，才能进行。");
const QString kRestoreQuestion = QStringLiteral("恢复将用所选文件替换当前数据库中的全部数据，是否继续？");
const QString kDamagedSource = QStringLiteral("所选文件不是完整的数据库文件，可能已经损坏，数据没有恢复。");
const QString kForeignSource = QStringLiteral("所选文件不是本系统的数据库，数据没有恢复。");
const QString kNewerSource = QStringLiteral("所选数据库的版本（%1）高于本程序的版本（%2），请先升级程序，数据没有恢复。");
const QString kPutBack = QStringLiteral("恢复后的数据库不能打开，已经放回原来的数据。");
const QString kPreviousKept = QStringLiteral("恢复后的数据库不能打开，原来的数据没有能放回，保存在：");
constexpr int kLockedContext = 5003260; // the database is in use by another connection
constexpr qint32 kInformation = 64;
// 64 + 4: the information picture together with the yes and no buttons.
constexpr qint32 kYesNoInformation = 68;
constexpr qint32 kExclamation = 48;
constexpr qint32 kCritical = 16;
constexpr qint32 kOkCancel = 1;
// Layout units, like the other sizes in this window; tw converts them before they reach a widget.
constexpr int kButtonWidth = 1215;
constexpr int kSaveButtonWidth = 2500;
constexpr int kButtonTop = 3360;

// A function-local static exists from its first use on and is shared by all instances of the
// dialog. While it is empty, chooseFile falls back to the standard file dialogs.
Frm_DBSetting::FileChooser &installedChooser()
{
    static Frm_DBSetting::FileChooser chooser;
    return chooser;
}

QString fileDialog(QWidget *owner, bool save, const QString &title, const QString &proposal, const QString &filter)
{
    return save ? QFileDialog::getSaveFileName(owner, title, proposal, filter)
                : QFileDialog::getOpenFileName(owner, title, proposal, filter);
}

// The command buttons' pictures, 16 x 16: 1 backup (arrow out of a drum), 2 restore (arrow into
// it), 3 save (a disk), 4 close (a cross).
QIcon commandPicture(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor drum(70, 110, 170);
    switch (number) {
    case 1:
    case 2: {
        painter.setPen(drum.darker());
        painter.setBrush(drum);
        painter.drawRect(QRectF(1.5, 6.5, 8, 8));
        painter.drawEllipse(QRectF(1.5, 4.5, 8, 4));
        const QColor arrow = number == 1 ? QColor(30, 150, 60) : QColor(210, 120, 20);
        painter.setPen(QPen(arrow, 2));
        // Picture 1 runs from (8, 9) up to (14.5, 3), picture 2 from (15, 3) down to (8.5, 9). The
        // two short strokes of the head start at the tip and point back: left and down for 1,
        // right and up for 2.
        const QPointF from = number == 1 ? QPointF(8, 9) : QPointF(15, 3);
        const QPointF to = number == 1 ? QPointF(14.5, 3) : QPointF(8.5, 9);
        painter.drawLine(from, to);
        painter.drawLine(to, to + (number == 1 ? QPointF(-4, 0) : QPointF(4, 0)));
        painter.drawLine(to, to + (number == 1 ? QPointF(0, 4) : QPointF(0, -4)));
        break;
    }
    case 3:
        painter.setPen(QColor(40, 60, 110));
        painter.setBrush(QColor(80, 120, 190));
        painter.drawRect(QRectF(1.5, 1.5, 13, 13));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4.5, 1.5, 7, 5));
        painter.drawRect(QRectF(3.5, 9.5, 9, 5));
        break;
    // Any number other than 1, 2 or 3 gives the cross.
    default:
        painter.setPen(QPen(QColor(200, 30, 30), 2.5));
        painter.drawLine(QPointF(3, 3), QPointF(13, 13));
        painter.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    }
    return QIcon(pixmap);
}

// The order counts: the command tree numbers pictures from 1, so picture 1 is entry 0 of this
// list.
QList<QIcon> commandPictures()
{
    return {commandPicture(1), commandPicture(2), commandPicture(3), commandPicture(4)};
}

} // namespace

// Hands back the previous chooser so that the caller can install it again afterwards.
Frm_DBSetting::FileChooser Frm_DBSetting::setFileChooser(FileChooser chooser)
{
    return std::exchange(installedChooser(), std::move(chooser));
}

Frm_DBSetting::Frm_DBSetting(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ImgList(commandPictures())
{
    setObjectName(QStringLiteral("Frm_DBSetting"));
    setWindowTitle(QStringLiteral("数据备份/恢复"));
    setFixedSize(tw(7095), tw(3765));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Fr1 = new QGroupBox(kPlanCaption, this);
    Fr1->setObjectName(QStringLiteral("Fr1"));
    Fr1->setGeometry(tw(120), tw(60), tw(6855), tw(855));
    const QStringList plans{QStringLiteral("系统退出时备份"), QStringLiteral("每星期一备份"),
                            QStringLiteral("每月一号备份")};
    for (int i = 0; i < plans.size(); ++i) {
        auto *check = new QvCheck(Fr1);
        check->setObjectName(QStringLiteral("QvChk_Time_%1").arg(i));
        check->setCaption(plans.at(i));
        // The boxes start at 240, 2460 and 4680. Each is 2000 wide, which leaves a gap of 220
        // before the next.
        check->setGeometry(tw(240 + i * 2220), tw(360), tw(2000), tw(300));
        connect(check, &QvCheck::Click, this, [this] { PlanChanged = true; });
        // The position in this list is the box's meaning: 0 at exit, 1 on Mondays, 2 on the first
        // of the month. ReadBackupPlan and SaveBackupPlan pair the positions with DBOpen, DBWeek
        // and DBMonth, so the order must not change.
        QvChk_Time << check;
    }

    Frame1 = new QGroupBox(QStringLiteral("数据库备份目录"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(1005), tw(6855), tw(1620));
    Label3 = new QLabel(QStringLiteral("选择备份路径:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(tw(240), tw(420), tw(1200), tw(255));
    Txt_Path = new QLineEdit(Frame1);
    Txt_Path->setObjectName(QStringLiteral("Txt_Path"));
    // Read-only, so the user can change the path only through Cmd_Select_Click, which also marks
    // the plan as changed.
    Txt_Path->setReadOnly(true);
    Txt_Path->setGeometry(tw(1440), tw(360), tw(4680), tw(345));
    Cmd_Select = new QvButton(Frame1);
    Cmd_Select->setObjectName(QStringLiteral("Cmd_Select"));
    Cmd_Select->setCaption(QString());
    Cmd_Select->setGeometry(tw(6180), tw(360), tw(435), tw(345));
    connect(Cmd_Select, &QvButton::Click, this, &Frm_DBSetting::Cmd_Select_Click);
    Label1 = new QLabel(QStringLiteral("注意: 选择数据备份的路径，将做为备份数据的存储地址，建议不要选择系统盘。"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: red"));
    Label1->setGeometry(tw(240), tw(900), tw(6375), tw(540));

    // Settled before the plan is read and kept for the life of the window. A refused window still
    // gets its buttons, but it reads no plan and done asks nothing.
    m_refused = !mayOpen();
    BuildCommandButtons();
    if (!m_refused)
        ReadBackupPlan();
}

Frm_DBSetting::~Frm_DBSetting() = default;

// The window is the way to overwrite the live database, so it checks the right itself, whatever
// route opened it.
bool Frm_DBSetting::mayOpen()
{
    // Only type 1 goes on to the check of the right; for the other types the user is referred to
    // the database administrator.
    if (gDBBase && gDBBase->DB_ISType_ != 1) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("服务器数据库请由数据库管理员备份和恢复。"), kInformation);
        return false;
    }
    SignedInUser *user = CurrentSignedInUser();
    // Nobody being signed in counts as not having the right.
    if (!user || !user->HasControlPowByKey(kRight)) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("您没有数据备份与恢复的权限。"), kInformation);
        return false;
    }
    return true;
}

int Frm_DBSetting::exec()
{
    // A refused window answers Rejected without starting an event loop, so the caller gets the
    // same result as from a window that was closed.
    return m_refused ? int(Rejected) : QDialog::exec();
}

void Frm_DBSetting::setVisible(bool visible)
{
    // show and open reach the screen through setVisible as well, so a refused window stays hidden
    // however it is started.
    QDialog::setVisible(visible && !m_refused);
}

void Frm_DBSetting::BuildCommandButtons()
{
    m_commands = std::make_unique<SysButtons>();
    const SysButtons::Ptr root = m_commands->Add(QStringLiteral("DBOut"), QStringLiteral("记录输出"),
                                                 SysButton::FunctionItem, QString(), 0, 1);
    SysButtons &children = root->SysButtons_();
    children.Add(QStringLiteral("DBComeBack"), QStringLiteral("恢复"), SysButton::FunctionItem, QStringLiteral("2"), 85, 42);
    children.Add(QStringLiteral("DBBack"), QStringLiteral("备份"), SysButton::FunctionItem, QStringLiteral("1"), 84, 43);
    children.Add(QStringLiteral("CloseWindow"), QStringLiteral("关闭"), SysButton::FunctionItem, QStringLiteral("4"), 74, 0);
    // The quoted digit picks the picture, and the number after it comes back from Action_Fun as
    // the button's tag. This entry has picture 3 and tag 86, which runCommand answers with
    // SaveBackupPlan.
    children.Add(QStringLiteral("DBPlan"), kSaveCaption, SysButton::FunctionItem, QStringLiteral("3"), 86, 44);

    for (const SysButtons::Ptr &group : *m_commands) {
        // A group gives no button itself; only its children do.
        if (group->bType != SysButton::FunctionItem || !group->hasChildren())
            continue;
        for (const SysButtons::Ptr &node : group->SysButtons_()) {
            auto *button = new QvButton(this);
            button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(QvBut_Option.size()));
            button->setCaption(node->bCaption);
            button->setToolTip(node->bCaption);
            // The wide button is recognised by its caption, so the tree entry and this test must
            // both use kSaveCaption.
            button->resize(tw(node->bCaption == kSaveCaption ? kSaveButtonWidth : kButtonWidth), tw(375));
            bool numeric = false;
            const int picture = node->bPic.toInt(&numeric);
            // Picture numbers 1 to 4 become entries 0 to 3 of ImgList. Text that is no number, or
            // a number outside the list, leaves the button without a picture.
            if (numeric && picture >= 1 && picture <= ImgList.size())
                button->setPictureNormal(ImgList.at(picture - 1).pixmap(16, 16));
            const QString tag = QString::number(node->Action_Fun());
            button->setProperty("Tag", tag);
            // The tag is captured by value, because the loop's variable is gone by the time the
            // button is clicked.
            connect(button, &QvButton::Click, this, [this, tag] { runCommand(tag); });
            button->show();
            button->raise();
            QvBut_Option << button;
        }
    }
    layoutButtons();
}

// From the right edge leftwards: each button ends where the one before begins.
void Frm_DBSetting::layoutButtons()
{
    // At a width of 7095 the first button starts at 7095 - 1500 = 5595. With widths of 1215, 1215,
    // 1215 and 2500 in that order, the others start at 4380, 3165 and 665.
    int left = width() - tw(1500);
    for (int i = 0; i < QvBut_Option.size(); ++i) {
        QvButton *button = QvBut_Option.at(i);
        if (i > 0)
            left -= button->width();
        button->move(left, tw(kButtonTop));
    }
}

void Frm_DBSetting::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutButtons();
}

void Frm_DBSetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnOwner(this);
}

void Frm_DBSetting::ReadBackupPlan()
{
    if (!gSQLAction)
        return;
    const ado::RecordsetPtr plan = gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysDBBack  "), true);
    // Without a saved plan the boxes and the path stay as the constructor made them.
    if (!plan || plan->Eof())
        return;
    const char *columns[] = {"DBOpen", "DBWeek", "DBMonth"};
    for (int i = 0; i < 3; ++i) {
        // Each column has its own try, so one that is missing does not keep the others from being
        // read.
        try {
            const QVariant value = plan->Field(QLatin1String(columns[i])).Value();
            // Null and 0 clear the box; any other whole number ticks it.
            QvChk_Time.at(i)->setValue(!value.isNull() && value.toInt() != 0 ? QvFormControl::State::Checked
                                                                             : QvFormControl::State::Unchecked);
        } catch (const TrappedError &) {
            // a column missing from an old table leaves its box as it is
        }
    }
    try {
        const QVariant path = plan->Field(QStringLiteral("DBPath")).Value();
        Txt_Path->setText(path.isNull() ? QString() : path.toString());
    } catch (const TrappedError &) {
    }
}

void Frm_DBSetting::runCommand(const QString &tag)
{
    // The tags are the action numbers given in BuildCommandButtons; a tag not listed here does
    // nothing.
    if (tag == QLatin1String("85"))
        RestoreDatabase();
    else if (tag == QLatin1String("84"))
        BackupDatabase();
    else if (tag == QLatin1String("86"))
        SaveBackupPlan();
    else if (tag == QLatin1String("74"))
        reject();
}

QString Frm_DBSetting::databaseFile() const
{
    // The server text serves as the folder and the database name as the file inside it. gDBBase
    // must be set before this is called.
    return QDir(gDBBase->DB_Server_str()).filePath(gDBBase->DB_Name_str());
}

QString Frm_DBSetting::fileFilter() const
{
    const QString system = SysInfo ? SysInfo->sSysName : QString();
    // Qt takes the file pattern from the last parentheses, so the database name in the first pair
    // is only shown to the user.
    return system + QStringLiteral("数据库(") + (gDBBase ? gDBBase->DB_Name_str() : QString())
           + QStringLiteral(") (*.db)");
}

QString Frm_DBSetting::chooseFile(bool save, const QString &title, const QString &proposal)
{
    // The folder choice, the backup and the restore all ask through here, so an installed chooser
    // replaces each of their dialogs.
    const FileChooser &chooser = installedChooser();
    return chooser ? chooser(this, save, title, proposal, fileFilter())
                   : fileDialog(this, save, title, proposal, fileFilter());
}

void Frm_DBSetting::Cmd_Select_Click()
{
    // A save dialog is used to choose a folder: the file name only completes the path and is cut
    // off again below.
    const QString chosen = chooseFile(true, QString(), QStringLiteral("Back.db"));
    const QString path = QDir::fromNativeSeparators(chosen);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A cancelled dialog gives an empty path and leaves both the field and PlanChanged alone.
    if (chosen.isEmpty() || slash < 0)
        return;
    // For /data/Back.db the last slash is at 5 and left(5) gives /data. For /Back.db it is at 0,
    // where left(0) would be empty, so the root is written out.
    Txt_Path->setText(QDir::toNativeSeparators(slash == 0 ? QStringLiteral("/") : path.left(slash)));
    PlanChanged = true;
}

void Frm_DBSetting::BackupDatabase()
{
    if (m_lastFile.isEmpty())
        m_lastFile = QStringLiteral("Back.db");
    const QString target = chooseFile(true, QStringLiteral("保存数据台帐 请选择保存路径 "), m_lastFile);
    if (target.isEmpty())
        return;
    // Kept before the copy starts, so that another try after a failure proposes the same file.
    m_lastFile = target;
    try {
        // The connection is closed first, so that the program's own use of the database does not
        // stand in the way of the copy.
        gDBBase->CloseConnection();
        ado::BackupFileDatabase(databaseFile(), target);
    } catch (const TrappedError &e) {
        reportCopyError(e);
        return;
    }
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("数据备份成功！是否打开它所在的文件夹？"), kYesNoInformation)
        == MessageHandler::IdYes)
        PublicFunction_Bas::OpenPathOrUrl(QFileInfo(target).absolutePath());
    // reject ends in done, so a changed plan is still offered for saving after a backup.
    reject();
}

// The live database is replaced as a whole, so the program ends afterwards rather than run on
// with what it read from the old one. Only a database of this program that this version runs is
// put in its place, and only after the user has confirmed it.
void Frm_DBSetting::RestoreDatabase()
{
    const QString source = chooseFile(false, QStringLiteral("恢复数据台帐 请选择路径"), Txt_Path->text());
    if (source.isEmpty())
        return;
    const double programVersion = SysInfo ? vb::Val(SysInfo->Appversion) : 0.0;
    DatabaseRestore restore(databaseFile(), programVersion);
    try {
        // The chosen file is judged while the live database is still connected. Each refusal
        // returns before the question is asked and before anything is replaced.
        const DatabaseRestore::Candidate candidate = restore.stage(source);
        switch (candidate.verdict) {
        case DatabaseRestore::Verdict::Sound:
            break;
        case DatabaseRestore::Verdict::Damaged:
            PublicFunction_Bas::ShowMsg(kDamagedSource, kExclamation);
            return;
        case DatabaseRestore::Verdict::Foreign:
            PublicFunction_Bas::ShowMsg(kForeignSource, kExclamation);
            return;
        case DatabaseRestore::Verdict::Newer:
            PublicFunction_Bas::ShowMsg(
                kNewerSource.arg(QString::number(candidate.version), QString::number(programVersion)), kExclamation);
            return;
        }
    } catch (const TrappedError &e) {
        reportCopyError(e);
        return;
    }
    // Any answer but OK ends here, with the connection still open and the live database unchanged.
    if (PublicFunction_Bas::ShowMsg(kRestoreQuestion, kOkCancel) != MessageHandler::IdOk)
        return;
    try {
        gDBBase->CloseConnection();
        // False means that the restored database could not be opened and the earlier data was put
        // back. The window stays open and the program is not ended.
        if (!restore.replace()) {
            PublicFunction_Bas::ShowMsg(kPutBack, kExclamation);
            return;
        }
    } catch (const TrappedError &e) {
        // If the earlier data was not left in a kept file, the error is reported like that of a
        // failed copy and the program goes on.
        if (!restore.previousKept()) {
            reportCopyError(e);
            return;
        }
        // Neither database stands where the program looks for it: the program cannot go on.
        PublicFunction_Bas::ShowMsg(kPreviousKept + QDir::toNativeSeparators(restore.keptFile()), kCritical);
        reject();
        MessageHandler::current().connectionFailedQuit();
        return;
    }
    PublicFunction_Bas::ShowMsg(QStringLiteral("您的数据已经恢复成功，您必须重新运行系统。"), kExclamation);
    reject();
    MessageHandler::current().connectionFailedQuit();
}

void Frm_DBSetting::reportCopyError(const TrappedError &error)
{
    // Only the code for a database in use becomes the request to close the other connections; any
    // other error is shown with its own text.
    if (error.HelpContext == kLockedContext)
        PublicFunction_Bas::ShowMsg(kBusy, kInformation);
    else
        PublicFunction_Bas::ShowErrorWithText(error, QStringLiteral("ReBackDBErr"), 16);
}

bool Frm_DBSetting::SaveBackupPlan()
{
    // Any state except Unchecked is stored as 1, matching the nonzero test in ReadBackupPlan.
    const auto flag = [this](int i) { return QvChk_Time.at(i)->Value() != QvFormControl::State::Unchecked ? 1 : 0; };
    const SignedInUser *user = CurrentSignedInUser();
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            return false;
        {
            // The delete and the insert belong together, since a delete alone would leave no plan
            // at all. The commit therefore comes after both, and the table then holds the single
            // row that ReadBackupPlan reads.
            ado::TransactionGuard transaction(*conn);
            conn->ExecuteBound(QStringLiteral("DELETE FROM TSysDBBack"), {});
            conn->ExecuteBound(QStringLiteral("INSERT INTO TSysDBBack (DBOpen, DBWeek, DBMonth, DBPath, ApplUser) "
                                              "VALUES (?1, ?2, ?3, ?4, ?5)"),
                               {flag(0), flag(1), flag(2), Txt_Path->text().trimmed(),
                                user ? user->signedInName() : QString()});
            transaction.commit();
        }
        // The guard's block has ended by now, so no transaction guard is alive when the connection
        // is closed.
        gDBBase->CloseConnection();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Frm_DBSetting:SaveBackupPlan ]"), 1);
        return false;
    }
    // Cleared only after a successful save, so a plan that could not be saved is offered again
    // when the window closes.
    PlanChanged = false;
    WriteCurrLog(QStringLiteral("保存用户数据备份计划."), 1);
    return true;
}

void Frm_DBSetting::done(int result)
{
    // The close command and the title bar's close button both arrive here through reject. OK saves
    // the plan, any other answer drops the edits, and the window closes in either case, even when
    // the save fails.
    if (!m_refused && PlanChanged
        && PublicFunction_Bas::ShowMsg(QStringLiteral("自动备份设置没有保存,是否保存设置?"), 1) == MessageHandler::IdOk)
        SaveBackupPlan();
    QDialog::done(result);
}
