// The worker's messages are outside data: every reply is checked before the program uses it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "PlugIns/WorkerProtocol.h"

using namespace plugin_worker;

namespace {

// A memfd holding `size` bytes, starting with a DIB header of that width, height and depth.
UniqueFd DibSegment(uint64_t size, int32_t width, int32_t height, uint16_t bits, bool sealed = true) {
    UniqueFd fd(::memfd_create("test-dib", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    EXPECT_EQ(::ftruncate(fd.get(), off_t(size)), 0);
    uint8_t header[40] = {};
    const int32_t words[] = {40, width, height};
    std::memcpy(header, words, sizeof words);
    const uint16_t planes[] = {1, bits};
    std::memcpy(header + 12, planes, sizeof planes);
    EXPECT_EQ(::pwrite(fd.get(), header, std::min<uint64_t>(size, 40), 0), ssize_t(std::min<uint64_t>(size, 40)));
    if (sealed) {
        EXPECT_EQ(::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
    }
    return fd;
}

Writer Ok() {
    Writer w(Op::Reply);
    w.I32(0);
    return w;
}

Writer DecodeReplyBody(uint64_t dibSize) {
    Writer w = Ok();
    w.U32(0);
    for (int i = 0; i < 4; ++i) w.I32(i);
    w.U64(dibSize).U32(0);
    return w;
}

}  // namespace

TEST(WorkerProtocol, RepliesAreCheckedLikeFileData) {
    PI_GUID kind{1, 2, 3, {4}};
    auto kinds = [&](uint32_t n) {
        Writer w = Ok();
        w.U32(0).U32(7).I32(4).I32(2).I32(8).I32(3).I32(1).U32(n);
        for (uint32_t i = 0; i < n; ++i) w.Bytes(&kind, sizeof kind);
        return w;
    };
    struct Case {
        const char* what;
        Op request;
        Writer message;
        std::optional<UniqueFd> fd;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"handle", Op::Open, Ok().U64(5), {}, true});
    cases.push_back({"handle 0", Op::Open, Ok().U64(0), {}, false});
    cases.push_back({"cut handle", Op::Open, Ok().U32(5), {}, false});
    cases.push_back({"trailing byte", Op::Open, Ok().U64(5).Bytes("x", 1), {}, false});
    cases.push_back({"failure with a body", Op::Open, Writer(Op::Reply).I32(-6).U64(5), {}, false});
    cases.push_back({"failure", Op::Open, Writer(Op::Reply).I32(-6), {}, true});
    cases.push_back({"two kinds", Op::ImageInfo, kinds(2), {}, true});
    cases.push_back({"65 kinds", Op::ImageInfo, kinds(65), {}, false});
    cases.push_back({"kinds cut", Op::ImageInfo, kinds(2).U32(0), {}, false});
    cases.push_back({"unknown operation", Op::Open, Writer(Op(77)).I32(0), {}, false});
    cases.push_back({"progress", Op::PageDecode, Writer(Op::Progress).I32(1).I32(2), {}, true});
    cases.push_back({"fault text", Op::Open, Writer(Op::Fault).Text("boom"), {}, true});
    cases.push_back({"fault text longer than sent", Op::Open, Writer(Op::Fault).U32(100).Bytes("boom", 4), {}, false});
    cases.push_back({"a descriptor nobody asked for", Op::Close, Ok(), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"picture", Op::PageDecode, DecodeReplyBody(64), DibSegment(64, 4, 2, 24), true});
    cases.push_back({"picture without its segment", Op::PageDecode, DecodeReplyBody(64), {}, false});
    cases.push_back({"a segment that could still be cut", Op::PageDecode, DecodeReplyBody(64), DibSegment(64, 4, 2, 24, false), false});
    cases.push_back({"segment shorter than said", Op::PageDecode, DecodeReplyBody(4096), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"header wants more rows", Op::PageDecode, DecodeReplyBody(64), DibSegment(64, 4, 200, 24), false});
    cases.push_back({"header of a huge width", Op::PageDecode, DecodeReplyBody(64), DibSegment(64, INT32_MAX, 2, 64), false});
    cases.push_back({"odd depth", Op::PageDecode, DecodeReplyBody(64), DibSegment(64, 4, 2, 23), false});
    cases.push_back({"picture above the limit", Op::PageDecode, DecodeReplyBody(kMaxPicture + 1), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"no picture", Op::PageDecode, DecodeReplyBody(0), {}, true});
    auto strips = [](uint64_t offset, uint64_t bytes, uint64_t segment) {
        Writer w(Op::Reply);
        w.I32(-2).U32(1).U64(offset).U64(bytes);
        for (int i = 0; i < 9; ++i) w.I32(i);
        w.U64(segment);
        return w;
    };
    cases.push_back({"strips, then the step that ended", Op::Step, strips(0, 12, 64), DibSegment(64, 4, 2, 24), true});
    cases.push_back({"a strip past its segment", Op::Step, strips(60, 12, 64), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"a strip at a wrapping offset", Op::Step, strips(~uint64_t(0) - 4, 12, 64), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"strip bytes without a segment", Op::Step, strips(0, 12, 0), {}, false});
    cases.push_back({"a step answer cut short", Op::Step, Writer(Op::Reply).I32(-2), {}, false});
    for (auto& c : cases) {
        Message m;
        m.bytes = c.message.bytes();
        if (c.fd) m.fds.push_back(std::move(*c.fd));
        Reply reply;
        EXPECT_EQ(DecodeReply(c.request, m, reply), c.ok) << c.what;
    }

    Message m;
    m.bytes = Ok().U64(9).bytes();
    Reply reply;
    ASSERT_TRUE(DecodeReply(Op::Open, m, reply));
    EXPECT_EQ(reply.handle, 9u);
    m.bytes = kinds(2).bytes();
    ASSERT_TRUE(DecodeReply(Op::ImageInfo, m, reply));
    EXPECT_EQ(reply.image.width, 4);
    EXPECT_EQ(reply.image.kindCount, 2);
    ASSERT_EQ(reply.kinds.size(), 2u);
    EXPECT_EQ(reply.kinds[1].data1, 1u);
}

TEST(WorkerProtocol, MessagesCutOrOverlongAreRefusedAndDescriptorsArriveCloseOnExec) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv), 0);
    UniqueFd a(sv[0]), b(sv[1]);
    std::vector<uint8_t> big(kMaxMessage + 1, 1);
    EXPECT_FALSE(Send(a.get(), big));
    ASSERT_EQ(::send(a.get(), big.data(), big.size(), 0), ssize_t(big.size()));
    Message m;
    EXPECT_EQ(Receive(b.get(), m), -1) << "a cut message";

    UniqueFd segment = DibSegment(64, 4, 2, 24);
    const int fds[] = {segment.get()};
    ASSERT_TRUE(Send(a.get(), Ok().bytes(), fds));
    ASSERT_EQ(Receive(b.get(), m), 1);
    ASSERT_EQ(m.fds.size(), 1u);
    EXPECT_TRUE(::fcntl(m.fds[0].get(), F_GETFD) & FD_CLOEXEC);

    a.reset();
    EXPECT_EQ(Receive(b.get(), m), 0) << "the peer has gone";
    EXPECT_FALSE(Send(b.get(), Ok().bytes())) << "no SIGPIPE, just a failure";
}
