/*
 * Starts SANE for the first SaneUse, shuts it down after the last, and copies out the device list
 * in between. The count and the ready flag change only under g_initLock. Where both locks are
 * held, g_initLock is taken first.
 */
#include "Twain/SaneLibrary.h"

#include <sane/sane.h>

namespace twain {
namespace {

std::mutex g_initLock;
int g_users = 0;
bool g_ready = false;

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

std::mutex& SaneListLock() {
    static std::mutex lock;
    return lock;
}

SaneUse::SaneUse() {
    std::lock_guard lock(g_initLock);
    if (g_users++ == 0) {
        SANE_Int version = 0;
        // A failed start is not tried again until the count has gone back to zero.
        g_ready = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    m_ready = g_ready;
}

SaneUse::~SaneUse() {
    std::lock_guard lock(g_initLock);
    if (--g_users == 0 && g_ready) {
        std::lock_guard list(SaneListLock());
        sane_exit();
        g_ready = false;
    }
}

int SaneUsers() {
    std::lock_guard lock(g_initLock);
    return g_users;
}

std::vector<SaneDeviceInfo> ListSaneDevices() {
    std::vector<SaneDeviceInfo> out;
    std::lock_guard init(g_initLock);
    // Without a successful start the list is simply empty.
    if (!g_ready) return out;
    std::lock_guard lock(SaneListLock());
    const SANE_Device** devices = nullptr;
    if (sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return out;
    for (; *devices; ++devices) {
        const SANE_Device& device = **devices;
        if (!device.name || !*device.name) continue;
        out.push_back({device.name, Text(device.vendor), Text(device.model), Text(device.type)});
    }
    return out;
}

}  // namespace twain
