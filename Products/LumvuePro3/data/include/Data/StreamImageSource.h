// The bytes of an item that exists only as a stream (a member of a container opened through
// a stream, later a GIO input stream) as an image source.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ImageDocument/ImageSource.h"

// A forward-only byte stream. Read answers the bytes it delivered (0 at the end), or -1 on
// failure; it may deliver fewer than asked.
class IByteStream {
public:
    virtual ~IByteStream() = default;
    virtual int64_t Read(void* buffer, uint32_t size) = 0;
};

class StreamImageSource : public ImageSource {
public:
    // Takes the stream over; the buffer holds `size` bytes from the start.
    StreamImageSource(std::unique_ptr<IByteStream> stream, uint32_t size);

    // One read towards min(size, total): a short read is not repeated here, the image
    // library asks again and the next call goes on from where this one stopped.
    int EnsureAvailable(uint32_t size) override;

private:
    std::unique_ptr<IByteStream> m_stream;
    std::vector<uint8_t> m_buffer;
};
