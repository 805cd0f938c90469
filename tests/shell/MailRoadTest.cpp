// Mail as a person uses it in the running program: 系统 ▸ 邮件服务器 set up with 应用 (in the database at
// once, before anything of the program's exit runs), then the sales ledger's 发送Mail with a subject, a
// text and a recipient's name in many scripts, to an SMTP server on the loopback address that reads
// the mail back.

#include "SalesLedger.h"

#include "support/loopback/SmtpTestServer.h"

#include "records/grid/RecordWindowClicks.h"

#include "controls/QvPressBar.h"
#include "platform/excel/WorkbookReader.h"
#include "services/Frm_MailServer.h"
#include "services/Frm_SendMail.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

const QString kLedger = QStringLiteral("销售");
const QString kManyScripts = QStringLiteral("€ ß ñ 한국어 繁體");

// The header's value, unfolded, with its RFC 2047 words (UTF-8, base64) decoded.
QString mailHeader(const QByteArray &message, const char *name)
{
    const QByteArray headers = message.left(message.indexOf("\r\n\r\n")).replace("\r\n ", " ");
    const QByteArray prefix = QByteArray(name) + ": ";
    QByteArray value;
    for (const QByteArray &line : headers.split('\n')) {
        if (line.startsWith(prefix))
            value = line.mid(prefix.size()).trimmed();
    }
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=( (?==\\?))?"));
    QString text = QString::fromLatin1(value);
    QString shown;
    qsizetype at = 0;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        shown += text.mid(at, found.capturedStart() - at)
                 + QString::fromUtf8(QByteArray::fromBase64(found.captured(1).toLatin1()));
        at = found.capturedEnd();
    }
    return shown + text.mid(at);
}

// The decoded content of each part of the multipart message, with the part's own headers.
QList<QPair<QByteArray, QByteArray>> mailParts(const QByteArray &message)
{
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"([^\"]+)\""));
    const QByteArray boundary = "--" + boundaryPattern.match(QString::fromLatin1(message)).captured(1).toLatin1();
    QList<QPair<QByteArray, QByteArray>> parts;
    const QList<QByteArray> pieces = message.mid(message.indexOf("\r\n\r\n") + 4).split('\n');
    QByteArray part;
    bool inPart = false;
    for (const QByteArray &line : pieces) {
        if (line.startsWith(boundary)) {
            if (inPart) {
                const qsizetype split = part.indexOf("\r\n\r\n");
                parts.append({part.left(split), QByteArray::fromBase64(part.mid(split + 4).replace("\r\n", ""))});
            }
            part.clear();
            inPart = !line.trimmed().endsWith("--");
            continue;
        }
        part += line + "\n";
    }
    return parts;
}

class MailRoadTest : public SalesRoadTest
{
};

TEST_P(MailRoadTest, TheServerIsStoredAtOnceAndAMailOfTheLedgerCarriesEveryTypedCharacter)
{
    SmtpTestServer server;
    MDIMain *main = startWithSales(kLedger, 3);
    ASSERT_TRUE(main);
    MessageBoxService::clear();

    // 系统 ▸ 邮件服务器: 应用, and the row is in the database while the program still runs; whatever ends
    // the program now, the setting stays.
    QString storedRow;
    answerModalWhenShown<Frm_MailServer>([&](Frm_MailServer *settings) {
        typeInto(settings->Txt_MailSaver, server.address());
        typeInto(settings->Txt_MailAddr, QStringLiteral("office@example.com"));
        tickCheckBox(settings->ChkLogon, true);
        typeInto(settings->Txt_User, QStringLiteral("office"));
        typeInto(settings->Txt_Paw, QStringLiteral("口令1"));
        clickWidget(settings->QvBut_Apply);
        storedRow = value(QStringLiteral("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = '*' AND "
                                         "UIC_KeyIndex = 'ALLServerSmtp'"))
                        .toString();
        clickWidget(settings->QvBut_cancel);
    });
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("邮件服务器")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(storedRow.startsWith("Server=" + server.address() + ",Logon =True,User=office,PDW="))
        << storedRow.toStdString();
    EXPECT_FALSE(storedRow.contains(QStringLiteral("口令")));

    // The ledger's 发送Mail: the rows go as the attachment, the typed texts as they were typed.
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    const QString to = kManyScripts + QStringLiteral(" <a@x.cn>");
    const QStringList lines = {kManyScripts, QStringLiteral("第二行")};
    QString status;
    int looks = 0;
    std::function<void(Frm_SendMail *)> fill = [&](Frm_SendMail *mail) {
        // A person types once the window stands with its attachment: the window makes it when it is
        // first activated, and the answer may come up while that is still under way.
        if (mail->ImgExcel->isHidden() && ++looks < 1000) {
            answerModalWhenShown<Frm_SendMail>(fill);
            return;
        }
        EXPECT_FALSE(mail->ImgExcel->isHidden()) << "the window shows no attachment";
        typeInto(mail->Txt_Accept, to);
        typeInto(mail->Txt_Title, kManyScripts);
        typeInto(mail->Txt_Content, lines.at(0));
        pressKey(mail->Txt_Content, Qt::Key_Return);
        typeKeys(mail->Txt_Content, lines.at(1));
        clickWidget(mail->QvBut_Send);
        // A guard against a hang, not a measure of time.
        (void)QTest::qWaitFor([mail] { return mail->QvBut_Send->isEnabled(); }, 30000);
        status = mail->Txt_Status->toPlainText();
        EXPECT_TRUE(mail->QvPBar->isHidden());
        clickWidget(mail->QvBut_cancel);
    };
    answerModalWhenShown<Frm_SendMail>(fill);
    ASSERT_TRUE(RecordWindowClicks::runCommand(window, 60));
    QCoreApplication::processEvents();
    EXPECT_TRUE(status.startsWith(QStringLiteral(" [成功 !] 邮件已交给发送邮件服务器"))) << status.toStdString();

    ASSERT_EQ(server.mails().size(), 1);
    const SmtpTestServer::Mail received = server.mails().first();
    EXPECT_EQ(received.from, "<office@example.com>");
    EXPECT_EQ(received.recipients, QList<QByteArray>{"<a@x.cn>"});
    EXPECT_EQ(server.user(), "office");
    EXPECT_EQ(QString::fromUtf8(server.password()), QStringLiteral("口令1"));
    EXPECT_EQ(mailHeader(received.data, "Subject"), kManyScripts);
    EXPECT_EQ(mailHeader(received.data, "To"), to);
    const auto parts = mailParts(received.data);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].first.contains("charset=UTF-8")) << parts[0].first.toStdString();
    const QString page = QString::fromUtf8(parts[0].second);
    EXPECT_TRUE(page.contains(QStringLiteral("content=\"text/html; charset=UTF-8\""))) << page.toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("<pre>\r\n") + lines.join(u'\n') + QStringLiteral("</pre></body></html>")))
        << page.toStdString();
    EXPECT_TRUE(parts[1].first.contains("attachment"));
    EXPECT_TRUE(parts[1].second.startsWith("PK"));
    // The attached sheet: the captions of the ledger's columns as its header row, then the rows with
    // their numbers and dates typed, as the ledger holds them.
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("attached.xlsx"));
    QFile attached(book);
    ASSERT_TRUE(attached.open(QIODevice::WriteOnly));
    attached.write(parts[1].second);
    attached.close();
    excel::WorkbookReader reader;
    ASSERT_TRUE(reader.open(book)) << reader.errorString().toStdString();
    excel::SheetData sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    QStringList headings;
    for (int col = 0; col < sheet.columnCount(); ++col)
        headings << sheet.value(0, col).toString();
    QMap<QString, int> at;
    for (const road::Column &column : sales::kColumns) {
        at.insert(column.caption, int(headings.indexOf(column.caption)));
        EXPECT_GE(at.value(column.caption), 0) << column.caption.toStdString() << " in " << headings.join(",").toStdString();
    }
    ASSERT_EQ(sheet.rowCount(), 4);
    QSet<int> quantities;
    for (int row = 1; row < sheet.rowCount(); ++row) {
        const QVariant quantity = sheet.value(row, at.value(QStringLiteral("数量")));
        const QVariant amount = sheet.value(row, at.value(QStringLiteral("金额")));
        const QVariant day = sheet.value(row, at.value(QStringLiteral("日期")));
        EXPECT_EQ(quantity.typeId(), QMetaType::Double) << row;
        EXPECT_EQ(amount.typeId(), QMetaType::Double) << row;
        EXPECT_TRUE(day.typeId() == QMetaType::QDate || day.typeId() == QMetaType::QDateTime) << row;
        // Row i of the ledger has the quantity i + 1 here.
        const int i = quantity.toInt() - 1;
        ASSERT_TRUE(i >= 0 && i < 3) << row;
        quantities << i;
        const sales::Row expected = sales::row(i);
        EXPECT_EQ(sheet.value(row, at.value(QStringLiteral("地区"))).toString(), expected.region);
        EXPECT_EQ(sheet.value(row, at.value(QStringLiteral("产品"))).toString(), expected.product);
        EXPECT_EQ(qRound64(amount.toDouble() * 100), expected.cents) << row;
        EXPECT_EQ(day.toDate(), expected.day) << row;
    }
    EXPECT_EQ(quantities, (QSet<int>{0, 1, 2}));
    EXPECT_EQ(prompts(), QStringList());
    closeTab(main, window);
    stopProgram();
}

KORVANE_INSTANTIATE_ON_ENGINES(MailRoadTest);

} // namespace
