// What the option groups call above themselves. This library sits below the
// application, the catalogued-disc code, the user interface and the online client,
// so each of them registers its entry here at start; until then a call does nothing
// (the colour scheme is the frame chrome's table, Chrome/UiColorScheme.h).
#pragma once

#include <string>

class COptionsTemplate;
class COnlineOptions;

// The application's colour management: input and monitor profiles, basic intent, on
// switch, use-embedded switch. Called by every colour-management load.
using ColorManagementHook = void (*)(const std::wstring& inputProfile, const std::wstring& monitorProfile,
                                     int basicIntent, int on, int useEmbedded);
void SetColorManagementHook(ColorManagementHook hook);
void CallColorManagementHook(const std::wstring& inputProfile, const std::wstring& monitorProfile, int basicIntent,
                             int on, int useEmbedded);

// How catalogued discs are identified; handed over by every burn-basket load.
using NorrithIdModeHook = void (*)(int mode);
void SetNorrithIdModeHook(NorrithIdModeHook hook);
void CallNorrithIdModeHook(int mode);

// The online client's option group, made by the online library. `base` gives the
// group as an option group, so that the container can save and delete it without
// knowing its class; RegisterOnlineOptions<COnlineOptions>() fills both.
using OnlineOptionsFactory = COnlineOptions* (*)(const std::wstring& containerKeyPath);
using OnlineOptionsBase = COptionsTemplate* (*)(COnlineOptions* group);
void SetOnlineOptionsFactory(OnlineOptionsFactory make, OnlineOptionsBase base);
COnlineOptions* MakeOnlineOptions(const std::wstring& containerKeyPath);
COptionsTemplate* OnlineOptionsAsGroup(COnlineOptions* group);

template <class T>
void RegisterOnlineOptions() {
    SetOnlineOptionsFactory([](const std::wstring& key) -> COnlineOptions* { return new T(key); },
                            [](COnlineOptions* group) -> COptionsTemplate* { return static_cast<T*>(group); });
}
