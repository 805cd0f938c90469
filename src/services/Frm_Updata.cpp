/*
 * Fetches a list of files one after another into a folder named by the day, then starts the
 * program named by the first one if the start rule allows it. SetText hands in the list, the
 * button checks its lines and begins a run, and nextFile, startDown and fileCompleted pass control
 * on from file to file. Each file grows as a .part file and takes its final name once all
 * announced bytes are there. A failure leads to another try or ends the run in stopRun, and
 * closing the window aborts it. m_request numbers the transfers so that reports of an earlier one
 * are ignored.
 */
#include "services/Frm_Updata.h"

#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "services/UpdateCheck.h"
#include "services/UpdateList.h"
#include "services/UpdateTransfer.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTextEdit>

namespace {

// Requests for one file, the first one included.
constexpr int kMostTries = 3;
constexpr qint32 kLogTypeUpdate = 6;

// Makes the folder, ignoring that it exists or cannot be made (the file's open then fails).
void makeUpdateFolder(const QString &path)
{
    try {
        PublicFunction_Bas::CreateFolder(path);
    } catch (const TrappedError &) {
    }
}

// Finds the login window by its object name among the top-level windows, so this dialog needs no
// pointer to it. Hidden ones are left alone.
void closeLoginWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmLogin") && window->isVisible())
            window->close();
    }
}

} // namespace

Frm_Updata::Frm_Updata(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Frm_Updata"));
    setWindowTitle(QStringLiteral("系统更新"));
    setFixedSize(tw(6975), tw(4035));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, tw(1575), tw(3255));
    Picture1->setPixmap(windowIcon().pixmap(tw(1575)));
    Picture1->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("以下是更新的主要文件"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(1680), tw(120), tw(5160), tw(255));

    Txt_UpList = new QTextEdit(this);
    Txt_UpList->setObjectName(QStringLiteral("Txt_UpList"));
    Txt_UpList->setGeometry(tw(1680), tw(420), tw(5160), tw(2175));
    Txt_UpList->setReadOnly(true);
    Txt_UpList->setAcceptRichText(false);
    Txt_UpList->setPlainText(QStringLiteral("None"));

    Lab_Exp = new QLabel(this);
    Lab_Exp->setObjectName(QStringLiteral("Lab_Exp"));
    Lab_Exp->setGeometry(tw(1680), tw(2700), tw(5160), tw(255));
    Lab_Exp->setAttribute(Qt::WA_TranslucentBackground);

    const auto button = [this](const char *name, const QString &caption, int left) {
        auto *item = new QvButton(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setCaption(caption);
        item->setGeometry(tw(left), tw(3045), tw(1095), tw(375));
        return item;
    };
    QvBut_Update = button("QvBut_Update", QStringLiteral("更新"), 4440);
    connect(QvBut_Update, &QvButton::Click, this, &Frm_Updata::QvBut_Update_Click);
    QvBut_Close = button("QvBut_Close", QStringLiteral("关闭"), 5745);
    connect(QvBut_Close, &QvButton::Click, this, &QDialog::reject);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, height() - tw(255), width(), tw(255));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // Load: the design information's address until the check gives its root; the day's folder.
    RootURL = UpdateCheck::Facts().updateAddress + QStringLiteral("/");
    const QString updates = QDir(SysInfo_cls::AppPath()).filePath(QStringLiteral("UpData"));
    // The path ends with a slash because nextFile appends folder names directly to it. The day is
    // fixed when the window is made, so a run that passes midnight stays in one folder.
    SavePath = updates + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/');
    makeUpdateFolder(updates);
    makeUpdateFolder(SavePath);
}

Frm_Updata::~Frm_Updata()
{
    // The transfer goes first, so that no further piece can arrive for the part file that is
    // removed next.
    Inet_file.reset();
    discardPart();
}

// Returns a reference to one shared function, so a caller can put another starter in its place.
// The default starts the program detached, which lets it outlive this process.
Frm_Updata::ProgramStarter &Frm_Updata::Starter()
{
    static ProgramStarter starter = [](const QString &program, const QString &folder) {
        return QProcess::startDetached(program, QStringList(), folder);
    };
    return starter;
}

// Has to be called again before a window that was closed can fetch: done() sets Cancelled, and
// while it is set the reports of a transfer are dropped.
void Frm_Updata::SetText(const QString &pstr)
{
    m_list = pstr;
    Txt_UpList->setPlainText(pstr);
    Cancelled = false;
}

void Frm_Updata::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
    PublicFunction_Bas::SetTopMost(this);
}

void Frm_Updata::done(int result)
{
    // Set before anything else, so that a report arriving during the closing is not acted on.
    Cancelled = true;
    if (m_running) {
        // Closing during a run aborts the transfer; the run ends as a finished one does.
        Inet_file.reset();
        discardPart();
        endRun();
        closeLoginWindow();
    }
    QDialog::done(result);
}

void Frm_Updata::setStatus(const QString &text)
{
    Lab_Exp->setText(text);
    Lab_Exp->adjustSize();
    emit StatusShown(text);
}

// Begins one request for the current file and resets all that belongs to a single transfer. The
// count of tries is left alone, because retryFile comes through here too.
void Frm_Updata::startDown(const QString &pURL)
{
    DownLength = 0;
    m_stored = 0;
    m_verified = false;
    ProgressBar1->setValue(0);
    setStatus(QString());
    discardPart();
    // The handlers below keep this number by value. Once m_request has moved on, through a new
    // transfer or stopRun, they no longer match and do nothing.
    const int request = ++m_request;
    Inet_file = std::make_unique<UpdateTransfer>();
    // Cancelled is not tested here as in the handlers below, since Inet_file_StateChanged uses
    // that case to cancel the transfer.
    connect(Inet_file.get(), &UpdateTransfer::StateChanged, this, [this, request](int state) {
        if (request == m_request)
            Inet_file_StateChanged(state);
    });
    connect(Inet_file.get(), &UpdateTransfer::ResponseHead, this, [this, request](long status, qint64 length) {
        if (request == m_request && !Cancelled)
            responseHead(status, length);
    });
    connect(Inet_file.get(), &UpdateTransfer::DataArrived, this, [this, request](const QByteArray &piece) {
        if (request == m_request && !Cancelled)
            storePiece(piece);
    });
    connect(Inet_file.get(), &UpdateTransfer::Completed, this, [this, request](bool verifiedHttps) {
        // fileCompleted reads this at state 12. startDown has set it to false, so a file counts as
        // unverified unless this report has come by then.
        if (request == m_request)
            m_verified = verifiedHttps;
    });
    connect(Inet_file.get(), &UpdateTransfer::Failed, this, [this, request](bool shortBody, bool certificateRefused) {
        if (request == m_request && !Cancelled)
            transferFailed(shortBody, certificateRefused);
    });
    Inet_file->start(QString::fromLatin1(UpdateCheck::EncodeAddress(pURL.trimmed())));
    setStatus(QStringLiteral("请等待..."));
}

void Frm_Updata::QvBut_Update_Click()
{
    if (m_running)
        return; // one run at a time
    m_lines = UpdateList::Lines(m_list);
    m_firstFile.clear();
    // The whole list is checked before the first request, so an invalid path in the last line
    // stops the run before anything is fetched. Empty lines are skipped here and in nextFile
    // alike.
    for (const QString &line : std::as_const(m_lines)) {
        if (line.isEmpty())
            continue;
        if (UpdateList::FileBelow(SavePath, line).isEmpty()) {
            setStatus(QStringLiteral("文件路径无效：") + line);
            return;
        }
        if (m_firstFile.isEmpty())
            m_firstFile = line;
    }
    if (m_firstFile.isEmpty())
        return; // nothing listed: nothing to fetch or start
    // The program's name is derived from the first file, so a name that cannot be derived is
    // reported now and not after all the downloads.
    if (UpdateList::ProgramName(m_firstFile).isEmpty()) {
        setStatus(QStringLiteral("文件路径无效：") + m_firstFile);
        return;
    }
    m_running = true;
    QvBut_Update->setEnabled(false);
    // The rule gathers its facts per run; what an earlier run stored must not count for this one.
    m_startRule.reset();
    m_index = 0;
    nextFile();
}

// Takes the next line that is not empty and requests it, or finishes the run when none is left.
// fileCompleted calls it again after each stored file.
void Frm_Updata::nextFile()
{
    while (m_index < m_lines.size() && m_lines.at(m_index).isEmpty())
        ++m_index;
    if (m_index >= m_lines.size()) {
        finishRun();
        return;
    }
    CurFile = m_lines.at(m_index);
    // The file's folders, one level after the other.
    QString relative = CurFile;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Keeps the parts before the last slash: "a\b\c.dll" becomes "a/b/c.dll" with two slashes, so
    // "a" and "b" remain. A name without a slash gives no folders.
    const QStringList folders = relative.split(QLatin1Char('/')).mid(0, relative.count(QLatin1Char('/')));
    QString folder = SavePath;
    for (const QString &name : folders) {
        folder += name;
        makeUpdateFolder(folder);
        folder += QLatin1Char('/');
    }
    m_target = UpdateList::FileBelow(SavePath, CurFile);
    Busy = true;
    m_attempts = 1;
    startDown(UpdateCheck::JoinAddress(RootURL, CurFile));
}

void Frm_Updata::Inet_file_StateChanged(int state)
{
    if (Cancelled) {
        // Inet_file may already be gone, since done() destroys the transfer during a run.
        if (Inet_file)
            Inet_file->cancel();
        return;
    }
    switch (state) {
    case 1:
        setStatus(QStringLiteral("正在查找主机..."));
        break;
    case 2:
        setStatus(QStringLiteral("已经找到主机"));
        break;
    case 3:
        setStatus(QStringLiteral("正在联系主机"));
        break;
    case 4:
        setStatus(QStringLiteral("已经连接到主机"));
        break;
    case 5:
        setStatus(QStringLiteral("正在发送请求..."));
        break;
    case 6:
        setStatus(QStringLiteral("成功发送请求"));
        break;
    case 7:
        setStatus(QStringLiteral("正在接收回应..."));
        break;
    case 9:
        setStatus(QStringLiteral("正在断开连接..."));
        break;
    case 10:
        setStatus(QStringLiteral("已经断开连接"));
        break;
    // The one state that moves the run forward; the others handled here change the status text.
    case 12:
        fileCompleted();
        break;
    default: // 8 and 11 come with their own reports
        break;
    }
}

void Frm_Updata::responseHead(long status, qint64 contentLength)
{
    // The length must be known and positive: storePiece divides by it, and fileCompleted compares
    // the stored bytes with it. Any other answer costs one try.
    if (status != 200 || contentLength <= 0) {
        retryFile();
        return;
    }
    DownLength = contentLength;
    // Written under another name, so that an unfinished download never stands under the file's
    // final name.
    m_part.setFileName(m_target + QStringLiteral(".part"));
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stopRun(QStringLiteral("下载失败：") + CurFile);
}

void Frm_Updata::storePiece(const QByteArray &piece)
{
    // Without an open part file the head was refused or has not come, and the bytes, perhaps of an
    // error page, are dropped.
    if (!m_part.isOpen())
        return;
    // With 1000 bytes announced and 900 stored, a piece of 200 would make 1100, and the run stops
    // before writing it.
    if (m_stored + piece.size() > DownLength) {
        stopRun(QStringLiteral("文件校验失败：") + CurFile);
        return;
    }
    if (m_part.write(piece) != piece.size()) {
        stopRun(QStringLiteral("下载失败：") + CurFile);
        return;
    }
    m_stored += piece.size();
    // 50 of 200 bytes give 50 * 100 / 200 = 25. The multiplication comes first because the integer
    // division 50 / 200 would give 0.
    const qint64 percent = qMin<qint64>(100, m_stored * 100 / DownLength);
    setStatus(QStringLiteral("已下载 ") + QString::number(m_stored) + QStringLiteral(" 字节 (") + QString::number(percent)
              + QStringLiteral("%)"));
    ProgressBar1->setValue(int(percent));
}

void Frm_Updata::transferFailed(bool shortBody, bool certificateRefused)
{
    if (certificateRefused) {
        // Asking again cannot change the server's certificate.
        stopRun(QStringLiteral("服务器证书未通过验证，已停止下载：") + CurFile);
        return;
    }
    // A body that broke off after an accepted head ends the run at once. Other failures, such as
    // no connection, are tried again.
    if (shortBody && m_part.isOpen()) {
        stopRun(QStringLiteral("文件校验失败：") + CurFile);
        return;
    }
    retryFile();
}

void Frm_Updata::fileCompleted()
{
    if (!m_part.isOpen())
        return; // the head was refused and the file is fetched again
    // The flush brings a write error of the buffered bytes to light before the file takes its
    // final name.
    if (m_stored != DownLength || !m_part.flush()) {
        stopRun(QStringLiteral("文件校验失败：") + CurFile);
        return;
    }
    m_part.close();
    // QFile::rename does not replace an existing file, so one left by an earlier run of the same
    // day has to go first.
    QFile::remove(m_target);
    if (!m_part.rename(m_target)) {
        stopRun(QStringLiteral("下载失败：") + CurFile);
        return;
    }
    // Each stored file is reported with its own transfer's result; finishRun asks the rule after
    // the last one.
    m_startRule.fileStored(m_verified);
    setStatus(QString());
    Busy = false;
    ++m_index;
    nextFile();
}

// m_attempts starts at 1, so failures at 1 and 2 lead to a new request and the failure at 3 stops
// the run.
void Frm_Updata::retryFile()
{
    discardPart();
    if (m_attempts >= kMostTries) {
        stopRun(QStringLiteral("下载失败：") + CurFile);
        return;
    }
    ++m_attempts;
    setStatus(QString());
    startDown(UpdateCheck::JoinAddress(RootURL, CurFile));
}

// Removes an unfinished download. A finished one is closed before its renaming, so this leaves it
// untouched, and calling it with nothing open does no harm.
void Frm_Updata::discardPart()
{
    if (m_part.isOpen()) {
        m_part.close();
        m_part.remove();
    }
}

// Ends the whole run, not just the current file. The part file is discarded after the transfer is
// cancelled, and files already completed stay in the folder.
void Frm_Updata::stopRun(const QString &message)
{
    ++m_request; // reports still on their way are dropped
    if (Inet_file)
        Inet_file->cancel();
    discardPart();
    setStatus(message);
    endRun();
}

// Brings the window back to where the button can start a new run. Success, failure and closing all
// pass through here, so RunEnded is emitted for each of them.
void Frm_Updata::endRun()
{
    Busy = false;
    m_running = false;
    QvBut_Update->setEnabled(true);
    emit RunEnded();
}

// Renames the first file to its program name directly below SavePath, even if the list had it in a
// subfolder. An older program of that name is removed first, as the renaming would otherwise fail.
void Frm_Updata::finishRun()
{
    const QString first = UpdateList::FileBelow(SavePath, m_firstFile);
    const QString program = UpdateList::FileBelow(SavePath, UpdateList::ProgramName(m_firstFile));
    QFile::remove(program);
    const bool renamed = QFile::rename(first, program);
    // Asked before the permissions are changed, so that a refused program is not made executable
    // either.
    if (!m_startRule.mayStart()) {
        keepUnstarted(renamed ? UpdateList::ProgramName(m_firstFile) : m_firstFile);
        return;
    }
    if (renamed) {
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Starter()(program, SavePath);
    }
    WriteCurrLog(QStringLiteral("更新系统。"), kLogTypeUpdate);
    // Comes before close(), because done() would otherwise find a run in progress and end it a
    // second time.
    endRun();
    close();
    closeLoginWindow();
}

// A run whose files did not all come over checked HTTPS: the files stay in the day's folder, nothing
// is made runnable or started, and the window stays open to say so; the login goes on.
void Frm_Updata::keepUnstarted(const QString &programLine)
{
    // Takes the place of the file list in the box, where the longer message has room; the status
    // line below gets the short form.
    Txt_UpList->setPlainText(QStringLiteral("更新文件已下载到【") + QDir::toNativeSeparators(SavePath)
                             + QStringLiteral("】，但不是经过安全连接（HTTPS）下载的，系统没有自动运行新程序【")
                             + programLine + QStringLiteral("】，请核实后手动安装。"));
    setStatus(QStringLiteral("下载完成，未经安全连接，未自动运行"));
    endRun();
}
