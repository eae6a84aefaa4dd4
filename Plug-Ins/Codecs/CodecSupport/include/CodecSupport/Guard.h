// The one guard of every C entry point of our plug-ins: nothing thrown inside crosses it, it
// becomes a status code (out of memory PI_E_OUT_OF_MEMORY, anything else `otherwise`).
#pragma once

#include <cstdint>
#include <new>

#include "PlugInABI/PlugInCommon.h"

namespace codec {

template <class F>
int32_t Guard(F f, int32_t otherwise = PI_E_CORRUPT) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return PI_E_OUT_OF_MEMORY;
    } catch (...) {
        return otherwise;
    }
}

}  // namespace codec
