// The hand-over frame as the server reads it from a peer: header first, then the whole frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Instance/Instance.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    instance::Message message;
    uint32_t length = 0;
    if (size >= instance::kHeaderSize && instance::DecodeHeader(bytes.first(instance::kHeaderSize), message, length)) {
        if (length > instance::kMaxPayload) std::abort();
    }
    if (instance::DecodeFrame(bytes, message)) {
        if (!win::IsValidUtf8(message.payload) || instance::EncodeFrame(message).size() != size) std::abort();
    }
    return 0;
}
