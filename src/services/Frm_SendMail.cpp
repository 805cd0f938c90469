/*
 * Runs a mail dialog that exports a grid to a temporary file, collects addresses and text, and
 * hands them to one reused mail component whose signals report the outcome. Activation makes the
 * attachment, and closing goes through done() to Form_Unload, which stores the history and removes
 * the file. State travels in "Tag" properties: ImgExcel's holds the path to attach, ImgInfo's says
 * which address box the pick list fills, and List_Select's marks a history that has to be stored.
 * A refused send starts FailureWait, which keeps the bar and the hourglass up while the Send
 * button already works again. SetData has to come before an activation for the grid to be
 * attached.
 */
#include "services/Frm_SendMail.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/SysInfo_cls.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "core/TextConstants.h"
#include "core/Twips.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "services/MailServer.h"
#include "services/SendMail.h"
#include "widgets/GridExport.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QTime>

namespace {

// The maker's address shown in the title of every mail page.
const QString kMakerAddress = QStringLiteral("https://korvane.example.com");
const QString kSenderName = QStringLiteral("托尔瓦论坛");
const QString kHistoryKey = QStringLiteral("Mail");
const QString kHistoryTag = QStringLiteral("Select");
const QString kChangedTag = QStringLiteral("Change");
// Longest history text that is stored, counted in characters with its commas.
constexpr qsizetype kHistoryLength = 255;
constexpr qint32 kSendTipKind = 2;
constexpr int kSendErrorType = 1;

// What a server's refusal ("535 5.7.8 ...", "550 5.1.1 ...") means for the person, by its reply code
// and its enhanced status code.
QString refusalSentence(const QString &reply)
{
    // "535 5.7.8 Bad login" gives the code "535" and the enhanced code "5.7.8". A reply without an
    // enhanced code gives its first word here, which then normally matches none of the prefixes
    // below.
    const QString code = reply.left(3);
    const QString enhanced = reply.mid(4).section(QLatin1Char(' '), 0, 0);
    QString sentence;
    // The order of the tests matters: "450 4.1.1" names a bad address and must be caught before
    // the general test for a leading 4, which would tell the person to try again later.
    if (code == QLatin1String("530") || code == QLatin1String("534") || code == QLatin1String("535"))
        sentence = QStringLiteral("发送邮件服务器拒绝了邮箱账号或密码，邮件未发送。请在“系统 ▸ 邮件服务器”中检查账号与密码。");
    else if (enhanced.startsWith(QLatin1String("5.1.")) || enhanced.startsWith(QLatin1String("4.1.")))
        sentence = QStringLiteral("发送邮件服务器不接受收件人或发件人的地址，邮件未发送。请检查邮件地址。");
    else if (reply.startsWith(QLatin1Char('4')))
        sentence = QStringLiteral("发送邮件服务器暂时不能接收邮件，邮件未发送。请稍后再发送。");
    else
        sentence = QStringLiteral("发送邮件服务器拒绝了这封邮件，邮件未发送。");
    return sentence + QStringLiteral("服务器的回答已记入错误日志。");
}

// A server's reply line: three digits first.
bool isServerReply(const QString &text)
{
    // The size is tested first because at() must not be called beyond the end of a shorter text.
    return text.size() >= 3 && text.at(0).isDigit() && text.at(1).isDigit() && text.at(2).isDigit();
}

QString statusTime()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// Builds one row of the form, all measures in twips. The label sits 45 lower than the box so that
// the two texts line up; with rows 450 apart and boxes 330 high, 120 stay free between them. The
// parent owns both widgets.
QLineEdit *sendMailField(QWidget *parent, const char *labelName, const char *name, const QString &caption, int top)
{
    twipsLabel(parent, labelName, caption, QRect(120, top + 45, 900, 255));
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(tw(1020), tw(top), tw(6900), tw(330));
    return box;
}

// Makes a picture label whose mouse events go to the parent's eventFilter, since a QLabel has no
// click signal. The picture is left unplaced: the caller moves it, or eventFilter does so later.
QLabel *sendMailPicture(QWidget *parent, const char *name, QStyle::StandardPixmap picture, int twipsSize)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->resize(tw(twipsSize), tw(twipsSize));
    image->setPixmap(parent->style()->standardIcon(picture).pixmap(tw(twipsSize), tw(twipsSize)));
    image->setScaledContents(true);
    image->installEventFilter(parent);
    return image;
}

} // namespace

Frm_SendMail::Frm_SendMail(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_SendMail"));
    setWindowTitle(QStringLiteral("发送邮件"));
    setFixedSize(tw(8565), tw(6510));

    Txt_Accept = sendMailField(this, "Label1", "Txt_Accept", QStringLiteral("收件人："), 150);
    Txt_CC = sendMailField(this, "Label2", "Txt_CC", QStringLiteral("抄送："), 600);
    Txt_Title = sendMailField(this, "Label3", "Txt_Title", QStringLiteral("主题："), 1050);

    twipsLabel(this, "Label5", QStringLiteral("附件："), QRect(120, 1605, 900, 255));
    ImgExcel = sendMailPicture(this, "ImgExcel", QStyle::SP_FileIcon, 480);
    ImgExcel->move(tw(1020), tw(1500));
    ImgExcel->setToolTip(QStringLiteral("双击打开"));
    ImgExcel->hide();
    QvBut_Del = new QvButton(this);
    QvBut_Del->setObjectName(QStringLiteral("QvBut_Del"));
    QvBut_Del->setCaption(QStringLiteral("删除"));
    QvBut_Del->setToolTip(QStringLiteral("删除附件"));
    QvBut_Del->setGeometry(tw(1620), tw(1560), tw(900), tw(330));

    twipsLabel(this, "Label4", QStringLiteral("内容↓："), QRect(120, 2100, 1200, 255));
    Txt_Content = new QTextEdit(this);
    Txt_Content->setObjectName(QStringLiteral("Txt_Content"));
    // Pasted text loses its formatting on entry, so what the person sees is what toPlainText()
    // later puts into the mail.
    Txt_Content->setAcceptRichText(false);
    Txt_Content->setLineWrapMode(QTextEdit::NoWrap);
    Txt_Content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_Content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_Content->setGeometry(tw(120), tw(2400), tw(8250), tw(2280));

    QvPBar = new QvPressBar(this);
    QvPBar->setObjectName(QStringLiteral("QvPBar"));
    QvPBar->setGeometry(tw(120), tw(4860), tw(4200), tw(300));
    QvPBar->hide();

    // Both buttons share one row at 4800. The right one ends at 6690 + 1680 = 8370, the same edge
    // as the text box above, 120 + 8250.
    const auto button = [this](const char *name, const QString &caption, int left, int width) {
        auto *item = new QvButton(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setCaption(caption);
        item->setGeometry(tw(left), tw(4800), tw(width), tw(420));
        return item;
    };
    QvBut_Send = button("QvBut_Send", QStringLiteral(" 发送 邮件"), 4680, 1800);
    QvBut_Send->setFont(designFont(QStringLiteral("宋体"), 10.5, true));
    QvBut_cancel = button("QvBut_cancel", QStringLiteral("关闭"), 6690, 1680);

    Txt_Status = new QPlainTextEdit(this);
    Txt_Status->setObjectName(QStringLiteral("Txt_Status"));
    Txt_Status->setReadOnly(true);
    Txt_Status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Txt_Status->setGeometry(tw(120), tw(5340), tw(8250), tw(720));

    ImgInfo = sendMailPicture(this, "ImgInfo", QStyle::SP_ArrowDown, 240);
    ImgInfo->hide();
    // As wide as the address boxes, because showPickList places it directly below one of them. It
    // is a child of the window and not a popup, so eventFilter has to hide it when the focus
    // leaves.
    List_Select = new QListWidget(this);
    List_Select->setObjectName(QStringLiteral("List_Select"));
    List_Select->resize(tw(6900), tw(900));
    List_Select->hide();
    List_Select->installEventFilter(this);
    for (QLineEdit *field : {Txt_Accept, Txt_CC})
        field->installEventFilter(this);

    FailureWait.setObjectName(QStringLiteral("FailureWait"));
    FailureWait.setSingleShot(true);
    connect(&FailureWait, &QTimer::timeout, this, &Frm_SendMail::endFailureWait);
    // pickEntry takes no item and reads the list's current one, so that a double click and the
    // Enter key share the same path.
    connect(List_Select, &QListWidget::itemDoubleClicked, this, &Frm_SendMail::pickEntry);
    connect(QvBut_Del, &QvButton::Click, this, &Frm_SendMail::deleteAttachment);
    connect(QvBut_Send, &QvButton::Click, this, &Frm_SendMail::sendClicked);
    connect(QvBut_cancel, &QvButton::Click, this, &QDialog::reject);
}

Frm_SendMail::~Frm_SendMail()
{
    // A window deleted without being closed still leaves no temporary file behind.
    if (!m_madeFile.isEmpty())
        QFile::remove(m_madeFile);
}

void Frm_SendMail::SetData(QObject *grid)
{
    // An object that is no SheetView, or a null one, leaves m_grid null, and the next activation
    // then exports nothing. m_grid is a QPointer and also turns null when the grid is deleted
    // before the export.
    m_grid = qobject_cast<spread::SheetView *>(grid);
}

void Frm_SendMail::SedMailList(const QStringList &list)
{
    m_mailList = list;
}

// The pre element makes a mail reader keep the typed line breaks and runs of spaces, which HTML
// would otherwise fold together.
QString Frm_SendMail::MailBody(const QString &text)
{
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("<html>") + lineBreak + QStringLiteral("<head>") + lineBreak
           + QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">") + lineBreak
           + QStringLiteral("<title>拓瓦科技，科瓦恩数据平台 (") + kMakerAddress + QStringLiteral(") </title>")
           + lineBreak + QStringLiteral("</head><body><pre>") + lineBreak + text + QStringLiteral("</pre></body></html>");
}

int Frm_SendMail::FailureWaitMinutes(const QString &explanation)
{
    // The two tests are joined before the ?: is applied, so either mark gives 60. The search is
    // case-sensitive and finds the mark anywhere: "550 MI:SFQ" gives 60, "550 mi:sfq" gives 10.
    return explanation.contains(QLatin1String("MI:SFQ")) || explanation.contains(QLatin1String("MI:STC")) ? 60 : 10;
}

bool Frm_SendMail::event(QEvent *event)
{
    // The base class handles the activation first, so the export starts from a window whose own
    // state is up to date.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void Frm_SendMail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

// Runs on each activation of the window, but exports once per SetData and showing: m_exported
// blocks further exports until Form_Unload clears it. The last line runs each time and brings the
// picture in line with its Tag.
void Frm_SendMail::Form_Activate()
{
    if (m_grid && !m_exported) {
        // Set first: the window's pending messages run before the export and may activate it again.
        m_exported = true;
        // Lets the window paint itself before the export blocks the thread. User input is held
        // back, so no click or key can reach the half-ready window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QString path;
        // Tested a second time because the events just processed may have deleted the grid or
        // closed the window, and both leave m_grid null.
        if (m_grid) {
            const QString made = PublicFunction_Bas::ExportSpreadToFile(*m_grid, PublicFunction_Bas::GridExportExcel, path);
            // The path is kept twice for two purposes: the Tag is what will be sent and can be
            // cleared by the person, while m_madeFile is what has to be removed from the disk at
            // the end.
            ImgExcel->setProperty("Tag", made);
            m_madeFile = made;
        }
    }
    ImgExcel->setVisible(!ImgExcel->property("Tag").toString().isEmpty());
}

// QDialog's accept, reject and close button all lead here, which makes it the one place for the
// clean-up before the dialog ends.
void Frm_SendMail::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void Frm_SendMail::Form_Unload()
{
    // The list carries this mark when rememberRecipients has added an entry. Merely opening the
    // pick list fills it without the mark, and then nothing is written.
    if (List_Select->property("Tag").toString() == kChangedTag) {
        QStringList entries;
        for (int i = 0; i < List_Select->count(); ++i)
            entries << List_Select->item(i)->text();
        // New entries stand at the front, so when the joined text is longer than the limit the cut
        // falls on the oldest ones.
        const QString history = entries.join(QLatin1Char(',')).left(kHistoryLength);
        // Into the database at once, as the mail settings are: a program ended from outside never
        // reaches the save at its exit.
        if (!history.isEmpty() && gCurrUser && gCurrUser->SetAllUserConfig(kHistoryKey, kHistoryTag, history))
            gCurrUser->SaveUIConfigs();
        // Without the reset, the next closing would write the same history again.
        List_Select->setProperty("Tag", QString());
    }
    // With the grid forgotten and the flag cleared, a window shown again exports anew, provided
    // that SetData has been called again.
    m_grid = nullptr;
    m_exported = false;
    if (!m_madeFile.isEmpty()) {
        QFile::remove(m_madeFile);
        // The Tag is cleared when it still names the removed file; a different path in it is left
        // alone.
        if (ImgExcel->property("Tag").toString() == m_madeFile)
            ImgExcel->setProperty("Tag", QString());
        // Emptied so that neither the destructor nor a second unload tries to remove the file
        // again.
        m_madeFile.clear();
    }
    endFailureWait();
}

// Watches the address boxes, the two pictures and the pick list. Returning true ends an event
// here; focus events are passed on, because the boxes need them for their own cursor and
// selection.
bool Frm_SendMail::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == Txt_Accept || watched == Txt_CC) {
        auto *field = static_cast<QLineEdit *>(watched);
        if (type == QEvent::FocusIn) {
            ImgInfo->move(field->x() + field->width() + tw(50), field->y() + tw(38));
            // Remembers the box for showPickList and pickEntry. It must outlast the focus: opening
            // the list takes the focus from the box and hides the arrow, but the Tag stays.
            ImgInfo->setProperty("Tag", field == Txt_Accept ? QStringLiteral("Top") : QStringLiteral("Bottom"));
            ImgInfo->show();
            ImgInfo->raise();
        } else if (type == QEvent::FocusOut) {
            ImgInfo->hide();
        }
    } else if (watched == ImgInfo && type == QEvent::MouseButtonPress) {
        showPickList();
        return true;
    } else if (watched == ImgExcel && type == QEvent::MouseButtonDblClick) {
        openAttachment();
        return true;
    } else if (watched == List_Select) {
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Handled here so that the window's own Enter and Escape do not close it.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The action waits for the key's release, since hiding the list at the press would
                // move the focus and send the release to another widget. The press is swallowed
                // all the same.
                if (type == QEvent::KeyRelease) {
                    if (key == Qt::Key_Escape)
                        List_Select->hide();
                    else
                        pickEntry();
                }
                return true;
            }
        } else if (type == QEvent::FocusOut) {
            List_Select->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Loads the stored history once, while the list is still empty; later calls keep what is there,
// including entries added since. Without a current user the list stays as it is.
void Frm_SendMail::fillPickList()
{
    if (List_Select->count() > 0 || !gCurrUser)
        return;
    const QString history = gCurrUser->GetAllUserConfig(kHistoryKey, kHistoryTag);
    // Splitting an empty text would give one empty entry, so it is left out here.
    if (history.isEmpty())
        return;
    List_Select->addItems(history.split(QLatin1Char(',')));
}

void Frm_SendMail::showPickList()
{
    fillPickList();
    // A Tag other than "Bottom", or none yet, selects Txt_Accept. pickEntry makes the same choice
    // and has to stay in step with this one.
    const QLineEdit *field = ImgInfo->property("Tag").toString() == QLatin1String("Bottom") ? Txt_CC : Txt_Accept;
    List_Select->move(field->x(), field->y() + field->height() + tw(20));
    List_Select->show();
    List_Select->raise();
    // The focus has to go to the list: its keys are then seen by eventFilter, and a click
    // elsewhere produces the FocusOut that hides it.
    List_Select->setFocus();
}

// Appends the chosen entry to the box the arrow last stood beside. "a" and the entry "b" give
// "a,b"; "a," gives "a,b" too, without a doubled comma; an empty box takes the entry alone.
void Frm_SendMail::pickEntry()
{
    QLineEdit *field = ImgInfo->property("Tag").toString() == QLatin1String("Bottom") ? Txt_CC : Txt_Accept;
    const QListWidgetItem *entry = List_Select->currentItem();
    List_Select->hide();
    // A list can have a current row that is not selected, for example when it has just received
    // the focus. Enter then closes the list and adds nothing.
    if (!entry || !entry->isSelected())
        return;
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        field->setText(entry->text());
    else if (text.endsWith(QLatin1Char(',')))
        field->setText(text + entry->text());
    else
        field->setText(text + QLatin1Char(',') + entry->text());
    field->setFocus();
}

// Detaches the file without deleting it. An exported file remains known through m_madeFile and is
// removed when the window unloads.
void Frm_SendMail::deleteAttachment()
{
    ImgExcel->setProperty("Tag", QString());
    ImgExcel->hide();
}

void Frm_SendMail::openAttachment()
{
    const QString path = ImgExcel->property("Tag").toString();
    if (!path.isEmpty())
        PublicFunction_Bas::OpenPathOrUrl(path);
}

// Puts the newest line on top, where it can be seen without scrolling. The first line is set alone
// so that no empty line follows it.
void Frm_SendMail::addStatusLine(const QString &line)
{
    const QString old = Txt_Status->toPlainText();
    Txt_Status->setPlainText(old.isEmpty() ? line : line + QLatin1Char('\n') + old);
}

// Checks the fields, fills the mail component, lets it check header and server, and then starts
// the send. The outcome comes through the signals connected below, not from this method's return.
void Frm_SendMail::sendClicked()
{
    try {
        MailServer &account = RequireMailServer();
        // The administrator's account stands in, in memory only, while none is set up.
        if (account.MName().isEmpty())
            Main_bas::SetDefaultMailServer();
        const QString title = SysInfo ? SysInfo->sSysName : QString();
        // This check and the next return before the old wait is touched, so after a refusal the
        // hourglass and the bar stay as they were.
        if (Txt_Accept->text().trimmed().isEmpty()) {
            MessageHandler::current().showTip(QStringLiteral("请您输入收件人"), kSendTipKind, title);
            return;
        }
        if (Txt_Title->text().trimmed().isEmpty()) {
            MessageHandler::current().showTip(QStringLiteral("请您输入邮件主题"), kSendTipKind, title);
            return;
        }
        const QString body = MailBody(Txt_Content->toPlainText());
        // A new send ends the wait after an earlier refusal.
        FailureWait.stop();
        // Shows the hourglass for as long as the object lives. From here on, each path out has to
        // release it through endSend or endFailureWait, or leave it to the running wait.
        m_pointer = std::make_unique<WaitPointer>();

        // The component and its connections are made once and serve all later sends. Connecting
        // again for each send would report one outcome several times.
        if (!m_mail) {
            m_mail = std::make_unique<SendMail>();
            connect(m_mail.get(), &SendMail::Progress, this, [this](qint32 percent) {
                // Percentages outside the bar's range are held to its ends; before setMax has
                // given it a range, they are dropped.
                if (QvPBar->Max() > 0)
                    QvPBar->setValue(qBound(0, percent, QvPBar->Max()));
            });
            // The server's own lines are for the administrator (the error log, when the send fails);
            // the person reads the outcome.
            connect(m_mail.get(), &SendMail::Status, this, [this](const QString &text) {
                m_serverAnswered = true;
                m_serverLines << text;
            });
            connect(m_mail.get(), &SendMail::SendSuccesful, this, [this] {
                addStatusLine(QStringLiteral(" [成功 !] 邮件已交给发送邮件服务器，发往 ") + m_mail->Recipients
                              + QStringLiteral("。--------[") + statusTime() + QLatin1Char(']'));
                // The wait was stopped when this send began, so endSend also hides the bar and
                // releases the hourglass.
                endSend();
                rememberRecipients();
            });
            connect(m_mail.get(), &SendMail::SendFailed, this, [this](const QString &explanation) {
                if (!m_serverLines.isEmpty())
                    PublicFunction_Bas::WriteErrLog(QStringLiteral("邮件未发送，发送邮件服务器的回答：") + kCrLf
                                                        + m_serverLines.join(kCrLf),
                                                    QStringLiteral("in [Frm_SendMail:Send]"), 1);
                // A server's reply is turned into a sentence for the person; an explanation that
                // does not start with three digits is shown as it came.
                const QString told = isServerReply(explanation) ? refusalSentence(explanation) : explanation;
                addStatusLine(QStringLiteral("   [ 失败 !]") + told + QStringLiteral("--------[") + statusTime()
                              + QLatin1Char(']'));
                // No server answered (it cannot be found or reached): there is no refusal to wait
                // out, the send is over.
                if (!m_serverAnswered) {
                    endSend();
                    return;
                }
                // The pointer and the bar stay until the wait is over; the window stays usable.
                QvBut_Send->setEnabled(true);
                // Uses the raw explanation, since the sentence shown to the person no longer holds
                // the marks. Ten minutes give 600,000 ms and sixty give 3,600,000, both well
                // within an int.
                FailureWait.setInterval(FailureWaitMinutes(explanation) * 60 * 1000);
                FailureWait.start();
            });
        }
        // The component is reused, so each field is set again, the empty ones too; otherwise a
        // value from the previous send could go out with this mail.
        SendMail &mail = *m_mail;
        mail.BodyFormat = 3;
        mail.Security = 1;
        mail.Server = account.MName();
        mail.FromAddress = account.MMailAddr();
        mail.SenderAccount = account.MUser();
        mail.Recipients = Txt_Accept->text().trimmed();
        mail.FromName = kSenderName;
        mail.CopyRecipients = Txt_CC->text().trimmed();
        mail.ReplyTo = QString();
        mail.BlindCopyRecipients = QString();
        mail.EnvelopeFrom = account.MMailAddr();
        mail.Subject = Txt_Title->text().trimmed();
        mail.Body = body;
        // isHidden() tells whether the picture itself was hidden, as deleteAttachment does.
        // isVisible() would also be false whenever the window is not on screen.
        mail.Attachment = ImgExcel->isHidden() ? QString() : ImgExcel->property("Tag").toString();
        mail.Asynchronous = true;
        mail.HeloDomain = QString();
        mail.Port = 0;
        mail.Authenticate = account.MLogon();
        mail.LoginAccount = account.MUser();
        mail.LoginPassword = account.MPDW();
        // A line break in a header (a picked entry, the stored account) is refused here too, told
        // as the missing fields are, so that no wait follows as after a server's refusal.
        if (const QString fault = mail.HeaderFault(); !fault.isEmpty()) {
            // Needed because the hourglass is already up and a bar from an earlier refusal may
            // still show, while the timer that would have ended both was stopped above.
            endFailureWait();
            MessageHandler::current().showTip(fault, kSendTipKind, title);
            return;
        }
        // No server set up (and no administrator's account), or one that is no server address: said
        // at once, in the same way, instead of a transfer that cannot start.
        if (const QString fault = mail.ServerFault(); !fault.isEmpty()) {
            endFailureWait();
            MessageHandler::current().showTip(fault, kSendTipKind, title);
            return;
        }
        // Cleared directly before the send, so that the failure handler judges and logs the lines
        // of this send alone.
        m_serverAnswered = false;
        m_serverLines.clear();

        QvPBar->setMax(100);
        QvPBar->setValue(1);
        QvPBar->show();
        // Keeps a second send from starting while this one runs. Success, failure and the catch
        // below each enable the button again.
        QvBut_Send->setEnabled(false);
        mail.Send();
    } catch (const TrappedError &error) {
        // endSend enables the button but spares the bar and the hourglass while a wait runs, as it
        // can when the error came before the wait was stopped. endFailureWait then clears these
        // too.
        endSend();
        endFailureWait();
        PublicFunction_Bas::LogError(error, QStringLiteral("[In Send MAil]"), kSendErrorType);
    }
}

// Ends a send without cutting short a wait: while FailureWait runs, the bar and the hourglass
// belong to it.
void Frm_SendMail::endSend()
{
    QvBut_Send->setEnabled(true);
    if (!FailureWait.isActive()) {
        QvPBar->hide();
        m_pointer.reset();
    }
}

// Serves as the timer's handler and as a general clean-up. It may be called when no wait is
// running, since each step then changes nothing.
void Frm_SendMail::endFailureWait()
{
    FailureWait.stop();
    QvPBar->hide();
    m_pointer.reset();
}

void Frm_SendMail::rememberRecipients()
{
    // The stored history is read in first, so that a new entry joins it instead of replacing it.
    fillPickList();
    // The whole text of the box is one entry, compared exactly, so "a,b" and "b,a" count as
    // different. A known entry keeps its place and does not mark the list as changed.
    const QString recipients = Txt_Accept->text();
    for (int i = 0; i < List_Select->count(); ++i) {
        if (List_Select->item(i)->text() == recipients)
            return;
    }
    // With "b" and "c" in the list, a send to "a" gives "a,b,c", which Form_Unload stores because
    // of the mark set here.
    List_Select->insertItem(0, recipients);
    List_Select->setProperty("Tag", kChangedTag);
}
