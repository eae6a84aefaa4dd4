/*
 * Holds one process-wide set of slide show defaults; a mutex guards it, and readers get a copy, so
 * nothing refers to the set once the lock is released.
 */
#include "SlideShow/SlideShowDefaults.h"

#include <cwchar>
#include <mutex>

namespace {

std::mutex g_lock;
SlideShowDefaults g_defaults = BuiltinSlideShowDefaults();

}  // namespace

SlideShowDefaults BuiltinSlideShowDefaults() {
    SlideShowDefaults defaults;
    // A negative LOGFONT height means character height, not cell height.
    defaults.guiFont.lfHeight = -12;
    defaults.guiFont.lfWeight = 400;
    std::wcscpy(defaults.guiFont.lfFaceName, L"Sans");
    return defaults;
}

void SetSlideShowDefaults(const SlideShowDefaults& defaults) {
    std::lock_guard hold(g_lock);
    g_defaults = defaults;
}

SlideShowDefaults GetSlideShowDefaults() {
    std::lock_guard hold(g_lock);
    return g_defaults;
}
