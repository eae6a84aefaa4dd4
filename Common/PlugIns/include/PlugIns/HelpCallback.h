// The application's help callback, handed to the dialogs of the plug-in manager and of the
// plug-ins: request 1 opens the topic `topic` (a context id), 11 the contents, 12 the help of a
// control (`topic` is its table of control and context ids); request 0 answers -12 and shows
// nothing. Other answers: 1 when help was shown, 0 when not.
#pragma once

#include <cstdint>

using PlugInHelpCallback = int (*)(void* owner, int request, uintptr_t topic);

inline constexpr int kHelpRequestTopic = 1, kHelpRequestContents = 11, kHelpRequestControl = 12;
inline constexpr int kHelpRequestProbe = 0, kHelpProbeAnswer = -12;
