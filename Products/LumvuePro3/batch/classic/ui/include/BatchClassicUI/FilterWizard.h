// The batch filter's wizard: the filter page (the editor's filter dialog with a before and an
// after preview, one setting for all images or image by image, and the button of the options
// dialog), the progress page and the finish page with the run's log.
#pragma once

#include <string>

#include "BatchClassic/BatchFilter.h"
#include "BatchClassicUI/FilterDialog.h"

class CDirRefTable;
class IBrowser;
class wxWindow;

// The commands that start it in the browser and the viewer.
inline constexpr int kBatchExposureCommand = 2046;
inline constexpr int kViewerBatchExposureCommand = 21851;

// Runs the filter `filterId` over `items` above `parent`; the three tables get what changed on
// disk. True when the wizard ended with Finish. The tests give a dialog factory of their own.
bool RunBatchFilter(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                    CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                    const std::wstring& defaultFolder, const std::wstring& filterId = kExposureFilterId,
                    BatchFilterDialogFactory factory = MakeBatchFilterDialog);
