#pragma once

// The program update window: lists the new version's files, downloads them one after the other
// into the day's folder below the program folder when the user presses "更新", and starts the new
// program when every file came over HTTPS with the server's certificate and host name checked; files
// that came over plain HTTP are kept, nothing is started and the window says so. A file is kept only
// when it arrived whole; a bad path, a short body, a refused certificate or three failed tries stop
// the run with nothing started.

#include "services/UpdateTransfer.h"

#include <QDialog>
#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QTextEdit;
class QvButton;

class Frm_Updata : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString RootURL MEMBER RootURL)

public:
    explicit Frm_Updata(QWidget *parent = nullptr);
    ~Frm_Updata() override;

    // Shows the list as the check passes it and clears the cancelled mark.
    Q_INVOKABLE void SetText(const QString &pstr);
    // Starts one download of the address.
    void startDown(const QString &pURL);

    // Starts the new program from its folder; true when it started. Tests put a stand-in here.
    using ProgramStarter = std::function<bool(const QString &program, const QString &folder)>;
    static ProgramStarter &Starter();

    // The root address of the downloads.
    QString RootURL;

    QLabel *Picture1;
    QLabel *Label1;
    QTextEdit *Txt_UpList;
    QProgressBar *ProgressBar1;
    QLabel *Lab_Exp;
    QvButton *QvBut_Update;
    QvButton *QvBut_Close;

    // The download folder of today (ending with "/").
    QString savePath() const { return SavePath; }

signals:
    // Every text Lab_Exp takes, in order.
    void StatusShown(const QString &text);
    // The update run stopped, finished or was cancelled.
    void RunEnded();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void QvBut_Update_Click();
    void nextFile();
    void Inet_file_StateChanged(int state);
    void responseHead(long status, qint64 contentLength);
    void storePiece(const QByteArray &piece);
    void transferFailed(bool shortBody, bool certificateRefused);
    void fileCompleted();
    void retryFile();
    void stopRun(const QString &message);
    void finishRun();
    void keepUnstarted(const QString &programLine);
    void endRun();
    void discardPart();
    void setStatus(const QString &text);

    QString SavePath;
    QString CurFile;
    qint64 DownLength = 0;
    bool Busy = false;
    bool Cancelled = false;

    QString m_list;       // the list as SetText gave it
    QStringList m_lines;  // the run's lines
    QString m_firstFile;  // the new program's list line
    int m_index = 0;
    int m_attempts = 0;
    bool m_running = false;
    int m_request = 0;    // the number of the current transfer; reports of older ones are dropped
    std::unique_ptr<UpdateTransfer> Inet_file;
    QFile m_part;         // "<file>.part" while the body arrives
    QString m_target;
    qint64 m_stored = 0;
    bool m_verified = false;  // the current file's response came over checked HTTPS
    UpdateStartRule m_startRule;
};
