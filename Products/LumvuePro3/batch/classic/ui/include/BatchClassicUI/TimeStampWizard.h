// The time-stamp operation's wizard: the stamp to change and the wizard's options on two tabs,
// how the new value is found, the progress page (two steps a file: the pre-scan and the change)
// and the finish page with the files that failed. "Skip the options" goes from the first page
// straight to the run.
#pragma once

#include <string>

class CDirRefTable;
class IBrowser;
class wxWindow;

// The commands that start it in the browser (also the task pane's TOOLS_BATCHTIMESTAMP) and the
// viewer.
inline constexpr int kBatchTimeStampCommand = 2047;
inline constexpr int kViewerBatchTimeStampCommand = 2284;

// Runs the operation over `items` above `parent`; `changed` gets the items whose files changed.
// The settings are saved when the wizard ends by Finish (or by the run's own end). True then.
bool RunBatchTimeStamp(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                       CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                       const std::wstring& defaultFolder);
