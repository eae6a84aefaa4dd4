/*
 * Counts the users of a shared binding under a mutex: Load binds when nothing is bound, and the
 * last Release unbinds. CDSoundBinding's function pointers are set by Bind and cleared by Unbind.
 */
#include "SoundEngine/SoundBindings.h"

#include "Media/AudioElements.h"

bool CLibraryBinding::Load() {
    std::lock_guard lock(mutex_);
    // Counted even when the bind fails, so every Load needs its Release; a later Load tries the
    // bind again.
    ++uses_;
    if (!bound_) bound_ = Bind();
    return bound_;
}

bool CLibraryBinding::Release() {
    std::lock_guard lock(mutex_);
    // Compares the count before the decrement, so only the last user goes on to unbind.
    if (uses_-- != 1) return false;
    // Whatever a failed bind left is cleared too.
    Unbind();
    const bool was = bound_;
    bound_ = false;
    return was;
}

LONG CLibraryBinding::UseCount() const {
    std::lock_guard lock(mutex_);
    return uses_;
}

bool CLibraryBinding::IsBound() const {
    std::lock_guard lock(mutex_);
    return bound_;
}

CDSoundBinding& CDSoundBinding::Instance() {
    static CDSoundBinding binding;
    return binding;
}

bool CDSoundBinding::Bind() {
    if (!media::CanMakeAudioSink()) return false;
    CreateBuffer = &media::CPcmPlayer::Create;
    CaptureCreate = &media::CCaptureDevice::Open;
    CaptureEnumerate = &media::ListCaptureDevices;
    return true;
}

void CDSoundBinding::Unbind() {
    CreateBuffer = nullptr;
    CaptureCreate = nullptr;
    CaptureEnumerate = nullptr;
}

CMmioBinding& CMmioBinding::Instance() {
    static CMmioBinding binding;
    return binding;
}
