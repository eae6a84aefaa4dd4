#include "Data/StreamImageSource.h"

#include <algorithm>

StreamImageSource::StreamImageSource(std::unique_ptr<IByteStream> stream, uint32_t size)
    : m_stream(std::move(stream)), m_buffer(size) {
    data_ = m_buffer.data();
    totalSize_ = size;
}

int StreamImageSource::EnsureAvailable(uint32_t size) {
    const uint32_t target = std::min(size, totalSize_);
    if (availableSize_ >= target) return 1;
    if (!m_stream) return 0;
    const int64_t read = m_stream->Read(m_buffer.data() + availableSize_, target - availableSize_);
    // A failing stream, or one that claims more than it was asked for, adds nothing.
    if (read > 0 && read <= int64_t(target - availableSize_)) availableSize_ += uint32_t(read);
    return availableSize_ >= target ? 1 : 0;
}
