// Nothing thrown inside a plug-in crosses an entry point: it becomes a status code.
#pragma once

#include <cstdint>
#include <new>

#include "PlugInABI/PlugInCommon.h"

namespace codec {

template <class F>
int32_t Guard(F f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return PI_E_OUT_OF_MEMORY;
    } catch (...) {
        return PI_E_CORRUPT;
    }
}

}  // namespace codec
