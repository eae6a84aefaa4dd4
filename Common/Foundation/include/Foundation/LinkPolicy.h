// Which desktop handler may open a link: web and file links go to the desktop's default
// application (the browser for web links, the file type's application for files), mail links to
// the mail handler, every other scheme is refused.
#pragma once

#include <string>

enum class LinkHandler { None, DefaultApplication, Mail };

LinkHandler HandlerForLink(const std::string& url);
// An http, https or mailto link: the only ones a web page may hand to the desktop.
bool IsWebOrMailLink(const std::string& url);
