/*
 * Makes libcurl handles with the program's common transfer rules already set, and tells
 * certificate failures from other transfer errors. The authorities file is shared under one mutex
 * and read when a handle is made, so a new path reaches later handles only.
 */
#include "db/WebRequest.h"

#include <mutex>

namespace {

std::mutex g_authoritiesMutex;
QByteArray g_authoritiesFile;

} // namespace

CURL *NewWebRequest(const QByteArray &address)
{
    // A static local is initialised once, even when several threads arrive together, and its
    // outcome is kept: after a failed global start each later call answers null too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL *curl = initialised ? curl_easy_init() : nullptr;
    if (!curl)
        return nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    {
        const std::lock_guard<std::mutex> lock(g_authoritiesMutex);
        if (!g_authoritiesFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, g_authoritiesFile.constData()); // the option copies it
    }
    return curl;
}

void SetTrustedAuthoritiesFile(const QByteArray &path)
{
    const std::lock_guard<std::mutex> lock(g_authoritiesMutex);
    g_authoritiesFile = path;
}

// Any other code, a time-out for example, answers false.
bool IsCertificateFailure(CURLcode result)
{
    switch (result) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return true;
    default:
        return false;
    }
}
