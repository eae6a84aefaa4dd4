// Starting a show on the engine the caller chose: the entries become slide items with the
// options' times, then the engine goes full screen with no parent (the calling window may be
// gone when the show runs). The caller keeps the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/SlideShow.h"

class wxWindow;

// Told when fewer than two items would play.
inline constexpr UINT kTooFewSlideItemsText = 1502;
// Installed once at start-up: the GL engine, the CPU engine it falls back to, the options'
// application key for its notices. The DWORD below, 1 in the application key, makes every show
// run on the CPU engine.
inline constexpr const wchar_t* kForceCpuSlideShowValue = L"SlideShowForceCpuEngine";
void RegisterSlideShowEngines(const std::wstring& applicationKey);

// The files of `entries` a show plays: files only, in their order (folders are left out).
std::vector<std::wstring> SlideFilesOf(const CDirRefTable& entries);
// Adds one item per file with the options' times; returns how many the engine took.
int AddSlideItems(CSlideShow& engine, const CSlideShowOptions& options, const std::vector<std::wstring>& files);
// Builds the items and starts the show full screen; false after telling `frame` why not.
bool RunSlideShow(CSlideShow& engine, const CSlideShowOptions& options, const CDirRefTable& entries, wxWindow* frame);
// A caller's command without the dialog: the previous show's engine goes, the engine is chosen
// (`notice` is the command's fallback notice), the options are read from `applicationKey` and
// saved when the show has its items. `engine` keeps what runs.
bool StartSlideShow(std::unique_ptr<CSlideShow>& engine, const CDirRefTable& entries, const std::wstring& applicationKey,
                    wxWindow* frame, UINT notice);
