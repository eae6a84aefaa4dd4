// The batch resize's wizard: the resize page (percentage, pixel box or print size, each on its own
// panel, and the button of the options dialog: where the outputs go, what a taken name does, the
// JPEG options), the progress page and the finish page with the run's log.
#pragma once

#include <string>

class CDirRefTable;
class IBrowser;
class wxWindow;

// The commands that start it in the browser and the viewer.
inline constexpr int kBatchResizeCommand = 2045;
inline constexpr int kViewerBatchResizeCommand = 21852;

// Runs the resize of `items` over `parent`; the three tables get what changed on disk. True when
// the wizard ended with Finish.
bool RunBatchResize(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                    CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                    const std::wstring& defaultFolder);
