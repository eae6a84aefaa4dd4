// Which desktop handler may open a link: web and file links go to the desktop's default
// application (the browser for web links, the file type's application for files), mail links to
// the mail handler, every other scheme is refused.
#pragma once

#include <string>

enum class LinkHandler { None, DefaultApplication, Mail, WebBrowser };

LinkHandler HandlerForLink(const std::string& url);
// A link that leaves a web page: web and file links go to the web browser (a page's file link
// must never start whatever application the file's type has), mail links to the mail handler.
LinkHandler HandlerForPageLink(const std::string& url);
