#pragma once

#include <QByteArray>

#include <curl/curl.h>

// A new libcurl handle for a web request of the program: the address, http and https only (also
// after a redirect, five at the most), certificates and host names checked, no signals. Null when
// libcurl cannot start. The caller adds its own time-outs and callbacks and cleans the handle up.
CURL *NewWebRequest(const QByteArray &address);

// The certificate authorities that web requests made from now on trust instead of the system's (a
// PEM file); empty: the system's. Only the tests set it: it never turns a check off.
void SetTrustedAuthoritiesFile(const QByteArray &path);

// Whether a transfer failed because the server's certificate or host name was refused.
bool IsCertificateFailure(CURLcode result);
