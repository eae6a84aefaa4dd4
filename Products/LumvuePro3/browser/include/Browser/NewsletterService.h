// The newsletter sign-up's way to the maker's news service: the sign-up XML posted to the
// service's address. No address of the maker's service is known to this build, so it is a setting
// (the "SignupServiceAddress" text under the application key) and unset by default; without it
// nothing can send a sign-up, and the program does not offer one.
#pragma once

#include <string>

// The setting's address when it is a web address (http or https), else empty.
std::string SignupServiceAddress();

// Posts `xml` (as UTF-8 text/xml) to `address`; true when the service accepted it (a 2xx answer).
// Peers are verified and no redirect is followed; an unreachable service answers false.
bool UploadNewsletterXML(const std::string& address, const std::wstring& xml);
