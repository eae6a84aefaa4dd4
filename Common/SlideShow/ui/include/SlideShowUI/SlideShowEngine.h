// The one engine choice of every caller: the GL engine when its device can be made here, else
// the CPU engine; the engines register themselves at start-up (tests register fakes).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SlideShowUI/SlideShow.h"

class wxWindow;

using SlideShowEngineFactory = std::function<std::unique_ptr<CSlideShow>()>;

struct SlideShowEngines {
    SlideShowEngineFactory gl;
    SlideShowEngineFactory cpu;
    // The application key whose "SlideShowShowSlideshowWarning" decides the notice.
    std::wstring optionsKey;
};
// Returns the engines in place before.
SlideShowEngines InstallSlideShowEngines(SlideShowEngines engines);

// The notices for the commands that fall back to the CPU engine.
inline constexpr UINT kSlideShowFallbackNotice = 21682;
inline constexpr UINT kGalleryFallbackNotice = 21683;
inline constexpr UINT kScreenSaverFallbackNotice = 21684;
// The messages when no engine can run.
inline constexpr UINT kNoSlideShowEngineText = 1478;
inline constexpr UINT kSlideShowNotStartedText = 728;
inline constexpr UINT kSlideShowCaption = 32;

// The engine to run, or null after telling the user why there is none. `warningContext` is the
// fallback notice of the calling command, shown while the options' warning switch is on; its
// check box, negated, becomes the switch.
std::unique_ptr<CSlideShow> ChooseSlideShowEngine(wxWindow* frameWindow, UINT warningContext);
