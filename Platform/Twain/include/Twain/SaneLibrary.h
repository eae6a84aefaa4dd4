// The process's one SANE initialisation, counted: the first user calls sane_init, the last one
// to end calls sane_exit, so the device listing of the data layer and the scanner sources share
// it. The listing and the opening of devices keep one lock, because SANE's device list is not
// shared between threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace twain {

struct SaneDeviceInfo {
    std::string name;  // SANE's own; only ever handed back to sane_open
    std::string vendor;
    std::string model;
    std::string type;
};

class SaneUse {
public:
    SaneUse();
    ~SaneUse();
    SaneUse(const SaneUse&) = delete;
    SaneUse& operator=(const SaneUse&) = delete;
    // False when sane_init failed; the listing is then empty.
    bool Ready() const { return m_ready; }

private:
    bool m_ready = false;
};

// The devices SANE finds now (local and network); empty without a SANE user.
std::vector<SaneDeviceInfo> ListSaneDevices();
// Held around sane_get_devices, sane_open and sane_close.
std::mutex& SaneListLock();
// How many users hold SANE now (for tests).
int SaneUsers();

}  // namespace twain
