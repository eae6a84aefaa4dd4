/*
 * Opens libcurl handles with shared transfer options and reads service settings from the registry.
 * The returned session owns its handle and is null when libcurl cannot start.
 */
#include "Browser/WebSession.h"

#include <curl/curl.h>

#include "Foundation/RegistryKey.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"

void WebSessionDeleter::operator()(CURL* curl) const { curl_easy_cleanup(curl); }

WebSession OpenWebSession(const char* userAgent, bool followRedirects) {
    // The static runs the global setup once, before the first handle exists; a failure is
    // remembered, so later calls return null too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return nullptr;
    WebSession curl(curl_easy_init());
    if (!curl) return nullptr;
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    // Keeps libcurl from using signals for timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    return curl;
}

// A missing key, a missing value and an empty value all give an empty string.
std::string ServiceSetting(const wchar_t* name) {
    RegistryKey key;
    std::wstring text;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kLumvueRegistryKeyPath) != ERROR_SUCCESS ||
        key.QueryStringValue(name, text) != ERROR_SUCCESS)
        return {};
    return win::WideToUtf8(text);
}
