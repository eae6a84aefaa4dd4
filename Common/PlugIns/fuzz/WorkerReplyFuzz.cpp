// libFuzzer target for the program's decoder of worker replies: a worker runs plug-in code, so
// its frames and the descriptors passed beside them are outside data.
//
// Metadata replies carry a list in their segment, rebuilt by the list reader; archive listings
// their member records.
//
// Input: see ReplyInput.h.

#include <cstdint>
#include <cstring>

#include "Metadata/MetadataList.h"
#include "PlugIns/MetadataWire.h"
#include "PlugIns/WorkerProtocol.h"
#include "ReplyInput.h"

using namespace plugin_worker;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Op request;
    Message message;
    if (!reply_input::Read(data, size, request, message)) return 0;
    Reply reply;
    if (DecodeReply(request, message, reply)) {
        // A taken picture and every strip are readable to their last byte.
        volatile uint8_t sink = 0;
        if (reply.dibSize) sink = reply.dib.get()[reply.dibSize - 1];
        for (const auto& s : reply.strips)
            if (s.bytes) sink = reply.rows.data()[s.offset + s.bytes - 1];
        // A rebuilt metadata list is written out again whole.
        if (!reply.members.empty()) sink = uint8_t(std::strlen(reply.members.back().name));
        if (reply.metadata) sink = uint8_t(WriteMetadataList(reply.metadata.get()).size());
        (void)sink;
    }
    return 0;
}
