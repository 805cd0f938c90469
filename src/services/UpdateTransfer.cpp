#include "services/UpdateTransfer.h"

#include "db/WebRequest.h"

#include <QFile>

namespace {

constexpr long kTransferConnectSeconds = 15;
// A file may be large: the transfer ends only when nothing arrives for this long.
constexpr long kLowSpeedSeconds = 60;

} // namespace

struct UpdateTransfer::Shared
{
    UpdateTransfer *owner = nullptr;
    std::atomic<bool> cancelled{false};
    CURL *curl = nullptr;
    bool headSent = false;
    bool receiving = false;
    bool plainHop = false; // a response of the chain (a redirect as well) came over plain HTTP
    qint64 contentLength = -1;
};

namespace {

using TransferShared = UpdateTransfer::Shared;

} // namespace

UpdateTransfer::UpdateTransfer(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

UpdateTransfer::~UpdateTransfer()
{
    cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void UpdateTransfer::cancel()
{
    m_shared->cancelled = true;
}

void UpdateTransfer::start(const QString &url)
{
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this, address = url.toUtf8()] { run(address); });
}

void UpdateTransfer::SetTrustedAuthoritiesFile(const QString &path)
{
    ::SetTrustedAuthoritiesFile(QFile::encodeName(path));
}

namespace {

// The response head: the status line starts a response (a redirect gives several), a blank line
// ends it.
size_t transferHeader(char *data, size_t size, size_t count, void *user)
{
    auto *shared = static_cast<TransferShared *>(user);
    const size_t length = size * count;
    if (shared->cancelled)
        return 0;
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        shared->contentLength = -1;
        // Where this response came from: a redirect over plain HTTP could have sent the transfer
        // anywhere, also on to an HTTPS server.
        const char *scheme = nullptr;
        curl_easy_getinfo(shared->curl, CURLINFO_SCHEME, &scheme);
        if (!scheme || qstricmp(scheme, "https") != 0)
            shared->plainHop = true;
        if (!shared->receiving) {
            // The first answer shows the request went out.
            shared->receiving = true;
            emit shared->owner->StateChanged(UpdateTransfer::RequestSent);
            emit shared->owner->StateChanged(UpdateTransfer::ReceivingResponse);
        }
    } else if (line.toLower().startsWith("content-length:")) {
        bool ok = false;
        const qint64 value = line.mid(15).trimmed().toLongLong(&ok);
        shared->contentLength = ok && value >= 0 ? value : -1;
    }
    return length;
}

void sendHead(TransferShared *shared)
{
    if (shared->headSent)
        return;
    shared->headSent = true;
    long status = 0;
    curl_easy_getinfo(shared->curl, CURLINFO_RESPONSE_CODE, &status);
    emit shared->owner->StateChanged(UpdateTransfer::ResponseReceived);
    emit shared->owner->ResponseHead(status, shared->contentLength);
}

size_t transferBody(char *data, size_t size, size_t count, void *user)
{
    auto *shared = static_cast<TransferShared *>(user);
    if (shared->cancelled)
        return 0;
    sendHead(shared);
    emit shared->owner->DataArrived(QByteArray(data, qsizetype(size * count)));
    return size * count;
}

// Called once the connection stands, just before the request goes out.
int transferConnected(void *user, char *, char *, int, int)
{
    auto *shared = static_cast<TransferShared *>(user);
    if (shared->cancelled)
        return CURL_PREREQFUNC_ABORT;
    emit shared->owner->StateChanged(UpdateTransfer::Connected);
    emit shared->owner->StateChanged(UpdateTransfer::Requesting);
    return CURL_PREREQFUNC_OK;
}

int transferProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<TransferShared *>(user)->cancelled ? 1 : 0;
}

} // namespace

void UpdateTransfer::run(const QByteArray &address)
{
    Shared *shared = m_shared.get();
    emit StateChanged(Resolving);
    CURL *curl = NewWebRequest(address);
    if (!curl) {
        emit StateChanged(Error);
        emit Failed(false, false);
        return;
    }
    shared->curl = curl;
    // The checks are the handle's own; they are set again here so that this transfer, whose file may
    // be started as a program, never depends on a default.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTransferConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, transferHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, shared);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, transferBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, shared);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, transferConnected);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, shared);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, transferProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, shared);
    const CURLcode result = curl_easy_perform(curl);
    bool verifiedHttps = false;
    if (result == CURLE_OK) {
        sendHead(shared); // an empty body reaches no body callback
        // Every response of the chain came over HTTPS, and with the checks above an HTTPS answer is
        // one whose certificate chain and host name passed.
        const char *scheme = nullptr;
        long verifyResult = -1;
        curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
        curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        verifiedHttps = !shared->plainHop && scheme && qstricmp(scheme, "https") == 0 && verifyResult == 0;
    }
    curl_easy_cleanup(curl);
    shared->curl = nullptr;
    if (shared->cancelled)
        return;
    if (result == CURLE_OK) {
        emit Completed(verifiedHttps);
        emit StateChanged(ResponseCompleted);
    } else {
        emit StateChanged(Error);
        emit Failed(result == CURLE_PARTIAL_FILE, IsCertificateFailure(result));
    }
}
