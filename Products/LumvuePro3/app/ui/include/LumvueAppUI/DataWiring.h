// What the program installs into the data layer at start: the data manager's hooks with its
// messages, the windows of file operations, the private-folder prompts, the task messages of the browse-and-scan managers (posted through
// the window registry) and the view filter's listing hooks; and the image plug-ins the documents decode with.
#pragma once

#include <memory>
#include <string>

class CFrameRecords;
class CPlugInManager;
class CWindowRegistry;

// Installs every hook and callback. Messages go to windows of `windows` only, the broadcasts
// to the frames of `records`; both outlive every data manager and browse-and-scan manager. The
// settings hooks read the option groups under `keyPath`.
void InstallDataLayerHooks(CWindowRegistry& windows, CFrameRecords& records, const std::wstring& keyPath);
// Takes the hooks out again (the program is ending): later calls reach no window.
void RemoveDataLayerHooks();
// The settings hooks read their option groups again (a frame stored changed options).
void RereadDataLayerOptions();

// The image manager, and the image plug-ins of the program's and the user's plug-in folders,
// loaded and handed to the image documents; null when the plug-in manager cannot start (no
// image then decodes).
std::unique_ptr<CPlugInManager> StartImagePlugIns();
