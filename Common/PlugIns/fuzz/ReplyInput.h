// The input of the reply decoder's fuzz target, shared with the test that keeps its corpus in
// step with the protocol: the request answered (1 byte, an index into the list below, to which
// requests are only ever added at its end so that a seed keeps its request), the number of
// descriptors passed (1 byte), the length of each descriptor's content (2 bytes, little-endian),
// that content, then the reply frame. The first descriptor is sealed as a worker seals a segment
// made for one reply, or, when the count's byte has its top bit set, as the segment a worker keeps
// (against shrinking and further seals only); the second stays unsealed, as such segments must be
// refused.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "PlugIns/WorkerProtocol.h"

namespace reply_input {

// False when the input is too short or a descriptor cannot be made.
inline bool Read(const uint8_t* data, size_t size, plugin_worker::Op& request, plugin_worker::Message& message) {
    using plugin_worker::Op;
    if (size < 4) return false;
    const Op requests[] = {Op::Load,      Op::Open,     Op::Close,         Op::ImageInfo, Op::PageInfo,
                           Op::IsAutoRotated, Op::PageDecode, Op::Encode, Op::JpegTrans,     Op::StepStart,
                           Op::Step,      Op::StepStop, Op::ArchiveDecode, Op::Metadata,  Op::ColorProfile,
                           Op::SetMetadata, Op::SessionStart, Op::SessionPage, Op::SessionFinish,
                           Op::ArchiveOpen, Op::ArchiveCreate, Op::ArchiveClose, Op::ArchiveInfo, Op::ArchiveAdd,
                           Op::ArchiveDelete, Op::ArchiveRename, Op::ArchiveStepStart, Op::ArchiveStep,
                           Op::ArchiveStepStop, Op::OpenWithInfo, Op::PageDecodeThen, Op::OpenThenDecode};
    request = requests[data[0] % std::size(requests)];
    const int descriptors = data[1] % (plugin_worker::kMaxDescriptors + 1);
    const size_t length = std::min<size_t>(size_t(data[2]) | (size_t(data[3]) << 8), size - 4);
    message = {};
    for (int i = 0; i < descriptors; ++i) {
        plugin_worker::UniqueFd fd(::memfd_create("fuzz-segment", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!fd || ::write(fd.get(), data + 4, length) != ssize_t(length)) return false;
        const int seals = (data[1] & 0x80) ? F_SEAL_SHRINK | F_SEAL_SEAL : F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
        if (i == 0) ::fcntl(fd.get(), F_ADD_SEALS, seals);
        message.fds.push_back(std::move(fd));
    }
    message.bytes.assign(data + 4 + length, data + size);
    return true;
}

}  // namespace reply_input
