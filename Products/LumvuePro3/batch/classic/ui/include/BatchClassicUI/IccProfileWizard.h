// The colour-profile conversion's windows: the options page (the target profile among the
// installed ones or any file, the rendering intent, where the outputs go and what a taken name
// does), the progress page and the finish page with the run's log.
#pragma once

#include <string>

class CDirRefTable;
class IBrowser;
class wxWindow;

// The commands that start it in the browser and the viewer.
inline constexpr int kColorProfileConversionCommand = 11169;
inline constexpr int kViewerBatchIccProfileCommand = 21861;

// Runs the conversion of `items` over `parent`; the three tables get what changed on disk.
// `presetTarget`, when given, is the target profile offered first. True when it ended with Finish.
bool RunBatchIccProfile(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                        CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                        const std::wstring& defaultFolder, const std::wstring& presetTarget = L"");
