/*
 * Runs the login dialog from the user list to the accepted password. The constructor builds the
 * controls; INitForm must follow to load titles, picture and accounts. Activation focuses the
 * password box and starts Timer1, whose first tick may call CheckForUpdate. Login, reached by the
 * button or by releasing Enter, asks the throttle, reads the account into gCurrUser, checks the
 * password and insists on replacing an initial one before it sets gLoginPassed and accepts. The
 * account object outlives the window, until ReleaseCurrUser.
 */
#include "shell/frmLogin.h"

#include "base/Globals.h"
#include "base/LoggedFiles.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "rights/CUser_cls.h"
#include "shell/Frm_ChangePDW.h"
#include "shell/Main_bas.h"
#include "shell/UpdateAddress.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <memory>

std::function<void(const QString &)> frmLogin::CheckForUpdate;

namespace {

// The account object the window made as gCurrUser, when it made one.
std::unique_ptr<CUser_cls> &ownedUser()
{
    // A static local, not a member: gCurrUser goes on pointing at the object after the login
    // window is gone, so its life must not end with the window.
    static std::unique_ptr<CUser_cls> user;
    return user;
}

// Each list item carries this prefix and the bare user name as its data, so "Li" is stored as
// "UserLi". INitForm, selectLastUser and Login all have to use the same prefix.
const QString kUserKeyPrefix = QStringLiteral("User");
const QString kVersionPrefix = QStringLiteral("版本: v");
const QString kWrongPassword = QStringLiteral("请检测您的密码,您输入的密码不正确.");
const QString kWaitAfterFailures = QStringLiteral("密码错误次数过多，请在 %1 秒后再试。");
const QString kPasswordTitle = QStringLiteral("Password Err");
constexpr int kKeyRole = Qt::UserRole;
// Names of up to 15 characters keep the design's 21.75 point font; from 16 on INitForm sets them
// in 18 points.
constexpr int kLongNameLength = 15;

QString programFile(const QString &name)
{
    return SysInfo_cls::AppPath() + QLatin1Char('/') + name;
}

void setTextColour(QLabel *item, const QColor &colour)
{
    QPalette palette = item->palette();
    palette.setColor(QPalette::WindowText, colour);
    item->setPalette(palette);
}

void setBaseColour(QWidget *item, const QColor &colour)
{
    QPalette palette = item->palette();
    palette.setColor(QPalette::Base, colour);
    item->setPalette(palette);
}

// The user picture of the list: a head and shoulders.
QIcon userPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 70, 130));
    painter.setBrush(QColor(110, 150, 215));
    painter.drawEllipse(QRectF(5, 1.5, 6, 6));
    painter.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
    return QIcon(pixmap);
}

// The corner picture that leads to the update location: a small globe.
QPixmap updatePicture(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(1.5, 1.5, side - 3, side - 3);
    painter.setPen(QPen(QColor(70, 90, 120), 1));
    painter.setBrush(QColor(150, 190, 230));
    painter.drawEllipse(globe);
    // A narrower ellipse inside the circle gives the meridians. With a side of 16 the circle is 13
    // wide, and taking 4 off both sides leaves 5.
    painter.drawEllipse(globe.adjusted(side / 4.0, 0, -side / 4.0, 0));
    painter.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    return pixmap;
}

// The background painted when there is no picture: bands of 12 twips fading from a pale blue grey
// to a sand colour, with a double frame and a shadow line. Everything is worked out in twips.
void paintFallbackBackground(QPainter &painter, int widthTwips, int heightTwips)
{
    painter.save();
    // One unit is now a twip, 1/15 of a pixel. Pens of width 0 are cosmetic and stay one pixel
    // wide under this scale. The save and restore around the painting hand the caller's painter
    // back unscaled.
    painter.scale(1.0 / 15.0, 1.0 / 15.0);
    // The number of colour steps the fade is divided into. The rows are 12 twips apart, not 10, so
    // fewer steps are taken: a height of 4440 gives n = 443 but 370 rows, and blue ends near 125
    // instead of 102.
    const int n = heightTwips / 10 - 1;
    double red = 232, green = 234, blue = 242;
    for (int y = 0; y <= heightTwips - 1; y += 12) {
        painter.setPen(QPen(QColor(qRound(red), qRound(green), qRound(blue)), 0));
        painter.drawLine(0, y, widthTwips, y);
        // A height below 20 twips makes n zero or negative; the colour then stays as it is and
        // nothing is divided by zero.
        if (n > 0) {
            red -= (232.0 - 227.0) / n;
            green -= (234.0 - 205.0) / n;
            blue -= (242.0 - 102.0) / n;
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(111, 111, 111), 0));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(widthTwips - 1, heightTwips - 1)));
    painter.drawRect(QRect(QPoint(7, 7), QPoint(widthTwips - 30, heightTwips - 30)));
    painter.setPen(QPen(QColor(58, 58, 56), 0));
    painter.drawLine(0, heightTwips - 10, widthTwips, heightTwips - 10);
    painter.drawLine(widthTwips - 10, 0, widthTwips - 10, heightTwips - 10);
    painter.drawLine(30, heightTwips - 40, widthTwips - 40, heightTwips - 40);
    painter.restore();
}

// Shows a window of another subsystem modally and deletes it afterwards.
void showModally(QWidget *window)
{
    if (!window)
        return;
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
        delete dialog;
        return;
    }
    // A window that is not a dialog has no exec(): show() returns at once, the window blocks input
    // to the others while it is open and deletes itself when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

} // namespace

// Nothing is read from the database or the picture file here. The three title labels start hidden,
// and INitForm or activated() shows them.
frmLogin::frmLogin(QWidget *parent)
    // Kept above other windows from the start: changing the flags of the shown window would hide
    // it, which ends its modal loop. A plain dialog, not a tool window: a window manager may place a
    // frameless tool window without telling the program where, and the user list then dropped down
    // in the screen's corner, far from the login window.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登陆窗口"));
    setFixedSize(tw(8265), tw(4440));
    centreOnScreen(this); // placed before it is shown, so it comes up where it stands

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid rgb(128, 128, 128); }"));
    // The frame spans nearly the whole window, so mouse events have to pass through it for the
    // background to stay draggable.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Label3 is the shadow of Label2: the same text and font, a little to the right and below. It
    // is created first so that it lies underneath.
    Label3 = twipsLabel(this, "Label3", QString(), {610, 365, 7200, 540});
    Label3->setFont(designFont(QStringLiteral("宋体"), 21.75, true));
    setTextColour(Label3, QColor(0, 0, 64));
    Label3->hide();
    Label2 = twipsLabel(this, "Label2", QString(), {600, 360, 7200, 540});
    Label2->setFont(designFont(QStringLiteral("宋体"), 21.75, true));
    setTextColour(Label2, QColor(0, 0, 64));
    Label2->hide();
    Label1 = twipsLabel(this, "Label1", QString(), {600, 1020, 7200, 450});
    Label1->setFont(designFont(QStringLiteral("隶书"), 18, true));
    setTextColour(Label1, QColor(0, 0, 64));
    Label1->hide();

    const QFont textFont = designFont(QStringLiteral("宋体"), 10.5);
    Label4 = twipsLabel(this, "Label4", QStringLiteral("用户名："), {1800, 1920, 900, 300});
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->setFont(textFont);
    Imgcom_Users = new QComboBox(this);
    Imgcom_Users->setObjectName(QStringLiteral("Imgcom_Users"));
    Imgcom_Users->setGeometry(tw(2760), tw(1890), tw(3300), tw(360));
    Imgcom_Users->setFont(textFont);
    Imgcom_Users->installEventFilter(this);
    Label5 = twipsLabel(this, "Label5", QStringLiteral("密码："), {1800, 2430, 900, 300});
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5->setFont(textFont);
    Txt_Paw = new QLineEdit(this);
    Txt_Paw->setObjectName(QStringLiteral("Txt_Paw"));
    Txt_Paw->setGeometry(tw(2760), tw(2400), tw(3300), tw(360));
    Txt_Paw->setEchoMode(QLineEdit::Password);
    Txt_Paw->setFont(designFont(QStringLiteral("MS Sans Serif"), 13.5));
    Txt_Paw->installEventFilter(this);

    const auto button = [this](const char *name, const QString &caption, const QRect &twips) {
        auto *item = new QvButton(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setCaption(caption);
        item->setStyle(QvFormControl::MnuStyle::SkyBlueGloss);
        item->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
        return item;
    };
    QvButLogin = button("QvButLogin", QStringLiteral("进入系统"), {2760, 3000, 1500, 390});
    connect(QvButLogin, &QvButton::Click, this, &frmLogin::Login);
    QvButClose = button("QvButClose", QStringLiteral("关闭"), {4560, 3000, 1500, 390});
    // reject() and the accept() in Login both end in done(), so the timer is stopped whichever way
    // the window closes.
    connect(QvButClose, &QvButton::Click, this, &QDialog::reject);

    LabConn = twipsLabel(this, "LabConn", QStringLiteral("连接"), {240, 3840, 4800, 255});
    Lab_Ver = twipsLabel(this, "Lab_Ver", QString(), {5160, 3840, 2280, 255});
    Lab_Ver->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *grey : {LabConn, Lab_Ver}) {
        grey->setFont(designFont(QStringLiteral("宋体"), 9));
        setTextColour(grey, QColor(128, 128, 128));
    }
    Lab_Ver->setText(kVersionPrefix + SysInfo_cls::VersionText());

    Picture1 = twipsLabel(this, "Picture1", QString(), {7560, 3780, 240, 240});
    Picture1->setPixmap(updatePicture(Picture1->width()));
    Picture1->setCursor(Qt::PointingHandCursor);
    Picture1->installEventFilter(this);

    // The timer is only prepared here; activated() starts it, so the first tick comes 200
    // milliseconds after the window becomes active.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &frmLogin::Timer1_Timer);

    Main_bas::setLoginWindow(this);
}

frmLogin::~frmLogin()
{
    // Another login window may have registered itself since; its entry must not be cleared.
    if (Main_bas::loginWindow() == this)
        Main_bas::setLoginWindow(nullptr);
}

QString frmLogin::VersionCaption(int major, int minor, int revision)
{
    return kVersionPrefix + SysInfo_cls::VersionText(major, minor, revision);
}

bool frmLogin::INitForm()
{
    const QString organisation = Main_bas::OrganisationName();
    Label2->setText(organisation);
    Label3->setText(organisation);
    // Label2's pixels are turned back into twips before the shadow's offset is added: a position
    // of 40, 24 becomes 600 + 10 and 360 + 5, that is 610, 365.
    Label3->move(tw(Label2->x() * 15 + 10), tw(Label2->y() * 15 + 5));
    if (organisation.size() > kLongNameLength) {
        for (QLabel *title : {Label2, Label3}) {
            QFont font = title->font();
            font.setPointSizeF(18);
            title->setFont(font);
        }
    }
    // Without an organisation of its own the title already is the system name: said once.
    const QString systemName = SysInfo ? SysInfo->sSysName : QString();
    Label1->setText(organisation == systemName ? QString() : systemName);

    const QString picturePath = programFile(QStringLiteral("Logon.jpg"));
    if (PublicFunction_Bas::FileExists(picturePath)) {
        setTextColour(Label2, Qt::white);
        // A loaded picture decides two later steps: paintEvent draws it instead of the bands, and
        // activated() leaves the titles as they were set here.
        m_picture.load(picturePath);
        Label1->show();
        Label2->show();
        Label3->show();
        update();
    }

    // An account object that already exists is kept and stays with its owner; only one made here
    // is held by ownedUser().
    if (!gCurrUser) {
        ownedUser() = std::make_unique<CUser_cls>();
        gCurrUser = ownedUser().get();
    }

    Imgcom_Users->clear();
    // Without a record set the list stays empty and the connection label keeps its short text.
    // Null names and descriptions are read as empty texts.
    if (const ado::RecordsetPtr users = CUser_cls::GetUserList()) {
        const QIcon picture = userPicture();
        for (; !users->Eof(); users->MoveNext()) {
            const QString name =
                PublicFunction_Bas::NzValue(users->Field(QStringLiteral("UserName")).Value(), QString()).toString();
            const QString description =
                PublicFunction_Bas::NzValue(users->Field(QStringLiteral("UserExp")).Value(), QString()).toString();
            // The name "Li" with the description "Sales" is listed as "Li[Sales]". Only the item
            // data holds the plain name, so the shown text must not be used for the login.
            const QString text = description.isEmpty() ? name : name + QLatin1Char('[') + description + QLatin1Char(']');
            Imgcom_Users->addItem(picture, text, kUserKeyPrefix + name);
        }
        users->Close();
        LabConn->setText(QStringLiteral("连接") + (gDBBase ? gDBBase->DB_Server_str() : QString()));
    }
    // Adding the first item to an empty combo box selects it. The selection is cleared again, so
    // that a user is chosen only by selectLastUser.
    Imgcom_Users->setCurrentIndex(-1);

    if (gSysExiting)
        return false;
    selectLastUser();
    return false;
}

void frmLogin::selectLastUser()
{
    const QString name = LastUserName();
    if (name.isEmpty()) {
        Imgcom_Users->setCurrentIndex(Imgcom_Users->count() > 0 ? 0 : -1);
        return;
    }
    // The stored name in its own letter case first; names are unique without regard to case.
    int index = Imgcom_Users->findData(kUserKeyPrefix + name, kKeyRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = Imgcom_Users->findData(kUserKeyPrefix + name, kKeyRole, Qt::MatchFixedString);
    // A stored name that is no longer in the list gives -1, so nobody is selected, and Login
    // returns until the user picks an account.
    Imgcom_Users->setCurrentIndex(index);
}

QString frmLogin::LastUserName()
{
    try {
        QString text = gbkToUnicode(PublicFunction_Bas::ReadWholeFile(programFile(QStringLiteral("UserConfig.txt"))));
        // Line breaks are removed wherever they stand, so a file holding "Li" and a line end still
        // gives "Li", which the search needs for an exact match.
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        return text;
    } catch (const TrappedError &) {
        return QString(); // a missing or unreadable file: the first user is taken
    }
}

bool frmLogin::SaveLastUserName(const QString &name)
{
    return PublicFunction_Bas::WriteTextFile(programFile(QStringLiteral("UserConfig.txt")), name);
}

void frmLogin::Login()
{
    const int index = Imgcom_Users->currentIndex();
    // Nothing selected or no account object: return without a message and without counting an
    // attempt.
    if (index < 0 || !gCurrUser)
        return;
    const QString name = Imgcom_Users->itemData(index, kKeyRole).toString().mid(kUserKeyPrefix.size());
    // After too many wrong passwords the account waits; meanwhile no password of it is checked.
    if (const int wait = m_throttle.secondsLeft(name); wait > 0) {
        // The flag is set before the message opens. Releasing the Enter that closes the message
        // can arrive in the password box, and without the flag it would start another login.
        m_failedAttempt = true;
        PublicFunction_Bas::ShowMsg(kWaitAfterFailures.arg(wait), 64, kPasswordTitle);
        Txt_Paw->selectAll();
        return;
    }
    // An account that could not be read (deleted meanwhile) is refused like a wrong password, so the
    // password is never checked against the account read before.
    const bool found = gCurrUser->ReadByName(name);
    if (!found || !gCurrUser->checkUp_PDW(Txt_Paw->text())) {
        // Only an account that was found counts towards the waiting time; a name that could not be
        // read adds nothing to the throttle.
        if (found)
            m_throttle.failed(name, gCurrUser->uExp);
        m_failedAttempt = true;
        PublicFunction_Bas::ShowMsg(kWrongPassword, 64, kPasswordTitle);
        // The password stays, selected, so the next typing replaces it.
        Txt_Paw->selectAll();
        return;
    }
    // The right password ends the count of failures even if the password change below is then
    // cancelled.
    m_throttle.passed(name);
    if (gCurrUser->HasInitialPassword() && !changeInitialPassword()) {
        m_failedAttempt = true; // the Enter that closed the dialog starts no second attempt
        return;
    }
    // Reached only with a checked password that is no longer the initial one. The flag, the log
    // entry and the saved name come before accept(), which closes the window.
    gLoginPassed = true;
    gCurrUser->WriteLong();
    SaveLastUserName(gCurrUser->uName); // a failure is shown there; the login completes all the same
    accept();
}

bool frmLogin::changeInitialPassword()
{
    Frm_ChangePDW dialog(this);
    dialog.setInitialPasswordChange(true);
    // Closing the dialog with success is not enough: the account itself must no longer report the
    // initial password. Login has already made sure that gCurrUser is not null.
    return dialog.exec() == QDialog::Accepted && !gCurrUser->HasInitialPassword();
}

void frmLogin::Timer1_Timer()
{
    ++m_tickCount;
    // Each activation of the window starts the timer again, so it stops itself at every tick. The
    // counter lets only tick 1 through, and a failed check is not repeated by this window.
    Timer1->stop();
    if (m_tickCount != 1 || m_unloading)
        return;
    try {
        const UpData_Cls &settings = Main_bas::GetUpData();
        // The check needs both the user's setting and an assigned function; calling an empty
        // std::function would throw.
        if (settings.AutoUpdate && CheckForUpdate)
            CheckForUpdate(UpdateAddress::Current());
    } catch (...) {
        // The update check never stands in the way of the login.
    }
}

void frmLogin::askUpdateLocation()
{
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否修改系统更新位置?"), 68, QString()) != 6)
        return;
    // The settings window shows and saves the one update address the about box shows too.
    UpData_Cls &settings = Main_bas::GetUpData();
    // `settings` is a reference to the shared object, not a copy, so the address is put there for
    // the settings window and compared afterwards. An unchanged address is not stored again.
    const QString shown = UpdateAddress::Current();
    settings.UpdataURL = shown;
    showModally(WindowRegistry::Create(QStringLiteral("Frm_ConnectionSetting"), this));
    if (settings.UpdataURL != shown)
        UpdateAddress::Store(settings.UpdataURL);
}

void frmLogin::done(int result)
{
    // Set before the timer stops, so that a tick already on its way finds the flag and does
    // nothing.
    m_unloading = true;
    Timer1->stop();
    QDialog::done(result);
}

void frmLogin::ReleaseCurrUser()
{
    // gCurrUser is cleared only if it points at the object about to be deleted; an account set by
    // other code stays. It must happen before the reset, or the pointer would be left dangling.
    if (gCurrUser && gCurrUser == ownedUser().get())
        gCurrUser = nullptr;
    ownedUser().reset();
}

void frmLogin::activated()
{
    Txt_Paw->setFocus();
    // Without a picture the titles come up only now, and the shadow Label3 stays hidden. INitForm
    // has already shown them when a picture was loaded.
    if (m_picture.isNull()) {
        Label2->show();
        Label1->show();
    }
    Timer1->start();
}

bool frmLogin::event(QEvent *event)
{
    // Handled in addition to the normal processing: the event still goes on to QDialog.
    if (event->type() == QEvent::WindowActivate)
        activated();
    return QDialog::event(event);
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Imgcom_Users && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Txt_Paw->setFocus();
            return true;
        }
    } else if (watched == Txt_Paw) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Enter belongs to the password box: it must not reach the dialog's default handling.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            // Holding a key down produces release events too, marked as repeats. Skipping them
            // means that a held Enter logs in once, when it is really let go.
            if (keyEvent->isAutoRepeat())
                break;
            const bool enter = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
            // After a failed attempt the next release only clears the flag. If Enter closed the
            // message, its release does that and the following Enter logs in; if the user types
            // instead, the first letter does it.
            if (enter && !m_failedAttempt)
                Login();
            else
                m_failedAttempt = false;
            break;
        }
        case QEvent::FocusIn:
            // The box is tinted while it has the focus and turns white again when it loses it.
            setBaseColour(Txt_Paw, QColor(134, 182, 234));
            break;
        case QEvent::FocusOut:
            setBaseColour(Txt_Paw, Qt::white);
            break;
        default:
            break;
        }
    } else if (watched == Picture1 && event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        askUpdateLocation();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The picture is stretched to the window whatever its own size. The painted background gets
    // the size in twips instead: 551 pixels are 8265.
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    else
        paintFallbackBackground(painter, width() * 15, height() * 15);
    QDialog::paintEvent(event);
}

void frmLogin::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Shape1->setGeometry(0, 0, tw(width() * 15 - 5), tw(height() * 15 - 5));
    // Kept at the bottom of the stack so that the frame never covers the controls or titles.
    Shape1->lower();
}

void frmLogin::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    // The grip point is kept in window coordinates and stays the same for the whole drag.
    m_dragStart = event->position().toPoint();
    QDialog::mousePressEvent(event);
}

void frmLogin::mouseMoveEvent(QMouseEvent *event)
{
    // The window moves by the distance between pointer and grip point. Gripped at 100, 50 with the
    // window at 300, 200, a pointer at 110, 55 moves it to 310, 205; the pointer is then over 100,
    // 50 again, so the grip point needs no update. Moves without a press are ignored.
    if (m_dragging)
        move(pos() - m_dragStart + event->position().toPoint());
    QDialog::mouseMoveEvent(event);
}

void frmLogin::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
