#include "CodecSupport/Errors.h"

#include <cstring>

#include "PlugInABI/PlugInCommon.h"

namespace codec {

const char* ErrorText(int32_t code) {
    switch (code) {
        case PI_E_CORRUPT: return "The file is damaged.";
        case PI_E_NOTHING_DECODABLE: return "The file holds nothing that can be shown.";
        case PI_E_LIMITS: return "The picture is larger than this program accepts.";
        case PI_E_OUT_OF_MEMORY: return "There is not enough memory to open the picture.";
        case PI_E_UNSUPPORTED_VARIANT: return "This kind of file is not supported.";
        case PI_E_IO: return "The file could not be read or written.";
        default: return nullptr;
    }
}

int32_t CopyErrorText(int32_t code, char* buffer, int32_t size) {
    const char* text = ErrorText(code);
    if (!text || !buffer || size <= 0) return PI_E_BAD_ARGUMENT;
    std::strncpy(buffer, text, size_t(size) - 1);
    buffer[size - 1] = 0;
    return PI_OK;
}

}  // namespace codec
