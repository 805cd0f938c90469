/*
 * Builds the about box, fills it from program-wide objects and runs its two actions. The
 * constructor lays out labels and buttons in twips, then takes the texts from SysInfo, gCurrUser
 * and UpdateAddress; SysInfo and gCurrUser may be null, and what depends on them then stays empty
 * or hidden. One button leads to changeUpdateAddress, which stores a confirmed address and shows
 * it; the other leads to StartSysInfo, which finds its program through GetKeyValue.
 */
#include "shell/frmAbout.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "rights/CUser_cls.h"
#include "shell/SysDesigninfo_cls.h"
#include "shell/UpdateAddress.h"
#include "widgets/AboutPictures.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QSettings>

namespace {

// The button belongs to `parent`, which deletes it; `twips` holds left, top, width and height,
// each converted on its own.
QvButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *item = new QvButton(parent);
    item->setObjectName(QString::fromLatin1(name));
    item->setCaption(caption);
    item->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    return item;
}

void linkColour(QLabel *item)
{
    item->setStyleSheet(QStringLiteral("color: rgb(42, 141, 200);"));
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于软件"));
    setFixedSize(tw(5655), tw(4515));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The background is made for size(), so setFixedSize() has to come first.
    palette.setBrush(QPalette::Window, AboutPictures::background(size()));
    setPalette(palette);

    lblTitle = twipsLabel(this, "lblTitle", SysInfo ? SysInfo->sSysName : QString(), {120, 240, 3495, 300});
    lblTitle->setFont(designFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    lblVersion = twipsLabel(this, "lblVersion", SysInfo_cls::VersionText() + QStringLiteral("  版本"), {4440, 300, 1095, 225});
    Image1 = twipsLabel(this, "Image1", QString(), {120, 600, 2400, 600});
    Image1->setPixmap(AboutPictures::logo(Image1->size()));
    lblDescription = twipsLabel(this, "lblDescription",
                           QStringLiteral("本软件由科瓦恩开发团队设计开发，供各单位自行搭建业务台账与信息管理之用。"
                                          "如需正式使用授权、定制开发或版本升级，我们提供有偿的使用与升级服务。"),
                           {120, 1200, 5385, 855});
    lblDescription->setWordWrap(true);
    Label2 = twipsLabel(this, "Label2", QStringLiteral("更多咨询:"), {540, 2220, 855, 195});
    WebPath = twipsLabel(this, "WebPath", QString(), {1380, 2220, 4035, 315});
    linkColour(WebPath);
    Label1 = twipsLabel(this, "Label1", QStringLiteral("系统升级:"), {540, 2580, 915, 195});
    UpdatePAth = twipsLabel(this, "UpdatePAth", QString(), {1380, 2580, 3915, 375});
    linkColour(UpdatePAth);
    // The addresses stand on the line of their captions, at the top of their boxes: centred in the
    // update address's box, the text ran under the change button below it.
    for (QLabel *address : {WebPath, UpdatePAth})
        address->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QvBut_ChangUpdata = button(this, "QvBut_ChangUpdata", QStringLiteral("更改升级地址"), {1380, 2760, 1275, 255});
    // Hidden until the user check at the end of the constructor, so without a current user the
    // button never appears.
    QvBut_ChangUpdata->hide();
    // Below the address's line in the font shown, which may be taller than the design's.
    const int addressBottom = UpdatePAth->y() + QFontMetrics(UpdatePAth->font()).height() + 2;
    if (QvBut_ChangUpdata->y() < addressBottom)
        QvBut_ChangUpdata->move(QvBut_ChangUpdata->x(), addressBottom);
    connect(QvBut_ChangUpdata, &QvButton::Click, this, &frmAbout::changeUpdateAddress);
    cmdOK = button(this, "cmdOK", QStringLiteral("确 定"), {720, 3960, 1335, 315});
    connect(cmdOK, &QvButton::Click, this, &QDialog::accept);
    cmdSysInfo = button(this, "cmdSysInfo", QStringLiteral("系统信息(&S)"), {3480, 3960, 1335, 315});
    connect(cmdSysInfo, &QvButton::Click, this, &frmAbout::StartSysInfo);

    if (gCurrUser && gCurrUser->IsSupMan())
        QvBut_ChangUpdata->show();
    if (SysInfo && SysInfo->SysDesigninfo)
        WebPath->setText(SysInfo->SysDesigninfo->WebRul());
    UpdatePAth->setText(UpdateAddress::Current());
}

void frmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void frmAbout::changeUpdateAddress()
{
    const QString shown = UpdatePAth->text();
    const QString answer = PublicFunction_Bas::InputText(QStringLiteral("请输入地址:"), QStringLiteral("系统升级检测地址"), shown);
    // An empty answer or the address already shown ends here, before any question is asked or
    // anything is stored.
    if (answer.isEmpty() || answer == shown.trimmed())
        return;
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否修改系统升级检测地址"), 65, QStringLiteral("升级地址修改")) != 1)
        return;
    // A failed save is reported where it happens; the window shows the new address all the same.
    UpdateAddress::Store(answer);
    UpdatePAth->setText(answer);
}

void frmAbout::StartSysInfo()
{
    QString program;
    // The tests run from left to right and stop at the first failure: the value exists, is not
    // blank, names an executable file, and the program starts. Whichever fails, the one message
    // below is shown. The started program is detached, so it can outlive this one.
    if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, program) && !program.trimmed().isEmpty()
        && QFileInfo(program).isExecutable() && QProcess::startDetached(program, {}))
        return;
    PublicFunction_Bas::ShowMsg(QStringLiteral("此时系统信息不可用"), 0, QString());
}

bool frmAbout::GetKeyValue(qint32 keyRoot, const QString &keyName, const QString &valueName, QString &result)
{
    // Every root reads the program's own settings; the user's settings fall back to the machine's.
    Q_UNUSED(keyRoot);
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    // QSettings separates groups with "/", so "Shared Tools\SysInfo" and "PATH" become "Shared
    // Tools/SysInfo/PATH".
    const QString key = QString(keyName).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/') + valueName;
    if (!settings.contains(key)) {
        result.clear();
        return false;
    }
    const QVariant value = settings.value(key);
    switch (value.typeId()) {
    case QMetaType::QString: {
        QString text = value.toString();
        if (text.endsWith(QChar(0)))
            text.chop(1);
        result = text;
        break;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        result = QString::number(value.toLongLong());
        break;
    // The key exists, so the method still returns true. A caller has to pass in a known text, as
    // StartSysInfo does with an empty one, which then counts as no program.
    default:
        break;
    }
    return true;
}
