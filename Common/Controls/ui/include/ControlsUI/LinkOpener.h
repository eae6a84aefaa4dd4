// Opening a link from a control: web and file links in the default web browser, mail links in the
// mail program; other links are refused. The application is started by GIO with the link as its
// one argument; no shell is involved.
#pragma once

#include <functional>
#include <string>

// False when the link is refused or nothing could be started.
bool ShellOpen(const std::string& url);
// The same, with the busy cursor shown meanwhile.
bool ShellOpenWithWaitCursor(const std::string& url);

// Tests replace the launch: the URI scheme whose default application would run, and the link.
using LinkLauncher = std::function<bool(const std::string& handlerScheme, const std::string& url)>;
void SetLinkLauncher(LinkLauncher launcher);
