/*
 * Shows the program's update settings in a small fixed window and writes them back once the user
 * agrees. The constructor builds the controls and fills them from the object that ProgramUpData()
 * returns; after that, edits stay in the controls until CmdSave_Click copies them into that same
 * object and has it save itself. Closing the window without saving therefore leaves the settings
 * in use as they were.
 */
#include "services/Frm_ConnectionSetting.h"

#include "base/Messages.h"
#include "base/UpData_Cls.h"
#include "core/Twips.h"
#include "widgets/WindowHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The answer that lets the save go on; any other result of the box leaves the settings untouched.
constexpr int kSettingYes = 6;

} // namespace

Frm_ConnectionSetting::Frm_ConnectionSetting(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_ConnectionSetting"));
    setWindowTitle(QStringLiteral("系统更新设置"));
    // The frame below is 9915 wide at left 120, so 120 stays free on its right as well: 120 + 9915
    // + 120 = 10155.
    setFixedSize(tw(10155), tw(1770));

    Frame1 = new QGroupBox(QStringLiteral("系统配置文件"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(60), tw(9915), tw(1575));

    Label1 = new QLabel(QStringLiteral("配置文件地址(URL)"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(180), tw(360), tw(1695), tw(255));

    TxtURL = new QLineEdit(Frame1);
    TxtURL->setObjectName(QStringLiteral("TxtURL"));
    TxtURL->setGeometry(tw(1920), tw(300), tw(7815), tw(330));

    Chk_Updata = new QCheckBox(QStringLiteral("启用自动更新"), Frame1);
    Chk_Updata->setObjectName(QStringLiteral("Chk_Updata"));
    Chk_Updata->setGeometry(tw(1920), tw(840), tw(1935), tw(375));

    Chk_UpDBConn = new QCheckBox(QStringLiteral("启用自动检测数据库"), Frame1);
    Chk_UpDBConn->setObjectName(QStringLiteral("Chk_UpDBConn"));
    Chk_UpDBConn->setGeometry(tw(4020), tw(840), tw(2535), tw(375));

    CmdSave = new QPushButton(QStringLiteral("应用设置"), Frame1);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdSave->setGeometry(tw(8280), tw(810), tw(1455), tw(435));
    connect(CmdSave, &QPushButton::clicked, this, &Frm_ConnectionSetting::CmdSave_Click);

    // Comes last because it writes into the three input controls, which must exist by then.
    ShowSettings();
}

void Frm_ConnectionSetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PublicFunction_Bas::SetTopMost(this);
}

void Frm_ConnectionSetting::ShowSettings()
{
    const UpData_Cls &settings = ProgramUpData();
    TxtURL->setText(settings.UpdataURL);
    Chk_Updata->setChecked(settings.AutoUpdate);
    Chk_UpDBConn->setChecked(settings.AutoDataPath);
}

void Frm_ConnectionSetting::TakeSettings()
{
    UpData_Cls &settings = ProgramUpData();
    // Spaces at both ends of a pasted address are dropped; spaces inside it stay.
    settings.UpdataURL = TxtURL->text().trimmed();
    settings.AutoUpdate = Chk_Updata->isChecked();
    settings.AutoDataPath = Chk_UpDBConn->isChecked();
}

void Frm_ConnectionSetting::CmdSave_Click()
{
    // The window stays on top of the login: its boxes stand over it, not behind it.
    if (PublicFunction_Bas::ShowMsgOver(this, QStringLiteral("是否确认保存？"),
                                        PublicFunction_Bas::MsgYesNo + PublicFunction_Bas::MsgInformation)
        != kSettingYes)
        return;
    // SaveSetting() is given no values here, so the controls have to be copied into the shared
    // object first.
    TakeSettings();
    if (ProgramUpData().SaveSetting())
        PublicFunction_Bas::ShowMsgOver(this, QStringLiteral("设置成功，请退出后，重新打开运行,才能使得配置生效。"),
                                        PublicFunction_Bas::MsgInformation);
}
