// The send-mail window against an SMTP server on the loopback address: the grid exported as the
// attachment, the field checks, the pick list, the remembered recipients and the server's refusals.

#include "support/OpenedFiles.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "support/loopback/SmtpTestServer.h"

#include "base/Globals.h"
#include "base/MEncACS_cls.h"
#include "base/SysInfo_cls.h"
#include "controls/QvButton.h"
#include "controls/QvPressBar.h"
#include "db/DBConfig.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "services/Frm_SendMail.h"
#include "services/MailServer.h"
#include "services/SendMail.h"
#include "services/ServiceWindows.h"
#include "widgets/WindowRegistry.h"
#include "core/CallByName.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One part of a received multipart mail: its header block and its decoded body.
struct ReceivedPart
{
    QByteArray headers;
    QByteArray body;
};

// The message as the tests look at it: parseMail fills it once, after which header() finds single
// fields by name.
struct ReceivedMail
{
    QByteArray headers; // unfolded
    QList<ReceivedPart> parts;

    // Finds the first line with this name, whatever its case, and returns the text after the colon
    // without outer blanks, or an empty array if there is none. It needs unfolded headers, since
    // it reads one line per field.
    QByteArray header(const char *name) const
    {
        for (const QByteArray &line : headers.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith(QByteArray(name).toLower() + ":"))
                return trimmed.mid(qsizetype(qstrlen(name)) + 1).trimmed();
        }
        return QByteArray();
    }
};

// Cuts the message at the first blank line, then walks the body line by line and closes a part at
// each boundary. A part is stored only when the next boundary line arrives, so one with no closing
// boundary is left out of the result.
ReceivedMail parseMail(const QByteArray &data)
{
    ReceivedMail mail;
    const qsizetype split = data.indexOf("\r\n\r\n");
    // Unfolding must come first: once every CRLF has become LF, a continuation line could no
    // longer be told by this pattern, and a long subject or a boundary on a folded line would be
    // lost.
    mail.headers = data.left(split).replace("\r\n ", " ").replace("\r\n", "\n");
    const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"([^\"]+)\""));
    const QString boundary = boundaryPattern.match(QString::fromLatin1(mail.header("Content-Type"))).captured(1);
    // Splitting at LF leaves the CR on each line, so adding LF again below restores the original
    // CRLF that finish searches for.
    const QList<QByteArray> sections = data.mid(split + 4).split('\n');
    QByteArray current;
    bool inPart = false;
    // Does nothing outside a part, which is how text before the first boundary gets dropped.
    // Inside one it splits headers from body at the blank line and removes the line breaks from
    // the base64 text before decoding.
    const auto finish = [&mail, &current, &inPart] {
        if (!inPart)
            return;
        const qsizetype end = current.indexOf("\r\n\r\n");
        mail.parts << ReceivedPart{current.left(end), QByteArray::fromBase64(current.mid(end + 4).replace("\r\n", ""))};
    };
    for (const QByteArray &line : sections) {
        if (line.startsWith("--" + boundary.toLatin1())) {
            finish();
            current.clear();
            // The last boundary line ends in two further hyphens and opens no new part; trimmed()
            // takes off the CR that would hide them.
            inPart = !line.trimmed().endsWith("--");
            continue;
        }
        current += line + "\n";
    }
    return mail;
}

// The text of a header made of RFC 2047 words (UTF-8, base64) and plain text.
QString decodeWords(const QByteArray &value)
{
    // Compiled once and shared by all calls. It knows just the form with UTF-8 and a capital B;
    // anything else stays in the result as it was.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    const QString text = QString::fromLatin1(value);
    QString decoded;
    qsizetype at = 0;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString between = text.mid(at, found.capturedStart() - at);
        // Blanks between two encoded words are not part of the text.
        if (at == 0 || !between.trimmed().isEmpty())
            decoded += between;
        // Each word is decoded on its own, so a character split across two words would come out
        // damaged and the comparison with the subject would fail.
        decoded += QString::fromUtf8(QByteArray::fromBase64(found.captured(1).toLatin1()));
        at = found.capturedEnd();
    }
    // Whatever follows the last word is plain text, such as the address in angle brackets after an
    // encoded sender name.
    return decoded + text.mid(at);
}

// Fixture that owns the server, the message recorder, a 2 by 2 grid and the window under test.
// Tests call open(), work on the fields, then close(); a test may open again, which replaces the
// window. The sheet has to be declared before the grid, which is built from its address.
class SendMailWindowTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        // A skipped or failed base set-up leaves the members below unset. TearDown still runs
        // then, and resetting empty holders does no harm.
        if (IsSkipped() || HasFatalFailure())
            return;
        messages.emplace();
        server = std::make_unique<SmtpTestServer>();
        MailServer &account = RequireMailServer();
        account.setMName(server->address());
        account.setMLogon(true);
        account.setMUser(QStringLiteral("office"));
        // Chinese characters and a comma in the password must reach the server unchanged; the
        // first test compares them.
        account.setMPDW(QStringLiteral("口令,1"));
        account.setMMailAddr(QStringLiteral("office@example.com"));
        sheet.setMaxCols(2);
        sheet.setMaxRows(2);
        // The column comes first and both indexes count from 1: (2, 1) is the heading of the
        // second column and (2, 2) the number beneath it.
        sheet.setText(1, 1, QStringLiteral("名称"));
        sheet.setText(2, 1, QStringLiteral("数量"));
        sheet.setText(1, 2, QStringLiteral("螺丝"));
        sheet.setValue(2, 2, 12);
    }

    void TearDown() override
    {
        // The window goes before the server and the message recorder, so both still exist while it
        // is being destroyed.
        window.reset();
        server.reset();
        messages.reset();
        // These settings outlive the process. Left in place, the administrator's account written
        // by one test would be there for the next.
        QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR")).remove(QStringLiteral("Mail"));
        CatalogueTablesTest::TearDown();
    }

    // Made by name and handed the grid by member name, as the data windows do.
    Frm_SendMail *open()
    {
        // Creation goes by name, so the windows have to be registered first. This runs on each
        // open, several times within some tests.
        services::RegisterWindows();
        // The new window is created before reset() destroys the previous one, so on a second open
        // both exist for a moment.
        window.reset(qobject_cast<Frm_SendMail *>(WindowRegistry::Create(QStringLiteral("Frm_SendMail"))));
        EXPECT_TRUE(window);
        CallByName(window.get(), "SetData", {QVariant::fromValue<QObject *>(&grid)});
        window->show();
        window->activateWindow();
        // Widgets get the keyboard focus only in the active window, and the pick icon goes to the
        // field that has it.
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        return window.get();
    }

    // Fills the fields, presses send and waits for the outcome; false when none came.
    bool send(const QString &to, const QString &subject, const QString &cc = QString(),
              const QString &text = QStringLiteral("正文"))
    {
        typeInto(window->Txt_Accept, to);
        typeInto(window->Txt_CC, cc);
        typeInto(window->Txt_Title, subject);
        // Line by line, Enter between the lines.
        const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        typeInto(window->Txt_Content, lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            pressKey(window->Txt_Content, Qt::Key_Return);
            typeKeys(window->Txt_Content, lines[i]);
        }
        clickWidget(window->QvBut_Send);
        SendMail *mail = window->mailComponent();
        // A disabled button is the sign that a send is under way. If it is still enabled the
        // window refused the mail or gave up at once, and waiting would only run into the time
        // limit.
        if (!mail || window->QvBut_Send->isEnabled())
            return false;
        // The outcome has to come through the event loop, after these connections are made; a
        // signal given during the click itself would be missed.
        QEventLoop loop;
        QObject::connect(mail, &SendMail::SendSuccesful, &loop, &QEventLoop::quit);
        QObject::connect(mail, &SendMail::SendFailed, &loop, &QEventLoop::quit);
        // Success and failure both leave this true, so callers must look at the server or the
        // status text to learn which it was. The loop is the timer's context object: once it is
        // gone the callback cannot run, and its references to these locals are never used late.
        bool answered = true;
        // A guard against a hang, not a measure of time.
        QTimer::singleShot(30000, &loop, [&loop, &answered] {
            answered = false;
            loop.quit();
        });
        loop.exec();
        return answered;
    }

    void close() { clickWidget(window->QvBut_cancel); }

    // Splitting an empty text still gives one empty string, so first() can be used on the result.
    QStringList statusLines() const { return window->Txt_Status->toPlainText().split(QLatin1Char('\n')); }

    QString history() { return user.GetAllUserConfig("Mail", "Select"); }

    // Held as an optional so that SetUp and TearDown decide how long it exists, not the life of
    // the fixture.
    std::optional<TestMessageHandler> messages;
    std::unique_ptr<SmtpTestServer> server;
    spread::SheetModel sheet;
    spread::SheetView grid{&sheet};
    std::unique_ptr<Frm_SendMail> window;
};

TEST_P(SendMailWindowTest, SendsTheExportedGridWithTheTypedTextThroughTheAccount)
{
    open();
    // The window keeps the path of the exported workbook in the Tag of the attachment picture.
    const QString attachment = window->ImgExcel->property("Tag").toString();
    ASSERT_TRUE(attachment.endsWith(".xlsx")) << attachment.toStdString();
    EXPECT_TRUE(QFile::exists(attachment));
    EXPECT_FALSE(window->ImgExcel->isHidden());

    // Has to exist before the double click, since it records which files get opened.
    OpenedFiles opened;
    sendMouse(window->ImgExcel, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(opened.files, QStringList{attachment});

    const QString text = QStringLiteral("本月库存\r\n<b>合计</b> 12");
    // A subject long enough to be folded into several encoded words.
    const QString subject = QStringLiteral("本月各仓库库存数量与金额汇总报表（含明细）");
    // The blanks around the recipients and the subject are deliberate; the comparisons below
    // expect them gone.
    ASSERT_TRUE(send(QStringLiteral(" a@x.cn, b@x.cn "), " " + subject + " ", QStringLiteral("c@x.cn"), text));
    EXPECT_TRUE(messages->errors.isEmpty());
    ASSERT_EQ(server->mails().size(), 1);
    const SmtpTestServer::Mail received = server->mails().first();
    EXPECT_EQ(received.from, "<office@example.com>");
    EXPECT_EQ(received.recipients, (QList<QByteArray>{"<a@x.cn>", "<b@x.cn>", "<c@x.cn>"}));
    EXPECT_EQ(server->user(), "office");
    EXPECT_EQ(QString::fromUtf8(server->password()), QStringLiteral("口令,1"));

    const ReceivedMail mail = parseMail(received.data);
    EXPECT_EQ(decodeWords(mail.header("Subject")), subject);
    // Checked on the raw data, because parseMail has already joined the folded lines. Each further
    // encoded word stands on a continuation line that starts with a blank.
    EXPECT_TRUE(received.data.contains("?=\r\n =?UTF-8?B?"));
    EXPECT_EQ(decodeWords(mail.header("From")), QStringLiteral("托尔瓦论坛 <office@example.com>"));
    EXPECT_EQ(mail.header("To"), "a@x.cn, b@x.cn");
    EXPECT_EQ(mail.header("Cc"), "c@x.cn");
    EXPECT_FALSE(mail.header("Date").isEmpty());
    // The part after the @ is the domain of the sender's address.
    EXPECT_TRUE(mail.header("Message-ID").endsWith("@example.com>"));
    ASSERT_EQ(mail.parts.size(), 2);
    EXPECT_TRUE(mail.parts[0].headers.contains("text/html; charset=UTF-8"));
    EXPECT_EQ(QString::fromUtf8(mail.parts[0].body), Frm_SendMail::MailBody(window->Txt_Content->toPlainText()));
    // The text box joins its lines with LF, so the typed line break arrives as LF while the breaks
    // of the template around it are CRLF.
    EXPECT_TRUE(QString::fromUtf8(mail.parts[0].body).contains(QStringLiteral("<pre>\r\n本月库存\n<b>合计</b> 12</pre>")));
    EXPECT_TRUE(Frm_SendMail::MailBody(text).startsWith(
        QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                       "<title>拓瓦科技，科瓦恩数据平台 (")));
    EXPECT_TRUE(Frm_SendMail::MailBody(text).endsWith(QStringLiteral(") </title>\r\n</head><body><pre>\r\n") + text
                                                      + QStringLiteral("</pre></body></html>")));

    // The attachment is the grid as a workbook.
    EXPECT_TRUE(mail.parts[1].headers.contains("attachment"));
    QTemporaryDir folder;
    const QString copy = folder.filePath("back.xlsx");
    // The reader opens a path, so the decoded attachment is written out first, and closed so that
    // all of it is on disk.
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mail.parts[1].body);
    file.close();
    excel::WorkbookReader reader;
    ASSERT_TRUE(reader.open(copy)) << reader.errorString().toStdString();
    excel::SheetData data;
    ASSERT_TRUE(reader.readSheet(0, &data));
    // The reader takes the row first and counts from 0, so grid cell (1, 2) is found here as (1,
    // 0), and (2, 2) as (1, 1).
    EXPECT_EQ(data.value(1, 0).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(data.value(1, 1).toInt(), 12);

    // The newest status line is the success; the server's replies are below it.
    const QStringList lines = statusLines();
    // One line in all: the success sentence. The replies the server gave along the way must not
    // show up here.
    EXPECT_EQ(lines.size(), 1) << "no line of the server's own";
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral(" [成功 !] 邮件已交给发送邮件服务器，发往 ")))
        << lines.first().toStdString();
    EXPECT_TRUE(window->QvPBar->isHidden());
    EXPECT_TRUE(window->QvBut_Send->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Delete: the next mail goes without attachment.
    clickWidget(window->QvBut_Del);
    EXPECT_TRUE(window->ImgExcel->isHidden());
    ASSERT_TRUE(send(QStringLiteral("a@x.cn"), QStringLiteral("二")));
    ASSERT_EQ(server->mails().size(), 2);
    // The one part left is the text. This also shows that one window can send a second mail after
    // the first.
    EXPECT_EQ(parseMail(server->mails().last().data).parts.size(), 1);

    // Unloading removes the file the window exported.
    close();
    // The file goes even though Delete had already taken it off the mail.
    EXPECT_FALSE(QFile::exists(attachment));
}

TEST_P(SendMailWindowTest, RecipientsAndSubjectAreRequired)
{
    // Blanks count as nothing entered. With both fields empty the tip is about the recipients, so
    // they are checked before the subject.
    const struct
    {
        const char *to;
        const char *subject;
        const char *tip;
    } cases[] = {{"", "", "请您输入收件人"}, {"  ", "主题", "请您输入收件人"}, {"a@x.cn", " ", "请您输入邮件主题"}};
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tip);
        // All three cases share one window and one recorder, so earlier tips have to go for the
        // count of 1 to mean this case.
        messages->tips.clear();
        EXPECT_FALSE(send(QString::fromUtf8(c.to), QString::fromUtf8(c.subject)));
        ASSERT_EQ(messages->tips.size(), 1);
        EXPECT_EQ(messages->tips[0].text, QString::fromUtf8(c.tip));
        EXPECT_EQ(messages->tips[0].kind, 2);
        EXPECT_EQ(messages->tips[0].title, SysInfo->sSysName);
    }
    EXPECT_EQ(server->connections(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    close();
}

TEST_P(SendMailWindowTest, AStoredTextWithALineBreakIsRefusedAndNothingIsSent)
{
    // Entries of the remembered list and the stored account, written by other programs or by hand:
    // picking such an entry, or sending through such an account, puts a line break into a header.
    ASSERT_TRUE(user.SetAllUserConfig("Mail", "Select", "a@x.cn\r\nBcc: evil@x.cn,b@x.cn\nBcc: evil@x.cn"));
    // Commas separate the remembered entries, so row 0 carries a CRLF and row 1 a bare LF, and the
    // stored sender brings a lone CR. The stored account has to be the last case: it replaces the
    // working one, and later picks would then meet the sender's fault as well.
    const struct
    {
        const char *label;
        int pickedRow;  // -1: nothing picked
        bool copyField; // the row goes into the copy field
        const char *storedAccount; // when set, the account as stored
        const char *tip;
    } cases[] = {
        {"recipient picked", 0, false, nullptr, "邮件的收件人中含有换行符，邮件未发送。"},
        {"copy picked", 1, true, nullptr, "邮件的抄送中含有换行符，邮件未发送。"},
        {"stored sender", -1, false, "MailAddr=office@example.com\rBcc: evil@x.cn,Logon =False,User=office,",
         "邮件的发件人地址中含有换行符，邮件未发送。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        messages->tips.clear();
        if (c.storedAccount) {
            ASSERT_TRUE(user.SetAllUserConfig("Smtp", "Server",
                                              "Server=" + server->address() + "," + QString::fromUtf8(c.storedAccount)));
            gMailServer.reset(); // read from the store on the send
        }
        open();
        // A good recipient first, so that in the copy and sender cases the field under test is the
        // only one at fault.
        typeInto(window->Txt_Accept, QStringLiteral("a@x.cn"));
        if (c.pickedRow >= 0) {
            QLineEdit *field = c.copyField ? window->Txt_CC : window->Txt_Accept;
            // Typing moves the focus to the field and empties it, so the picked entry becomes its
            // whole content and the icon opens the list for this field.
            typeInto(field, QString());
            QCoreApplication::processEvents();
            clickWidget(window->ImgInfo);
            QCoreApplication::processEvents();
            ASSERT_TRUE(window->List_Select->isVisible());
            clickItem(window->List_Select, window->List_Select->model()->index(c.pickedRow, 0));
            pressKey(window->List_Select, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Makes sure the line break survived the way from the list into the field; without it
            // the refusal below would prove nothing.
            ASSERT_TRUE(field->text().contains(u'\n')) << field->text().toStdString();
        }
        typeInto(window->Txt_Title, QStringLiteral("主题"));
        // Clicked directly, because send() would type into the recipient fields again and
        // overwrite the picked entry.
        clickWidget(window->QvBut_Send);
        QCoreApplication::processEvents();
        ASSERT_EQ(messages->tips.size(), 1);
        EXPECT_EQ(messages->tips[0].text, QString::fromUtf8(c.tip));
        EXPECT_EQ(messages->tips[0].kind, 2);
        EXPECT_EQ(server->connections(), 0);
        EXPECT_TRUE(window->QvBut_Send->isEnabled());
        EXPECT_TRUE(window->QvPBar->isHidden());
        // The wait belongs to refusals by the server; a mail stopped beforehand can be corrected
        // and sent right away.
        EXPECT_FALSE(window->FailureWait.isActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        close();
    }
    EXPECT_TRUE(server->mails().isEmpty());
}

TEST_P(SendMailWindowTest, ThePickListAddsAnEntryToTheFocusedField)
{
    ASSERT_TRUE(user.SetAllUserConfig("Mail", "Select", "a@x.cn,b@x.cn"));
    const struct
    {
        bool copyField;
        const char *before;
        int row;
        const char *after;
    } cases[] = {
        {false, "", 0, "a@x.cn"},
        {false, "  ", 1, "b@x.cn"},
        {false, "c@x.cn", 0, "c@x.cn,a@x.cn"},
        {true, " c@x.cn, ", 1, "c@x.cn,b@x.cn"},
        {true, "c@x.cn", -1, "c@x.cn"}, // nothing selected: the list only hides
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        QLineEdit *field = c.copyField ? window->Txt_CC : window->Txt_Accept;
        typeInto(field, QString::fromUtf8(c.before));
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->ImgInfo->isVisible());
        EXPECT_EQ(window->ImgInfo->property("Tag").toString(), c.copyField ? "Bottom" : "Top");
        // QRect::right() is the last pixel inside, x + width - 1, so the first 1 gets to the
        // field's edge and the 3 is the gap. The list below uses bottom() in the same way, with a
        // gap of one pixel.
        EXPECT_EQ(window->ImgInfo->pos(), QPoint(field->geometry().right() + 1 + 3, field->y() + 3));
        clickWidget(window->ImgInfo);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->List_Select->isVisible());
        EXPECT_EQ(window->List_Select->pos(), QPoint(field->x(), field->geometry().bottom() + 1 + 1));
        EXPECT_EQ(window->List_Select->count(), 2);
        if (c.row < 0) {
            window->List_Select->clearSelection(); // as the list may open
        } else {
            clickItem(window->List_Select, window->List_Select->model()->index(c.row, 0));
            // Confirms that the click chose the row before Return is pressed on it.
            ASSERT_EQ(window->List_Select->currentRow(), c.row);
        }
        pressKey(window->List_Select, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->List_Select->isVisible());
        EXPECT_EQ(field->text(), QString::fromUtf8(c.after));
    }

    // Escape hides the list and leaves the window open.
    clickWidget(window->Txt_Accept);
    QCoreApplication::processEvents();
    clickWidget(window->ImgInfo);
    pressKey(window->List_Select, Qt::Key_Escape);
    EXPECT_FALSE(window->List_Select->isVisible());
    EXPECT_TRUE(window->isVisible());
    close();
    // The list was only read: nothing is stored.
    EXPECT_EQ(history(), "a@x.cn,b@x.cn");
}

TEST_P(SendMailWindowTest, SuccessfulRecipientsAreRememberedOnceAndStoredCutAtUnload)
{
    // 30 entries of 11 characters: far more than the stored 255.
    QStringList old;
    for (int i = 0; i < 30; ++i)
        old << QStringLiteral("u%1@x.cn").arg(i, 3, 10, QLatin1Char('0'));
    const QString stored = old.join(',');
    ASSERT_TRUE(user.SetAllUserConfig("Mail", "Select", stored));

    // A failed send, a mere read of the list, a close: nothing changes.
    server->refuseRcpt = true;
    open();
    ASSERT_TRUE(send(QStringLiteral("new@x.cn"), QStringLiteral("主题")));
    clickWidget(window->Txt_Accept); // its pick icon shows beside it
    clickWidget(window->ImgInfo);
    close();
    // Still all 299 characters: closing does not write the list, and so does not cut it, unless a
    // mail went through.
    EXPECT_EQ(history(), stored);

    server->refuseRcpt = false;
    open();
    ASSERT_TRUE(send(QStringLiteral("new@x.cn, b@x.cn"), QStringLiteral("主题")));
    ASSERT_TRUE(send(QStringLiteral("new@x.cn, b@x.cn"), QStringLiteral("再一次")));
    // The recipients text is remembered whole as one item at the top. Sending to it twice adds it
    // once, hence 30 + 1 = 31 items.
    EXPECT_EQ(window->List_Select->item(0)->text(), QStringLiteral("new@x.cn, b@x.cn"));
    EXPECT_EQ(window->List_Select->count(), 31);
    close();
    // The new entry and its comma take 17 characters, which leaves 238 of the old list: 23 entries
    // with their commas and 8 characters of the next. The cut goes by length alone and may fall
    // inside an address.
    EXPECT_EQ(history(), (QStringLiteral("new@x.cn, b@x.cn,") + stored).left(255));
    EXPECT_EQ(history().size(), 255);
    // In the database at once: a program ended from outside keeps the list.
    EXPECT_EQ(scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = '*' AND UIC_KeyIndex = 'ALLSelectMail'")
                  .toString(),
              history());
}

// A refusal is told as a sentence of what it means; the server's own lines go to the error log.
TEST_P(SendMailWindowTest, ARefusalIsToldInASentenceLogsTheServersTextAndWaits)
{
    const QString logged = QStringLiteral("服务器的回答已记入错误日志。");
    // The wait is 10 minutes, or 60 when the reply contains MI:STC. The last case has the same
    // text in small letters and gets 10, so the match depends on the case.
    const struct
    {
        const char *label;
        bool refuseAuth;
        bool refuseRcpt;
        QByteArray refuseData;
        const char *reply;
        QString told;
        int minutes;
    } cases[] = {
        {"auth", true, false, {}, "535 5.7.8 Authentication credentials invalid",
         QStringLiteral("发送邮件服务器拒绝了邮箱账号或密码，邮件未发送。请在“系统 ▸ 邮件服务器”中检查账号与密码。"), 10},
        {"rcpt", false, true, {}, "550 5.1.1 Mailbox unavailable",
         QStringLiteral("发送邮件服务器不接受收件人或发件人的地址，邮件未发送。请检查邮件地址。"), 10},
        {"data", false, false, "5.7.1 MI:STC too many mails", "554 5.7.1 MI:STC too many mails",
         QStringLiteral("发送邮件服务器拒绝了这封邮件，邮件未发送。"), 60},
        {"data, small letters", false, false, "5.7.1 mi:stc too many mails", "554 5.7.1 mi:stc too many mails",
         QStringLiteral("发送邮件服务器拒绝了这封邮件，邮件未发送。"), 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        server = std::make_unique<SmtpTestServer>();
        server->refuseAuth = c.refuseAuth;
        server->refuseRcpt = c.refuseRcpt;
        server->refuseDataText = c.refuseData;
        // Each case has a new server with its own address, so the live account must be pointed at
        // it before the window sends.
        gMailServer->setMName(server->address());
        open();
        // True only says that an outcome arrived; here it is the refusal.
        ASSERT_TRUE(send(QStringLiteral("a@x.cn"), QStringLiteral("主题")));
        EXPECT_TRUE(server->mails().isEmpty());
        const QString first = statusLines().first();
        EXPECT_TRUE(first.startsWith(QStringLiteral("   [ 失败 !]") + c.told + logged + "--------[")) << first.toStdString();
        // The first three characters are the reply code, for example 535, which belongs in the log
        // and not in the window.
        EXPECT_FALSE(window->Txt_Status->toPlainText().contains(QString::fromLatin1(c.reply).left(3)))
            << window->Txt_Status->toPlainText().toStdString();
        const QStringList rows = errorLogRows();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_TRUE(rows.last().contains(QString::fromLatin1(c.reply))) << rows.last().toStdString();
        EXPECT_TRUE(rows.last().contains(QStringLiteral("|in [Frm_SendMail:Send]|1|"))) << rows.last().toStdString();
        EXPECT_TRUE(window->FailureWait.isActive());
        // The interval is in milliseconds, so 10 minutes are 600000 and 60 minutes 3600000.
        EXPECT_EQ(window->FailureWait.interval(), c.minutes * 60 * 1000);
        EXPECT_FALSE(window->QvPBar->isHidden());
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // The wait shows in the pointer and the bar but does not lock the window: the user may try
        // again during it.
        EXPECT_TRUE(window->QvBut_Send->isEnabled());
        if (c.minutes == 60) {
            // When the wait is over the pointer and the bar go back.
            window->FailureWait.start(0);
            // Restarted with 0, the timer fires on the next pass instead of an hour later; the
            // loop runs until it has stopped.
            while (window->FailureWait.isActive())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            EXPECT_TRUE(window->QvPBar->isHidden());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        close();
        // The window object outlives its closing, since the fixture owns it, so its timer can
        // still be asked.
        EXPECT_FALSE(window->FailureWait.isActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // None of the refused recipients was remembered.
    EXPECT_EQ(history(), "");
}

TEST_P(SendMailWindowTest, AnAttachmentThatCannotBeReadIsLoggedAndNothingIsSent)
{
    open();
    // The workbook is removed after the window exported it, so the fault appears only when the
    // send tries to read it.
    ASSERT_TRUE(QFile::remove(window->ImgExcel->property("Tag").toString()));
    // False because the button is enabled again at once: the fault ends the send before there is
    // any outcome to wait for.
    EXPECT_FALSE(send(QStringLiteral("a@x.cn"), QStringLiteral("主题")));
    const QStringList logged = errorLogRows();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("|[In Send MAil]|1|"))) << logged.first().toStdString();
    EXPECT_EQ(server->connections(), 0);
    EXPECT_TRUE(window->QvPBar->isHidden());
    EXPECT_TRUE(window->QvBut_Send->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    close();
}

TEST_P(SendMailWindowTest, WithoutAServerTheAdministratorsAccountSendsAndIsNotStored)
{
    // Drops the account that SetUp filled in, so the window has to look for one, and nothing is
    // stored for it to find.
    gMailServer.reset();
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    settings.setValue(QStringLiteral("Mail/server"), server->address());
    settings.setValue(QStringLiteral("Mail/sender"), QStringLiteral("admin@example.com"));
    settings.setValue(QStringLiteral("Mail/user"), QStringLiteral("admin"));
    MEncACS_cls cipher;
    // The password is kept enciphered in the settings, so it must be written with the same cipher
    // and pass phrase. The check at the server shows that it was turned back correctly.
    settings.setValue(QStringLiteral("Mail/password"), cipher.EncodeStr(QStringLiteral("s3cret"), DBConfig::PassPhrase()));
    // Writes the values out so that other QSettings objects can see them.
    settings.sync();

    open();
    ASSERT_TRUE(send(QStringLiteral("a@x.cn"), QStringLiteral("主题")));
    ASSERT_EQ(server->mails().size(), 1);
    EXPECT_EQ(server->mails().first().from, "<admin@example.com>");
    EXPECT_EQ(server->user(), "admin");
    EXPECT_EQ(server->password(), "s3cret");
    EXPECT_EQ(gMailServer->MName(), server->address());
    close();
    // The borrowed account stays in memory; the store must remain empty even after the window has
    // closed.
    EXPECT_EQ(user.GetAllUserConfig("Smtp", "Server"), "");
}

TEST_P(SendMailWindowTest, Screenshot)
{
    ASSERT_TRUE(user.SetAllUserConfig("Mail", "Select", "a@x.cn,b@x.cn"));
    open();
    ASSERT_TRUE(send(QStringLiteral("a@x.cn"), QStringLiteral("库存报表")));
    // The focus brings the pick icon to this field, so the picture shows the list open together
    // with the status line of the mail just sent.
    clickWidget(window->Txt_Accept);
    QCoreApplication::processEvents();
    clickWidget(window->ImgInfo);
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(window.get(), "Frm_SendMail"));
    close();
}

// Tests written with TEST_P run only through an instantiation, so every test of this fixture
// depends on this line.
KORVANE_INSTANTIATE_ON_ENGINES(SendMailWindowTest);

} // namespace
