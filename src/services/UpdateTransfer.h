#pragma once

// One HTTP GET of an update file on a worker thread. It reports how far it got with the classic
// transfer state numbers (1 resolving, 4 connected, 5 sending, 6 sent, 7 receiving, 8 response
// head received, 12 completed, 11 error) and hands the body over as it arrives; every report is a
// queued signal, in order. Destroying or cancelling it aborts the transfer.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class UpdateTransfer : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        Resolving = 1,
        Connected = 4,
        Requesting = 5,
        RequestSent = 6,
        ReceivingResponse = 7,
        ResponseReceived = 8,
        Error = 11,
        ResponseCompleted = 12,
    };

    // What the worker's callbacks share with the object.
    struct Shared;

    explicit UpdateTransfer(QObject *parent = nullptr);
    ~UpdateTransfer() override;

    // Starts the GET (http or https only, certificates and host names checked, redirects followed
    // on http and https).
    void start(const QString &url);
    void cancel();

    // The certificate authorities that transfers (and the program's other web requests) started from
    // now on trust instead of the system's (a PEM file); empty: the system's. Only the tests set it:
    // it never turns a check off.
    static void SetTrustedAuthoritiesFile(const QString &path);

signals:
    void StateChanged(int state);
    // At state 8: the status and the Content-Length header's value (-1 when it is missing).
    void ResponseHead(long status, qint64 contentLength);
    void DataArrived(const QByteArray &piece);
    // Just before state 12: whether every response of the transfer (redirects too) came over HTTPS
    // with the server's certificate and host name checked.
    void Completed(bool verifiedHttps);
    // At state 11: whether the body ended before its Content-Length, and whether the server's
    // certificate or host name was refused.
    void Failed(bool shortBody, bool certificateRefused);

private:
    void run(const QByteArray &address);

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

// Whether an update run may start the program it downloaded: only when it stored at least one file
// and every file of the run came over HTTPS with the certificate and host name checked. A file that
// came over plain HTTP (or through a redirect over it) is kept, but the run starts nothing.
class UpdateStartRule
{
public:
    void reset()
    {
        m_files = 0;
        m_allVerified = true;
    }
    void fileStored(bool verifiedHttps)
    {
        ++m_files;
        m_allVerified = m_allVerified && verifiedHttps;
    }
    bool mayStart() const { return m_files > 0 && m_allVerified; }

private:
    int m_files = 0;
    bool m_allVerified = true;
};
