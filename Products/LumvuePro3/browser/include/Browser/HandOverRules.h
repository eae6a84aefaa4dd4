// The rules of the commands that hand work to other programs: the photo frame's first window
// title, the web pages' connection codes, the help topic of the focused pane, and which answers
// and addresses the frame accepts from the news and update service.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Browser/FrameRules.h"
#include "Instance/Instance.h"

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

// The photo-frame program's file beside ours and its switch for a start without its own folder;
// its instance name and the code that hands it a folder are the channel's (Instance/Instance.h).
inline constexpr const char* kPhotoFrameProgram = "Framoria";
inline constexpr const char* kPhotoFrameNoDefaultFolder = "/nodefaultfolder";
using instance::kPhotoFrameFolderCommand;
using instance::kPhotoFrameInstance;

// The folder the photo frame may be handed: an ordinary folder of the disk (or the home folder),
// never one of the fixed entries (the private folder's directory, the offline-media root, the top
// root, the private-folder root, the online root) nor a private folder (kinds 7 and 8).
bool IsPhotoFrameFolder(int itemKind, int folderKind);

// The sound commands' modes, and whether a request stops the player instead of playing: stop
// always stops; toggle stops when the player plays the sound of this very path (compared exactly:
// two files whose names differ in case are two files here).
enum class AudioMode { kStop, kPlay, kToggle };
bool AudioRequestStops(AudioMode mode, bool playing, const std::wstring& playingPath, const std::wstring& path);

// The paths handed to a library that reads a null-terminated array: one entry per path, then a
// null (a single null for none). The array points into `paths`.
std::vector<const wchar_t*> NullTerminatedPaths(const std::vector<std::wstring>& paths);
