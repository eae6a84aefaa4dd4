// The callers' way to a show: the engine chosen and placed, the options read on the application
// key, and the settings dialog run (shown or not) over the caller's items. The caller keeps the
// engine: the previous show's goes first, and the frame deletes the last one when it closes.
#pragma once

#include <memory>
#include <string>

#include "Data/DirRefTable.h"
#include "SlideShowUI/SlideShow.h"
#include "Win/WinTypes.h"

class CDataManager;
class COptions;
class wxWindow;

// The DWORD below, 1 in the application key, makes every show run on the CPU engine.
inline constexpr const wchar_t* kForceCpuSlideShowValue = L"SlideShowForceCpuEngine";
// Installed once at start-up: the GL engine, the CPU engine it falls back to, the options'
// application key for its notices.
void RegisterSlideShowEngines(const std::wstring& applicationKey);

// When a command shows the settings dialog before the show.
enum class SlideShowAsk {
    never,      // the viewer's Slide Show
    always,     // the viewer's Slide Show Settings..., the browser's Configure Slide Show...
    whenAsked,  // the browser's Start Slide Show: on the source page when the situation asks
};

struct SlideShowRequest {
    wxWindow* frame = nullptr;
    COptions* appOptions = nullptr;
    CDataManager* dataManager = nullptr;
    std::wstring applicationKey;
    // The viewer's items are its selection; the browser gives its browsed items and the image
    // basket's selected ones too.
    bool fromViewer = false;
    CDirRefTable selection, browsed, basket;
    SlideShowAsk ask = SlideShowAsk::never;
    // The fallback notice of the command (ChooseSlideShowEngine).
    UINT notice = 0;
};

// The monitor of the calling frame and the display options' gamma (1.0 when gamma is not used),
// given to the engine before the dialog opens.
void PlaceSlideShowEngine(CSlideShow& engine, wxWindow* frame, COptions* appOptions);
// Runs one command's show; true when the show started. The options are saved when the dialog
// is done with them.
bool StartSlideShow(std::unique_ptr<CSlideShow>& engine, SlideShowRequest request);
