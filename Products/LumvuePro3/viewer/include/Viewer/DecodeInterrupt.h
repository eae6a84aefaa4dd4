// Lets navigation stop the decode of the shown image. The user-interface thread raises the flag
// when a key, command or filmstrip button that moves to another image arrives while the load
// may be interrupted; the decoding thread reads it between steps and from its progress callback.
#pragma once

#include <atomic>
#include <cstdint>

// The keys that move to another image (the frame maps its toolkit's codes to these).
enum class NavigationKey { pageUp, pageDown, left, right, keypad4, keypad6, other };

inline constexpr int kNavigateNextCommand = 1992, kNavigatePreviousCommand = 1993;

class DecodeInterrupt {
public:
    // m_bLoadInterruptible: the next, previous, first and last moves set it; a move to a given
    // index sets what its caller passes.
    void SetInterruptible(bool on) { m_bLoadInterruptible.store(on, std::memory_order_relaxed); }
    bool IsInterruptible() const { return m_bLoadInterruptible.load(std::memory_order_relaxed); }

    // Each answers whether it raised the flag.
    bool OnKey(NavigationKey key);
    bool OnCommand(int command);
    bool OnFilmstripButton();  // the strip's next or previous button was pressed

    bool IsRaised() const { return m_raised.load(std::memory_order_acquire); }
    // Before a new decode starts.
    void Clear() { m_raised.store(false, std::memory_order_release); }

    // The decoder's progress callback; `context` is the DecodeInterrupt. 0 stops the decode.
    static int32_t DecodeProgressCallback(void* context, int32_t done, int32_t total);

private:
    bool Raise();
    std::atomic<bool> m_bLoadInterruptible{true};
    std::atomic<bool> m_raised{false};
};
