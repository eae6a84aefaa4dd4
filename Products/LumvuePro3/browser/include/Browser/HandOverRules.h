// The rules of the commands that hand work to other programs: the photo frame's first window
// title, the web pages' connection codes, the help topic of the focused pane, and which answers
// and addresses the frame accepts from the news and update service.
#pragma once

#include <optional>
#include <string>

#include "Browser/FrameRules.h"

// The title of the photo-frame program's first frame: the given text and " 1", else the literal.
std::wstring PhotoFrameFirstTitle(const std::wstring& frameText);

// The service's connection code of a web-page command; none for any other command.
std::optional<int> WebPageConnectionCode(int command);

// The help topic of the focused pane (the file list's is another while the list shows a search);
// none: the help book's contents.
std::optional<int> ContextHelpTopic(PaneKind pane, bool searchShown);

// An upload-services answer is taken when it begins with "<PlugIns>" in any case.
bool IsUploadServicesAnswer(const std::wstring& answer);

// A page address from the service is opened only with the http or https scheme: any other
// (file, javascript, a program's own) could run or show something on this machine.
bool IsOpenableWebAddress(const std::wstring& address);
