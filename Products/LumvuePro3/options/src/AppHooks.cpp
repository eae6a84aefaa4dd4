/*
 * Holds callbacks that let this library reach code it does not link to: two notifications, a
 * factory for the online group and a converter to its base type. Each sits in an atomic pointer,
 * and calls made before one is set do nothing or return null.
 */
#include "Options/AppHooks.h"

#include <atomic>

namespace {

std::atomic<ColorManagementHook> g_colorManagement{nullptr};
std::atomic<NorrithIdModeHook> g_norrithIdMode{nullptr};
std::atomic<OnlineOptionsFactory> g_makeOnline{nullptr};
std::atomic<OnlineOptionsBase> g_onlineBase{nullptr};

}  // namespace

void SetColorManagementHook(ColorManagementHook hook) { g_colorManagement = hook; }

void CallColorManagementHook(const std::wstring& inputProfile, const std::wstring& monitorProfile, int basicIntent,
                             int on, int useEmbedded) {
    // Read once into a local, so the test and the call use the same pointer even if another thread
    // changes the hook in between.
    if (ColorManagementHook hook = g_colorManagement) hook(inputProfile, monitorProfile, basicIntent, on, useEmbedded);
}

void SetNorrithIdModeHook(NorrithIdModeHook hook) { g_norrithIdMode = hook; }

void CallNorrithIdModeHook(int mode) {
    if (NorrithIdModeHook hook = g_norrithIdMode) hook(mode);
}

void SetOnlineOptionsFactory(OnlineOptionsFactory make, OnlineOptionsBase base) {
    // Stored before the factory, so a thread that sees the new factory also finds its converter.
    g_onlineBase = base;
    g_makeOnline = make;
}

COnlineOptions* MakeOnlineOptions(const std::wstring& containerKeyPath) {
    OnlineOptionsFactory make = g_makeOnline;
    return make ? make(containerKeyPath) : nullptr;
}

COptionsTemplate* OnlineOptionsAsGroup(COnlineOptions* group) {
    OnlineOptionsBase base = g_onlineBase;
    return group && base ? base(group) : nullptr;
}
