/*
 * Posts the sign-up XML to the address found in the service settings and reports only whether the
 * server accepted it. An address that is not http or https comes out of SignupServiceAddress
 * empty, and UploadNewsletterXML refuses it before it opens a session.
 */
#include "Browser/NewsletterService.h"

#include <curl/curl.h>

#include <memory>

#include "Browser/WebSession.h"
#include "Win/TextCodec.h"

namespace {

constexpr const char* kUserAgent = "Newsletter Signup";
// The service's answer is not read; a long one is cut off rather than held.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// Returning fewer bytes than were handed over makes curl end the transfer with a write error, so
// an answer above the limit turns the whole upload into a failure.
size_t CountAnswer(char*, size_t size, size_t count, void* user) {
    auto& received = *static_cast<size_t*>(user);
    received += size * count;
    return received > kMaxAnswerBytes ? 0 : size * count;
}

bool IsWebAddress(const std::string& address) {
    return address.starts_with("https://") || address.starts_with("http://");
}

}  // namespace

std::string SignupServiceAddress() {
    const std::string text = ServiceSetting(L"SignupServiceAddress");
    return IsWebAddress(text) ? text : std::string();
}

bool UploadNewsletterXML(const std::string& address, const std::wstring& xml) {
    if (!IsWebAddress(address)) return false;
    WebSession curl = OpenWebSession(kUserAgent, false);
    if (!curl) return false;
    // curl keeps only a pointer to the post data and to the header list, so both must live until
    // curl_easy_perform has returned.
    const std::string body = win::WideToUtf8(xml);
    std::unique_ptr<struct curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8"), &curl_slist_free_all);
    size_t received = 0;
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CountAnswer);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    // The limit covers the whole transfer, and the call blocks its thread for that long at worst.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    if (curl_easy_perform(curl.get()) != CURLE_OK) return false;
    // A finished transfer is not yet a success: by default curl also returns CURLE_OK for an
    // answer such as 404, so the status decides.
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300;
}
