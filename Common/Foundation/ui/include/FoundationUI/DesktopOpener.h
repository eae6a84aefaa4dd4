// The one way the programs open a link or a file with the desktop: web and file links go to the
// desktop's default application, mail links to the mail handler, anything else is refused. GIO
// starts the application with the link as its one argument; no shell is involved.
#pragma once

#include <functional>
#include <string>

#include "Foundation/LinkPolicy.h"

// False when the link is refused or nothing could be started.
bool ShellOpen(const std::string& url);
// The same, with the busy cursor shown meanwhile.
bool ShellOpenWithWaitCursor(const std::string& url);
// A link that leaves a web page (HandlerForPageLink): web and file links open in the web browser.
bool OpenPageLink(const std::string& url);
// A link for an absolute path (a file URL); other texts are kept as they are.
std::string LinkForTarget(const std::string& target);

// Tests replace the launch: the handler the policy chose, and the link it is given.
using LinkLauncher = std::function<bool(LinkHandler handler, const std::string& url)>;
void SetLinkLauncher(LinkLauncher launcher);
