#pragma once

#include <QByteArray>

#include <curl/curl.h>

// A new libcurl handle for a web request of the program: the address, http and https only (also
// after a redirect, five at the most), certificates and host names checked, no signals. Null when
// libcurl cannot start. The caller adds its own time-outs and callbacks and cleans the handle up.
CURL *NewWebRequest(const QByteArray &address);
