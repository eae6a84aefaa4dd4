// A libcurl session as the program's calls to the maker's service want it: its own agent, the
// proxy of the environment (curl reads it), peers verified, only web addresses reached (an address
// sent from outside must not make us read a local file or speak another protocol) and a bounded
// wait for the connection.
#pragma once

#include <memory>
#include <string>

typedef void CURL;

struct WebSessionDeleter {
    void operator()(CURL* curl) const;
};
using WebSession = std::unique_ptr<CURL, WebSessionDeleter>;

// Null when libcurl cannot start. `followRedirects`: downloads follow up to five; a sent form
// follows none, so that it never goes anywhere but where it was addressed.
WebSession OpenWebSession(const char* userAgent, bool followRedirects = true);

// A text setting of the maker's services (under the application key) in UTF-8; empty when unset.
std::string ServiceSetting(const wchar_t* name);
