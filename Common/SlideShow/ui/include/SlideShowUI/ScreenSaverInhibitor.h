// Keeps the desktop's screen saver away while a full-screen show plays
// (org.freedesktop.ScreenSaver.Inhibit on the user's bus, released when the object goes), and
// tells a show when the machine is about to sleep (logind's PrepareForSleep). Without the bus
// both do nothing. Both engines use it.
#pragma once

#include <cstdint>
#include <functional>

class CScreenSaverInhibitor {
public:
    // `onSleep` runs on the user-interface thread's main loop when a suspend is announced.
    explicit CScreenSaverInhibitor(std::function<void()> onSleep = {});
    ~CScreenSaverInhibitor();
    CScreenSaverInhibitor(const CScreenSaverInhibitor&) = delete;
    CScreenSaverInhibitor& operator=(const CScreenSaverInhibitor&) = delete;

    // Inhibits, or releases; the same state twice does nothing.
    void Inhibit(bool on);
    bool IsInhibited() const { return m_cookie != 0; }

    // What a suspend notice runs.
    void Sleeping() {
        if (m_onSleep) m_onSleep();
    }

private:
    void* m_session = nullptr;  // GDBusConnection
    void* m_system = nullptr;
    uint32_t m_cookie = 0;
    unsigned m_subscription = 0;
    std::function<void()> m_onSleep;
};
