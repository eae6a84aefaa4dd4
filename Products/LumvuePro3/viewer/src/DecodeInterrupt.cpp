/*
 * Turns navigation input into an atomic flag that a running decode polls, raised only while the
 * decode is interruptible.
 */
#include "Viewer/DecodeInterrupt.h"

bool DecodeInterrupt::Raise() {
    if (!IsInterruptible()) return false;
    m_raised.store(true, std::memory_order_release);
    return true;
}

bool DecodeInterrupt::OnKey(NavigationKey key) { return key != NavigationKey::other && Raise(); }

bool DecodeInterrupt::OnCommand(int command) {
    return (command == kNavigateNextCommand || command == kNavigatePreviousCommand) && Raise();
}

bool DecodeInterrupt::OnFilmstripButton() { return Raise(); }

int32_t DecodeInterrupt::DecodeProgressCallback(void* context, int32_t, int32_t) {
    const auto* self = static_cast<const DecodeInterrupt*>(context);
    // 0 reports the raised flag, 1 lets the decode continue; a null context counts as not raised.
    return self && self->IsRaised() ? 0 : 1;
}
