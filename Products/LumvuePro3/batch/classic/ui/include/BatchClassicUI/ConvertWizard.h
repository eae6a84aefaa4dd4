// The conversion's wizard: the format page (the formats an encoder writes), the options page
// (where the outputs go and what a taken name does), the progress page and the finish page.
#pragma once

#include <cstdint>
#include <string>

class CBatchConvert;
class CDirRefTable;
class IBrowser;
class wxWindow;

// The commands that start it in the browser and the viewer.
inline constexpr int kBatchConvertCommand = 2043;
inline constexpr int kViewerBatchConvertCommand = 2268;

// Runs the conversion of `items` over `parent`; the three tables get what changed on disk.
// True when the wizard ended with Finish.
bool RunBatchConvert(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                     CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                     const std::wstring& defaultFolder);
