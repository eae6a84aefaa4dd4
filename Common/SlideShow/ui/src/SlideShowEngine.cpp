/*
 * Picks the engine that runs a slide show: the gl factory's if its device test succeeds, otherwise
 * the cpu factory's. The factories sit in one process-wide set, swapped and read under a lock. The
 * caller owns the engine it gets; null means that the user has already been told.
 */
#include "SlideShowUI/SlideShowEngine.h"

#include <mutex>
#include <utility>

#include "ControlsUI/NoShowMessageBox.h"
#include "FoundationUI/WindowHelpers.h"
#include "SlideShow/SlideShowOptions.h"

namespace {

std::mutex g_lock;
SlideShowEngines g_engines;

// Returns a copy, so the lock is not held while factories run or message boxes wait.
SlideShowEngines Engines() {
    std::lock_guard hold(g_lock);
    return g_engines;
}

}  // namespace

SlideShowEngines InstallSlideShowEngines(SlideShowEngines engines) {
    std::lock_guard hold(g_lock);
    return std::exchange(g_engines, std::move(engines));
}

std::unique_ptr<CSlideShow> ChooseSlideShowEngine(wxWindow* frameWindow, UINT warningContext) {
    const SlideShowEngines engines = Engines();
    std::unique_ptr<CSlideShow> engine = engines.gl ? engines.gl() : nullptr;
    const bool glUsable = engine && engine->TestDevice();
    // An empty cpu factory gives null here, which also discards a gl engine that failed its test.
    if (!glUsable) engine = engines.cpu ? engines.cpu() : nullptr;
    if (!engine) {
        MessageBoxIDs(nullptr, frameWindow, kSlideShowNotStartedText, kSlideShowCaption, MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    if (!engine->IsSupported()) {
        MessageBoxIDs(nullptr, frameWindow, kNoSlideShowEngineText, kSlideShowCaption, MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    if (!glUsable) {
        CSlideShowOptions options(engines.optionsKey.c_str(), kSlideShowValuePrefix);
        if (options.GetShowSlideshowWarning()) {
            CNoShowMessageBox notice(frameWindow, warningContext, kSlideShowCaption, IDI_ASTERISK_ID);
            notice.ShowUnlessSuppressed();
            options.SetShowSlideshowWarning(notice.GetDontShowAgain() ? 0 : 1);
        }
    }
    return engine;
}
