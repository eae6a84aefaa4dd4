// The batch rotate's wizard: the rotate page (the eight turns and flips, the preview, one
// operation for all files or file by file with Next and Back, and the button of the options
// dialog), the progress page and the finish page with the run's log.
#pragma once

#include <string>

class CDirRefTable;
class IBrowser;
class wxWindow;

// The commands that start it in the browser and the viewer.
inline constexpr int kBatchRotateCommand = 2044;
inline constexpr int kViewerBatchRotateCommand = 2285;

// Runs the rotation of `items` over `parent`; the three tables get what changed on disk. True
// when the wizard ended with Finish.
bool RunBatchRotate(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                    CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                    const std::wstring& defaultFolder);
