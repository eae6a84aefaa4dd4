// The thread layer starts once a program, as the application starts it; every fixture of the
// print windows asks for it here.
#pragma once

#include <cstdint>

#include "Foundation/ThreadLib.h"

namespace printtest {

inline bool StartThreadLayer() {
    static const uint32_t threadLayer = ThreadLib::Init(31, 0);
    return threadLayer != 0;
}

}  // namespace printtest
