// Which application may open a link from the controls: web and file links go to the web
// browser (a local file is shown, never run by the handler of its type), mail links to the mail
// program, anything else is refused.
#pragma once

#include <string>

enum class LinkHandler { None, WebBrowser, Mail };

LinkHandler HandlerForLink(const std::string& url);
