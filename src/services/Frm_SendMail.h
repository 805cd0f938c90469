#pragma once

// The send-mail window "发送邮件": the rows a data window shows go out as the attachment of a mail
// through the shared SMTP account. The window exports the grid handed in by SetData when it is
// first activated; the user types recipients, copies, a subject and a text, and sends any number of
// times. Recipients of successful sends are remembered for every user and offered in a pick list.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTextEdit;
class QvButton;
class QvPressBar;
class SendMail;
class WaitPointer;

namespace spread {
class SheetView;
}

class Frm_SendMail : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_SendMail(QWidget *parent = nullptr);
    ~Frm_SendMail() override;

    // Keeps the grid (a spread::SheetView) for the export on first activation.
    Q_INVOKABLE void SetData(QObject *grid);
    // Keeps a list of addresses with the window; nothing of the window uses it.
    Q_INVOKABLE void SedMailList(const QStringList &list);

    // The mail body: the typed text unchanged inside a small HTML page.
    static QString MailBody(const QString &text);
    // The minutes to wait after a refused send: 60 when the explanation holds "MI:SFQ" or "MI:STC"
    // (in these letters), else 10.
    static int FailureWaitMinutes(const QString &explanation);

    QLineEdit *Txt_Accept;
    QLineEdit *Txt_CC;
    QLineEdit *Txt_Title;
    QTextEdit *Txt_Content;
    QLabel *ImgExcel;
    QvButton *QvBut_Del;
    QvButton *QvBut_Send;
    QvButton *QvBut_cancel;
    QLabel *ImgInfo;
    QListWidget *List_Select;
    QvPressBar *QvPBar;
    QPlainTextEdit *Txt_Status;
    // After a refused send: holds the hourglass and the shown bar until it fires or the window goes.
    QTimer FailureWait;

    // The mail component, made on the first send.
    SendMail *mailComponent() const { return m_mail.get(); }

public Q_SLOTS:
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Activate();
    void Form_Unload();
    void sendClicked();
    void deleteAttachment();
    void openAttachment();
    void showPickList();
    void pickEntry();
    void fillPickList();
    void addStatusLine(const QString &line);
    void rememberRecipients();
    void endSend();
    void endFailureWait();

    QPointer<spread::SheetView> m_grid;
    bool m_exported = false;
    // Whether the server gave any reply line during the running send.
    bool m_serverAnswered = false;
    // The server's reply lines of the running send: the error log keeps them when it fails.
    QStringList m_serverLines;
    // The file this window exported; removed when the window unloads.
    QString m_madeFile;
    QStringList m_mailList;
    std::unique_ptr<SendMail> m_mail;
    std::unique_ptr<WaitPointer> m_pointer;
};
