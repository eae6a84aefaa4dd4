// Opening a file with the desktop: the application that the desktop names for the file's content
// type is started with the file's URI through GIO. Nothing is ever run through a shell or a
// command line built from the path, and a file is never executed itself.
#pragma once

#include <string>

namespace shell {

enum ShellVerbResult : int {
    kShellVerbDone = 0,
    kShellVerbFailed = -1,     // the path is empty or does not exist, or the launch failed
    kShellVerbRefused = 5,     // an executable file without an application: it is not run
    kShellVerbNoAssociation = 31,  // no application takes the type: the caller offers a chooser
};

// "open": the default application of the file's content type; "edit": the first recommended
// application that is not the default. `owner` and `workingFolder` are kept for the callers
// (GIO starts the application in its own folder).
int RunShellVerb(void* owner, const std::wstring& path, const std::wstring& workingFolder, const std::wstring& verb);

// The file's content type as GIO sees it (its name, then its bytes); empty when it cannot be read.
std::string ContentTypeOf(const std::wstring& path);

}  // namespace shell
