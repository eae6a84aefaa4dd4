// The bytes of the host's source descriptor: the mapping or memory block it hands in. A streaming
// source may hold less than its total size; only what it holds is read, and never a second read
// of the file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "PlugInABI/DecoderPlugIn.h"

namespace codec {

struct SourceBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// PI_OK with the bytes; PI_E_NOT_THIS_FORMAT for an empty source, PI_E_BAD_ARGUMENT without data.
template <class Descriptor>
int32_t ReadSource(const Descriptor* source, SourceBytes& out) {
    if (!source) return PI_E_BAD_ARGUMENT;
    size_t size = source->totalSize;
    if (source->read) {
        uint32_t available = 0;
        if (!source->read(source->source, source->totalSize, &available)) size = std::min<size_t>(size, available);
    }
    if (size == 0) return PI_E_NOT_THIS_FORMAT;
    if (!source->data) return PI_E_BAD_ARGUMENT;
    out.data = source->data;
    out.size = size;
    return PI_OK;
}

}  // namespace codec
