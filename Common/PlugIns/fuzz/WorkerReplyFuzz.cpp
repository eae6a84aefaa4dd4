// libFuzzer target for the program's decoder of worker replies: a worker runs plug-in code, so
// its frames and the descriptors passed beside them are outside data.
//
// Metadata replies carry a list in their segment, rebuilt by the list reader; archive listings
// their member records.
//
// Input: the request answered (1 byte), the number of descriptors passed (1 byte), the length of
// each descriptor's content (2 bytes, little-endian), that content, then the reply frame.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <iterator>

#include "Metadata/MetadataList.h"
#include "PlugIns/MetadataWire.h"
#include "PlugIns/WorkerProtocol.h"

using namespace plugin_worker;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const Op requests[] = {Op::Load,      Op::Open,     Op::Close,         Op::ImageInfo, Op::PageInfo,
                           Op::IsAutoRotated, Op::PageDecode, Op::Encode, Op::JpegTrans,     Op::StepStart,
                           Op::Step,      Op::StepStop, Op::ArchiveDecode, Op::Metadata,  Op::ColorProfile,
                           Op::SetMetadata, Op::SessionStart, Op::SessionPage, Op::SessionFinish,
                           Op::ArchiveOpen, Op::ArchiveCreate, Op::ArchiveClose, Op::ArchiveInfo, Op::ArchiveAdd,
                           Op::ArchiveDelete, Op::ArchiveRename, Op::ArchiveStepStart, Op::ArchiveStep,
                           Op::ArchiveStepStop};
    const Op request = requests[data[0] % std::size(requests)];
    const int descriptors = data[1] % (kMaxDescriptors + 1);
    const size_t length = std::min<size_t>(size_t(data[2]) | (size_t(data[3]) << 8), size - 4);
    Message message;
    for (int i = 0; i < descriptors; ++i) {
        UniqueFd fd(::memfd_create("fuzz-segment", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!fd || ::write(fd.get(), data + 4, length) != ssize_t(length)) return 0;
        // The second descriptor stays unsealed: such segments must be refused.
        if (i == 0) ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
        message.fds.push_back(std::move(fd));
    }
    message.bytes.assign(data + 4 + length, data + size);
    Reply reply;
    if (DecodeReply(request, message, reply)) {
        // A taken picture and every strip are readable to their last byte.
        volatile uint8_t sink = 0;
        if (reply.dib.size()) sink = reply.dib.data()[reply.dib.size() - 1];
        for (const auto& s : reply.strips)
            if (s.bytes) sink = reply.rows.data()[s.offset + s.bytes - 1];
        // A rebuilt metadata list is written out again whole.
        if (!reply.members.empty()) sink = uint8_t(std::strlen(reply.members.back().name));
        if (reply.metadata) sink = uint8_t(WriteMetadataList(reply.metadata.get()).size());
        (void)sink;
    }
    return 0;
}
