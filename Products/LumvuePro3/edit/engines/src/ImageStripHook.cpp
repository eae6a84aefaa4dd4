#include "EditEngines/ImageStripHook.h"

#if LUMVUE_IMAGE_STRIP

#include <mutex>

namespace {

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

ImageStripHook& Hook() {
    static ImageStripHook hook;
    return hook;
}

// A copy taken under the lock: the call itself runs outside it, so a hook may draw at length.
ImageStripHook CurrentHook() {
    const std::lock_guard lock(HookLock());
    return Hook();
}

}  // namespace

void SetImageStripHook(ImageStripHook hook) {
    const std::lock_guard lock(HookLock());
    Hook() = std::move(hook);
}

void ShowInImageStrip(const CDIBPtr& image, const wchar_t* caption) {
    if (image.IsNull() || !image->GetBits())
        return;
    if (const ImageStripHook hook = CurrentHook(); hook.draw)
        hook.draw(image, caption ? caption : L"");
}

void ResetImageStrip() {
    if (const ImageStripHook hook = CurrentHook(); hook.reset)
        hook.reset();
}

#endif
