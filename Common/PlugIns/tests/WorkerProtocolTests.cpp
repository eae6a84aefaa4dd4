// The worker's messages are outside data: every reply is checked before the program uses it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "Metadata/MetadataList.h"
#include "PlugIns/MetadataWire.h"
#include "PlugIns/WorkerProtocol.h"
#include "../fuzz/ReplyInput.h"
#include "ReplyMessages.h"

namespace WorkerProtocolTests_cpp {
namespace {

using namespace plugin_worker;

namespace {

// A memfd holding `size` bytes, starting with a DIB header of that width, height and depth, sealed
// as `seals` says.
UniqueFd DibSegment(uint64_t size, int32_t width, int32_t height, uint16_t bits,
                    int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) {
    // Without MFD_ALLOW_SEALING a memfd refuses every later seal, and the cases below could not be
    // set up.
    UniqueFd fd(::memfd_create("test-dib", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // Growing the file fills it with zeros, so all bytes behind the header are zero pixels.
    EXPECT_EQ(::ftruncate(fd.get(), off_t(size)), 0);
    const std::string header = reply_messages::DibHeader(width, height, bits);
    // A segment smaller than 40 bytes gets only the part of the header that fits, so the write
    // never makes it longer than asked.
    EXPECT_EQ(::pwrite(fd.get(), header.data(), std::min<uint64_t>(size, 40), 0), ssize_t(std::min<uint64_t>(size, 40)));
    // Seals come last: the write seal would refuse the header's pwrite, and the grow seal the
    // ftruncate. With 0 the segment stays open to both.
    if (seals) {
        EXPECT_EQ(::fcntl(fd.get(), F_ADD_SEALS, seals), 0);
    }
    return fd;
}

using reply_messages::Ok;

}  // namespace

// Works in two parts. The table checks only whether DecodeReply accepts a message for a given
// request; the decodes after it look at the fields and bytes of accepted replies.
TEST(WorkerProtocol, RepliesAreCheckedLikeFileData) {
    PI_GUID kind{1, 2, 3, {4}};
    // Builds an image's information with n kinds and exactly n GUIDs behind the count. kinds(65)
    // is therefore consistent in itself, and only its count can be the ground for refusing it.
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
        // Empty when no descriptor travels with the message; otherwise it is moved into the
        // message when the case runs.
        std::optional<UniqueFd> fd;
        bool ok;
    };
    std::vector<Case> cases;
    cases.push_back({"handle", Op::Open, Ok().U64(5), {}, true});
    cases.push_back({"handle 0", Op::Open, Ok().U64(0), {}, false});
    // Four bytes where the handle takes eight.
    cases.push_back({"cut handle", Op::Open, Ok().U32(5), {}, false});
    cases.push_back({"trailing byte", Op::Open, Ok().U64(5).Bytes("x", 1), {}, false});
    // For an open, a status other than 0 ends the reply, so the eight bytes after -6 are surplus.
    // The next case is the same failure without them.
    cases.push_back({"failure with a body", Op::Open, Writer(Op::Reply).I32(-6).U64(5), {}, false});
    cases.push_back({"failure", Op::Open, Writer(Op::Reply).I32(-6), {}, true});
    cases.push_back({"two kinds", Op::ImageInfo, kinds(2), {}, true});
    cases.push_back({"65 kinds", Op::ImageInfo, kinds(65), {}, false});
    cases.push_back({"kinds cut", Op::ImageInfo, kinds(2).U32(0), {}, false});
    cases.push_back({"unknown operation", Op::Open, Writer(Op(77)).I32(0), {}, false});
    cases.push_back({"progress", Op::PageDecode, Writer(Op::Progress).I32(1).I32(2), {}, true});
    cases.push_back({"fault text", Op::Open, Writer(Op::Fault).Text("boom"), {}, true});
    // The text says 100 bytes and brings 4; a length from the message must be held against what is
    // left in it.
    cases.push_back({"fault text longer than sent", Op::Open, Writer(Op::Fault).U32(100).Bytes("boom", 4), {}, false});
    cases.push_back({"a descriptor nobody asked for", Op::Close, Ok(), DibSegment(64, 4, 2, 24), false});
    // The sizes fit exactly: a 40-byte header and two rows of 4 pixels at 3 bytes, 12 bytes each,
    // make 40 + 24 = 64. The cases that follow each disturb one part of this.
    cases.push_back({"picture", Op::PageDecode, reply_messages::DecodeAnswer(64), DibSegment(64, 4, 2, 24), true});
    cases.push_back({"picture without its segment", Op::PageDecode, reply_messages::DecodeAnswer(64), {}, false});
    cases.push_back({"a segment that could still be cut", Op::PageDecode, reply_messages::DecodeAnswer(64), DibSegment(64, 4, 2, 24, 0), false});
    // A picture is copied out before its header is checked, so the worker's kept segment (sealed
    // only against shrinking) serves; one that could still shrink does not.
    cases.push_back({"a picture in a segment that could still be written", Op::PageDecode,
                     reply_messages::DecodeAnswer(64), DibSegment(64, 4, 2, 24, F_SEAL_SHRINK), true});
    cases.push_back({"segment shorter than said", Op::PageDecode, reply_messages::DecodeAnswer(4096), DibSegment(64, 4, 2, 24), false});
    // 200 rows of 12 bytes and the header need 2440 bytes, while the segment and the declared size
    // both give 64.
    cases.push_back({"header wants more rows", Op::PageDecode, reply_messages::DecodeAnswer(64), DibSegment(64, 4, 200, 24), false});
    // A row of INT32_MAX pixels at 64 bits has 2^37 - 64 bits. In 32-bit arithmetic that would
    // wrap to -64, so the size has to be worked out in a wider type.
    cases.push_back({"header of a huge width", Op::PageDecode, reply_messages::DecodeAnswer(64), DibSegment(64, INT32_MAX, 2, 64), false});
    cases.push_back({"odd depth", Op::PageDecode, reply_messages::DecodeAnswer(64), DibSegment(64, 4, 2, 23), false});
    cases.push_back({"picture above the limit", Op::PageDecode, reply_messages::DecodeAnswer(kMaxPicture + 1), DibSegment(64, 4, 2, 24), false});
    // A size of 0 stands for a decode without a picture and needs no segment.
    cases.push_back({"no picture", Op::PageDecode, reply_messages::DecodeAnswer(0), {}, true});
    // A small picture in the message itself, checked as one in a segment.
    using reply_messages::InlineDecodeAnswer;
    // The same 64 bytes as the segment's picture, but with pixel bytes of 0x7f, so a later
    // comparison shows that the pixels themselves arrived.
    const std::string picture = reply_messages::DibHeader(4, 2, 24) + std::string(24, '\x7f');
    cases.push_back({"a picture in the message", Op::PageDecode, InlineDecodeAnswer(64, picture), {}, true});
    cases.push_back({"a picture in the message and a segment beside it", Op::PageDecode, InlineDecodeAnswer(64, picture),
                     DibSegment(64, 4, 2, 24), false});
    // Only the header is sent while 64 bytes are announced; the four bytes of the following field
    // do not make up for the missing 24.
    cases.push_back({"a picture in the message cut short", Op::PageDecode, InlineDecodeAnswer(64, picture.substr(0, 40)), {}, false});
    // The announced 40 bytes cover the header alone, so the rows are missing from the picture and
    // their 24 bytes stand where the next field is expected.
    cases.push_back({"a picture in the message longer than said", Op::PageDecode, InlineDecodeAnswer(40, picture), {}, false});
    // Three rows of 12 bytes need 76 bytes in all, and 64 were announced and sent.
    cases.push_back({"a picture in the message whose header wants more rows", Op::PageDecode,
                     InlineDecodeAnswer(64, reply_messages::DibHeader(4, 3, 24) + std::string(24, '\0')), {}, false});
    cases.push_back({"a picture in the message of an odd depth", Op::PageDecode,
                     InlineDecodeAnswer(64, reply_messages::DibHeader(4, 2, 23) + std::string(24, '\0')), {}, false});
    // A decode without a picture is accepted with the segment placement and size 0, as above; an
    // inline picture of no bytes is not a second way to say it.
    cases.push_back({"a picture in the message of no bytes", Op::PageDecode, InlineDecodeAnswer(0, {}), {}, false});
    cases.push_back({"a picture in the message above the limit", Op::PageDecode, InlineDecodeAnswer(kMaxPicture + 1, picture), {}, false});
    cases.push_back({"an unknown placement", Op::PageDecode, InlineDecodeAnswer(64, picture, 2), {}, false});
    // The placement names the segment, so the 64 bytes in the message belong to no field and the
    // reply is refused, although the segment itself is good.
    cases.push_back({"a picture in a segment and its bytes in the message", Op::PageDecode,
                     InlineDecodeAnswer(64, picture, uint32_t(Placement::Segment)), DibSegment(64, 4, 2, 24), false});
    // A decode's answer followed by the announced calls the worker made: (call, page, status), and
    // a page's information after a success (`bodies` false leaves it out).
    const auto then = [&](std::vector<std::array<int32_t, 3>> calls, bool bodies = true, bool withPicture = false) {
        // The default answer carries no picture, so these cases need no segment and a refusal
        // comes from the list of calls.
        Writer w = withPicture ? InlineDecodeAnswer(64, picture) : reply_messages::DecodeAnswer(0);
        w.U32(uint32_t(calls.size()));
        for (const auto& c : calls) {
            w.U32(uint32_t(c[0])).I32(c[1]).I32(c[2]);
            if (c[0] != int32_t(ThenCall::PageInfo) || c[2] != 0 || !bodies) continue;
            for (int i = 0; i < 6 + 10; ++i) w.I32(1);
            w.U32(0);  // no kinds
        }
        return w;
    };
    constexpr int32_t kPage = int32_t(ThenCall::PageInfo), kTurn = int32_t(ThenCall::IsAutoRotated),
                      kClose = int32_t(ThenCall::Close), kList = int32_t(ThenCall::Metadata);
    // The turn's status of -1 does not end the sequence, and a call may follow it. A failed page
    // does end it, as the cases below show.
    cases.push_back({"a decode with its page, turn and close", Op::PageDecodeThen,
                     then({{kPage, 0, 0}, {kTurn, 0, -1}, {kClose, 0, 0}}), {}, true});
    // An explicit count of 0. Leaving the count out altogether is refused further down.
    cases.push_back({"a decode with no announced call made", Op::PageDecodeThen, then({}), {}, true});
    cases.push_back({"a picture in the message with its page, turn and close", Op::PageDecodeThen,
                     then({{kPage, 0, 0}, {kTurn, 0, -1}, {kClose, 0, 0}}, true, true), {}, true});
    cases.push_back({"a picture in the message with a list", Op::PageDecodeThen, then({{kList, 0, 0}}, true, true),
                     DibSegment(64, 4, 2, 24), false});
    cases.push_back({"a failed page that ends them", Op::PageDecodeThen, then({{kPage, 0, -1}}), {}, true});
    cases.push_back({"a call after a failed page", Op::PageDecodeThen, then({{kPage, 0, -1}, {kTurn, 0, -1}}), {}, false});
    // Nothing may follow a close, whatever its status or that of the next call.
    cases.push_back({"a call after the close", Op::PageDecodeThen, then({{kClose, 0, 0}, {kTurn, 0, -1}}), {}, false});
    // The page reports success, so its information must follow; the message ends instead.
    cases.push_back({"a page without its information", Op::PageDecodeThen, then({{kPage, 0, 0}}, false), {}, false});
    cases.push_back({"an unknown announced call", Op::PageDecodeThen, then({{9, 0, 0}}), {}, false});
    cases.push_back({"more announced calls than allowed", Op::PageDecodeThen,
                     then({{kTurn, 0, 0}, {kTurn, 0, 0}, {kTurn, 0, 0}, {kTurn, 0, 0}, {kTurn, 0, 0}}), {}, false});
    cases.push_back({"a list where the picture has the segment", Op::PageDecodeThen, then({{kList, 0, 0}}), {}, false});
    cases.push_back({"a decode without the count of its calls", Op::PageDecodeThen, reply_messages::DecodeAnswer(0), {}, false});
    // An open with the image's and the first page's information, the open's own announced calls
    // (none are allowed), whether the worker decoded, and the decode's status and, when 0, its
    // answer (the picture in the message, or `segment` bytes in a segment) with the decode's
    // announced calls.
    struct Decoded {
        // The defaults describe a complete, successful open and decode, so each case names only
        // the fields in which it differs.
        int32_t image = 0, page = 0;
        uint32_t decoded = 1;
        int32_t status = 0;
        uint64_t segment = 0;
        std::vector<std::array<int32_t, 3>> calls{{kPage, 0, 0}, {kTurn, 0, -1}, {kClose, 0, 0}};
        uint32_t openCalls = 0;
    };
    // Writes the reply in the order it is read: handle, image status and information, page status
    // and information, the open's calls, the decoded flag, then the decode. A failed part leaves
    // out its information, and a failed image leaves out the page's status as well.
    const auto openThenDecode = [&](const Decoded& d) {
        Writer w = Ok();
        w.U64(3).I32(d.image);
        if (d.image == 0) {
            w.U32(1).U32(0).U32(7).I32(4).I32(2).I32(8).I32(3).I32(1).U32(0);
            w.I32(d.page);
            if (d.page == 0) {
                // Every number of the page is 1, which is why the check of reply.page.width
                // further down expects 1.
                for (int i = 0; i < 6 + 10; ++i) w.I32(1);
                w.U32(0);
            }
        }
        w.U32(d.openCalls);
        for (uint32_t i = 0; i < d.openCalls; ++i) w.U32(uint32_t(kTurn)).I32(0).I32(-1);
        w.U32(d.decoded);
        // Only 0 ends the message here. A flag of 2 still brings a full, correct decode behind it,
        // so that case can be refused for nothing but the flag.
        if (!d.decoded) return w;
        w.I32(d.status);
        // A failed decode has its status and no body; the case that adds four bytes after it is
        // refused.
        if (d.status != 0) return w;
        Writer decode = d.segment ? reply_messages::DecodeAnswer(d.segment) : InlineDecodeAnswer(64, picture);
        decode.U32(uint32_t(d.calls.size()));
        for (const auto& c : d.calls) {
            decode.U32(uint32_t(c[0])).I32(c[1]).I32(c[2]);
            if (c[0] != int32_t(ThenCall::PageInfo) || c[2] != 0) continue;
            for (int i = 0; i < 6 + 10; ++i) decode.I32(1);
            decode.U32(0);
        }
        // The decode was built as a reply of its own. Its first 8 bytes, the operation and the
        // status, are cut off because the status has already been written above.
        return w.Bytes(decode.bytes().data() + 8, decode.bytes().size() - 8);
    };
    // The page failed, so the worker did not decode. This reply is used three times: accepted,
    // refused under another request, and decoded again below for its fields.
    Decoded failedPage;
    failedPage.page = -1;
    failedPage.decoded = 0;
    cases.push_back({"an open and its decode, the picture in the message", Op::OpenThenDecode, openThenDecode({}), {}, true});
    cases.push_back({"an open and its decode, the picture in a segment", Op::OpenThenDecode,
                     openThenDecode({.segment = 64}), DibSegment(64, 4, 2, 24), true});
    cases.push_back({"an open and its decode, the picture's segment missing", Op::OpenThenDecode,
                     openThenDecode({.segment = 64}), {}, false});
    cases.push_back({"an open and its decode, the picture in the message and a segment", Op::OpenThenDecode,
                     openThenDecode({}), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"an open whose decode failed", Op::OpenThenDecode, openThenDecode({.status = -3}), {}, true});
    cases.push_back({"an open whose decode failed, with a body", Op::OpenThenDecode,
                     openThenDecode({.status = -3}).U32(0), {}, false});
    cases.push_back({"an open not decoded after its page failed", Op::OpenThenDecode, openThenDecode(failedPage), {}, true});
    // Without a good page there is nothing to decode for, so a decoded flag of 1 contradicts the
    // failed page and the reply is refused even though its decode is complete.
    cases.push_back({"an open decoded after its page failed", Op::OpenThenDecode,
                     openThenDecode({.page = -1, .decoded = 1}), {}, false});
    cases.push_back({"an open decoded after its image failed", Op::OpenThenDecode, openThenDecode({.image = -1}), {}, false});
    cases.push_back({"an open decoded with calls of its own", Op::OpenThenDecode, openThenDecode({.openCalls = 1}), {}, false});
    cases.push_back({"an open's decoded flag of 2", Op::OpenThenDecode, openThenDecode({.decoded = 2}), {}, false});
    // The same bytes that were accepted two steps earlier as OpenThenDecode. What a message may
    // hold depends on the request it answers.
    cases.push_back({"an open with information and a decoded flag", Op::OpenWithInfo, openThenDecode(failedPage), {}, false});
    cases.push_back({"an open's decode with a call past the close", Op::OpenThenDecode,
                     openThenDecode({.calls = {{kClose, 0, 0}, {kTurn, 0, -1}}}), {}, false});
    // One strip record, with its offset, byte count and nine numbers, then the segment's size. The
    // status is -2 and a body still follows, unlike a failed open: strips made before the step
    // ended are still delivered.
    auto strips = [](uint64_t offset, uint64_t bytes, uint64_t segment) {
        Writer w(Op::Reply);
        w.I32(-2).U32(1).U64(offset).U64(bytes);
        for (int i = 0; i < 9; ++i) w.I32(i);
        w.U64(segment);
        return w;
    };
    cases.push_back({"strips, then the step that ended", Op::Step, strips(0, 12, 64), DibSegment(64, 4, 2, 24), true});
    // 60 + 12 = 72 lies past the 64 bytes of the segment.
    cases.push_back({"a strip past its segment", Op::Step, strips(60, 12, 64), DibSegment(64, 4, 2, 24), false});
    // The offset is 2^64 - 5, so adding 12 wraps round to 7, which is below 64. A check of the
    // bare sum would let the strip through.
    cases.push_back({"a strip at a wrapping offset", Op::Step, strips(~uint64_t(0) - 4, 12, 64), DibSegment(64, 4, 2, 24), false});
    cases.push_back({"strip bytes without a segment", Op::Step, strips(0, 12, 0), {}, false});
    cases.push_back({"a step answer cut short", Op::Step, Writer(Op::Reply).I32(-2), {}, false});
    // A password request may come in place of the reply, but only while an archive is being opened
    // or decoded. The same bytes during a page decode are refused.
    cases.push_back({"a password request", Op::ArchiveDecode, Writer(Op::Password).U32(1).U32(40).Text("a.txt"), {}, true});
    // A text length of 0 stands for no prompt; the size of the password buffer, in contrast, must
    // not be 0.
    cases.push_back({"a password request without a prompt", Op::ArchiveDecode, Writer(Op::Password).U32(1).U32(40).U32(0), {}, true});
    cases.push_back({"a password buffer of no bytes", Op::ArchiveDecode, Writer(Op::Password).U32(1).U32(0).U32(0), {}, false});
    cases.push_back({"a password buffer above the limit", Op::ArchiveDecode,
                     Writer(Op::Password).U32(1).U32(kMaxPassword + 1).U32(0), {}, false});
    cases.push_back({"a password request during a decode", Op::PageDecode, Writer(Op::Password).U32(1).U32(40).U32(0), {}, false});
    // Archive listings: the records in a segment as long as the count says.
    auto listing = [](uint32_t count) { return Ok().U32(0).U32(count); };
    // Room for exactly two records, so a count of 3 reaches past the end.
    const uint64_t twoMembers = 2 * sizeof(AMP_FileInfo);
    cases.push_back({"two members", Op::ArchiveInfo, listing(2), DibSegment(twoMembers, 4, 2, 24), true});
    cases.push_back({"members without their segment", Op::ArchiveInfo, listing(2), {}, false});
    cases.push_back({"a member segment shorter than the count", Op::ArchiveInfo, listing(3), DibSegment(twoMembers, 4, 2, 24), false});
    // Sealing against shrinking is enough for a picture but not for rows or a listing: these must
    // also be sealed against writing.
    cases.push_back({"rows that could still be written", Op::Step, strips(0, 12, 64),
                     DibSegment(64, 4, 2, 24, F_SEAL_SHRINK), false});
    cases.push_back({"a listing that could still be written", Op::ArchiveInfo, listing(2),
                     DibSegment(twoMembers, 4, 2, 24, F_SEAL_SHRINK), false});
    cases.push_back({"a member count above the limit", Op::ArchiveInfo, listing(kMaxMembers + 1), {}, false});
    cases.push_back({"an empty archive", Op::ArchiveInfo, listing(0), {}, true});
    // After a failure the count of added files may follow or be missing, as this case and the next
    // show. After a success a count below 0 is refused.
    cases.push_back({"an add's count after its failure", Op::ArchiveAdd, Writer(Op::Reply).I32(-7).I32(1), {}, true});
    cases.push_back({"an add refused before it began", Op::ArchiveAdd, Writer(Op::Reply).I32(-3), {}, true});
    cases.push_back({"a negative add count", Op::ArchiveAdd, Ok().I32(-1), {}, false});
    // The first number is the total and the second the position: 5 of 10 is accepted, 11 of 10 is
    // not.
    cases.push_back({"a step", Op::ArchiveStep, Ok().U32(10).U32(5), {}, true});
    cases.push_back({"a step past its total", Op::ArchiveStep, Ok().U32(10).U32(11), {}, false});
    cases.push_back({"a password request while opening", Op::ArchiveOpen, Writer(Op::Password).U32(0).U32(40).U32(0), {}, true});
    for (auto& c : cases) {
        // A fresh message and reply for each case keep an accepted reply from lending its fields
        // to the next one.
        Message m;
        m.bytes = c.message.bytes();
        if (c.fd) m.fds.push_back(std::move(*c.fd));
        Reply reply;
        EXPECT_EQ(DecodeReply(c.request, m, reply), c.ok) << c.what;
    }

    Message m;
    m.bytes = Ok().U64(9).bytes();
    // From here one reply is reused for decode after decode, so fields left over from an earlier
    // message would show up in the checks.
    Reply reply;
    ASSERT_TRUE(DecodeReply(Op::Open, m, reply));
    EXPECT_EQ(reply.handle, 9u);
    m.bytes = kinds(2).bytes();
    ASSERT_TRUE(DecodeReply(Op::ImageInfo, m, reply));
    EXPECT_EQ(reply.image.width, 4);
    // The count in the image's information and the list of GUIDs are checked separately, since a
    // caller may go by either.
    EXPECT_EQ(reply.image.kindCount, 2);
    ASSERT_EQ(reply.kinds.size(), 2u);
    EXPECT_EQ(reply.kinds[1].data1, 1u);
    // The picture, in the message or in a segment, is the program's own copy of its bytes.
    m.bytes = InlineDecodeAnswer(64, picture).bytes();
    ASSERT_TRUE(DecodeReply(Op::PageDecode, m, reply));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.Picture().data()), reply.Picture().size()), picture);
    // An open's decode: the page's size it was decoded at, the picture, and the decode's calls.
    m.bytes = openThenDecode({}).bytes();
    ASSERT_TRUE(DecodeReply(Op::OpenThenDecode, m, reply));
    EXPECT_TRUE(reply.hasDecode);
    EXPECT_EQ(reply.page.width, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.Picture().data()), reply.Picture().size()), picture);
    ASSERT_EQ(reply.then.size(), 3u);
    EXPECT_EQ(reply.then[2].call, ThenCall::Close);
    m.bytes = openThenDecode(failedPage).bytes();
    ASSERT_TRUE(DecodeReply(Op::OpenThenDecode, m, reply));
    // The decode before this one had set the flag, so a false value shows that it was reset.
    EXPECT_FALSE(reply.hasDecode);
    EXPECT_EQ(reply.pageStatus, -1);
    m.bytes = reply_messages::DecodeAnswer(64).bytes();
    m.fds.push_back(DibSegment(64, 4, 2, 24));
    ASSERT_TRUE(DecodeReply(Op::PageDecode, m, reply));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.Picture().data()), reply.Picture().size()),
              reply_messages::DibHeader(4, 2, 24) + std::string(24, '\0'));
    // Names and passwords of listed members end within their fields whatever the worker wrote.
    UniqueFd members = DibSegment(2 * sizeof(AMP_FileInfo), 4, 2, 24, 0);
    std::vector<uint8_t> filled(2 * sizeof(AMP_FileInfo), 'x');
    // Fills both records with 'x' to the last byte, so no text field has a terminator of its own.
    // The segment was made without seals because this write would fail after the write seal, which
    // is added next.
    ASSERT_EQ(::pwrite(members.get(), filled.data(), filled.size(), 0), ssize_t(filled.size()));
    ASSERT_EQ(::fcntl(members.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_WRITE), 0);
    m.bytes = Ok().U32(1).U32(2).bytes();
    m.fds.push_back(std::move(members));
    ASSERT_TRUE(DecodeReply(Op::ArchiveInfo, m, reply));
    ASSERT_EQ(reply.members.size(), 2u);
    EXPECT_EQ(reply.archiveFlags, 1u);
    // One less than the field's size: the last 'x' gave way to a terminator and the rest was kept.
    EXPECT_EQ(std::strlen(reply.members[1].name), size_t(AMP_NAME_SIZE - 1));
    // strnlen stops at the field's end, so a missing terminator would fail the check and not run
    // on into the bytes behind.
    EXPECT_EQ(::strnlen(reply.members[1].password, AMP_PASSWORD_SIZE), size_t(AMP_PASSWORD_SIZE - 1));
}

// A kept segment serves fill after fill with one descriptor, grows in whole mebibytes and never
// shrinks, holds what the last fill wrote, and is sealed so that the other side can neither cut it
// nor seal it against growing; a fill it cannot take is refused, not cut. The same whether its
// sender writes it or copies into its own mapping (which each growth makes anew).
TEST(WorkerProtocol, AKeptSegmentGrowsForEachFillAndTheOtherSideCannotCutIt) {
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "written");
        // One segment serves the whole table, so the capacity in each row depends on the rows
        // above it and their order matters.
        ReusedSegment segment(mapped);
        struct Fill {
            uint64_t size;
            bool taken;
            uint64_t capacity;  // after the fill
        };
        const uint64_t mib = uint64_t(1) << 20;
        // 100 bytes take a full mebibyte and 3 MiB + 1 byte rounds up to 4 MiB. The 10 bytes after
        // that leave the 4 MiB as they are, and the two refused sizes change nothing.
        const Fill fills[] = {
            {100, true, mib},
            {3 * mib + 1, true, 4 * mib},
            {10, true, 4 * mib},
            {0, false, 4 * mib},
            {9 * mib + 13, true, 10 * mib},  // copied in parts, the last one longer
            {ReusedSegment::kMaxKept, true, ReusedSegment::kMaxKept},
            {ReusedSegment::kMaxKept + 1, false, ReusedSegment::kMaxKept},
            {5000, true, ReusedSegment::kMaxKept},
        };
        int first = -1;
        for (const Fill& f : fills) {
            SCOPED_TRACE(f.size);
            std::string bytes(size_t(f.size), '\0');
            // The pattern depends on the position and on the fill's size, so bytes left from an
            // earlier fill or copied to the wrong place do not match.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 31 + f.size) & 0xFF);
            const int fd = segment.Fill(bytes.data(), f.size);
            EXPECT_EQ(fd >= 0, f.taken);
            EXPECT_EQ(segment.Capacity(), f.capacity);
            if (!f.taken) continue;
            // The first descriptor is remembered and every later fill must return the same one,
            // because a receiver that already holds it would not see a new segment.
            if (first < 0) first = fd;
            EXPECT_EQ(fd, first) << "one descriptor for every fill";
            std::string back(bytes.size(), 'x');
            ASSERT_TRUE(ReadSegment(fd, f.size, back.data(), false));
            EXPECT_TRUE(back == bytes);
            // The last argument asks for a seal against writing. A kept segment cannot have one,
            // as its owner writes it again for the next fill, so a reader that insists on it is
            // refused.
            EXPECT_FALSE(ReadSegment(fd, f.size, back.data(), true)) << "not sealed against writes";
        }
        ASSERT_GE(first, 0);
        EXPECT_NE(::ftruncate(first, 16), 0) << "cut by the other side";
        // If this succeeded, the owner could not enlarge the segment for a later, larger fill.
        EXPECT_NE(::fcntl(first, F_ADD_SEALS, F_SEAL_GROW), 0) << "sealed against growing by the other side";
    }
}

// Bytes made in place in a mapped segment travel without a copy; bytes elsewhere inside the
// mapping, or more than it holds, are refused and leave it as it was (growing would unmap them).
TEST(WorkerProtocol, BytesMadeInAReservedSegmentArePassedWhereTheyLie) {
    const uint64_t mib = uint64_t(1) << 20;
    // An unmapped segment has no memory of the process to hand out, so the result is null.
    EXPECT_EQ(ReusedSegment(false).Reserve(100), nullptr) << "only a mapped segment lends its bytes";
    ReusedSegment segment(true);
    // Nothing and more than the largest kept size are both refused, and the segment can still be
    // used afterwards.
    EXPECT_EQ(segment.Reserve(0), nullptr);
    EXPECT_EQ(segment.Reserve(ReusedSegment::kMaxKept + 1), nullptr);
    uint8_t* view = segment.Reserve(3 * mib + 5);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(segment.Capacity(), 4 * mib);
    // i * 13 alone repeats every 256 bytes and would make all pages alike; the added page number
    // sets neighbouring pages apart, so a shifted page is noticed.
    for (uint64_t i = 0; i < 3 * mib + 5; ++i) view[i] = uint8_t(i * 13 + i / 4096);
    // An own copy to compare with, since the view becomes invalid as soon as the segment grows.
    const std::string made(reinterpret_cast<const char*>(view), size_t(3 * mib + 5));
    struct Fill {
        uint64_t offset, size;
        bool taken;
    };
    const Fill fills[] = {
        {0, 3 * mib + 5, true},
        {0, 4 * mib, true},  // the whole capacity
        {0, 10, true},
        {1, 10, false},  // inside, but not at the start
        {mib, mib, false},
        {0, 4 * mib + 1, false},  // more than it holds
        {0, 0, false},
    };
    int first = -1;
    for (const Fill& f : fills) {
        SCOPED_TRACE(testing::Message() << f.offset << " + " << f.size);
        // Fill can tell from the address alone that the bytes already lie in the mapping. A
        // refused fill must leave the capacity at 4 MiB, because growing would take away the
        // memory the pointer refers to.
        const int fd = segment.Fill(view + f.offset, f.size);
        EXPECT_EQ(fd >= 0, f.taken);
        EXPECT_EQ(segment.Capacity(), 4 * mib) << "not grown";
        if (fd < 0) continue;
        if (first < 0) first = fd;
        EXPECT_EQ(fd, first);
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(segment.Reserve(mib), view) << "the same mapping while it is large enough";
    std::string back(made.size(), 'x');
    ASSERT_TRUE(ReadSegment(first, made.size(), back.data(), false));
    EXPECT_TRUE(back == made);
    // A larger reservation moves the mapping; the bytes stay in the segment.
    uint8_t* grown = segment.Reserve(6 * mib);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(segment.Capacity(), 6 * mib);
    // Compared with the copy and not with view, which must not be read after the larger
    // reservation.
    EXPECT_EQ(std::memcmp(grown, made.data(), made.size()), 0);
}

// A SOCK_SEQPACKET socket keeps message borders, so one Receive gets one message and whatever does
// not fit its buffer is cut off.
TEST(WorkerProtocol, MessagesCutOrOverlongAreRefusedAndDescriptorsArriveCloseOnExec) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv), 0);
    UniqueFd a(sv[0]), b(sv[1]);
    std::vector<uint8_t> big(kMaxMessage + 1, 1);
    EXPECT_FALSE(Send(a.get(), big));
    // Send refuses the message itself, so it is pushed through with the plain socket call to see
    // what the receiving side does with it.
    ASSERT_EQ(::send(a.get(), big.data(), big.size(), 0), ssize_t(big.size()));
    Message m;
    EXPECT_EQ(Receive(b.get(), m), -1) << "a cut message";

    UniqueFd segment = DibSegment(64, 4, 2, 24);
    const int fds[] = {segment.get()};
    ASSERT_TRUE(Send(a.get(), Ok().bytes(), fds));
    // The three results in this test are 1 for a message, 0 for a peer that has gone and -1 for a
    // message that is refused.
    ASSERT_EQ(Receive(b.get(), m), 1);
    ASSERT_EQ(m.fds.size(), 1u);
    // Close-on-exec belongs to a descriptor and does not travel over the socket, so the receiver
    // has to set it anew. Otherwise a program started later would inherit the segment.
    EXPECT_TRUE(::fcntl(m.fds[0].get(), F_GETFD) & FD_CLOEXEC);

    a.reset();
    EXPECT_EQ(Receive(b.get(), m), 0) << "the peer has gone";
    // Writing to a closed peer raises SIGPIPE by default, which would end the whole process, so
    // Send has to suppress the signal and report failure.
    EXPECT_FALSE(Send(b.get(), Ok().bytes())) << "no SIGPIPE, just a failure";
}

namespace {

// A list's bytes written by hand: its count, then items as `body` writes them.
std::vector<uint8_t> ListBytes(uint32_t count, const MetadataKind& kind, uint32_t form, const Writer& body) {
    // A Writer begins with a 4-byte operation, which a list does not have. It is cut from the body
    // before that is appended, and from the finished bytes on return.
    Writer w(Op::Reply);
    w.U32(count).Bytes(&kind, sizeof kind).U32(form).Bytes(body.bytes().data() + 4, body.bytes().size() - 4);
    return std::vector<uint8_t>(w.bytes().begin() + 4, w.bytes().end());
}

UniqueFd ListSegment(const std::vector<uint8_t>& bytes) { return SealedSegment(bytes.data(), bytes.size()); }

// Gives up the caller's reference once the item is in the list, so that the list is left as the
// item's owner.
template <class Item>
void Add(MD_MetadataList* list, Item* item) {
    list->AddItem(item);
    item->Release();
}

}  // namespace

// Every kind of item crosses whole: EXIF entries in place and out of line, IPTC records of one and
// of several texts, blobs; an item without payload and an entry of an unknown type are left out.
TEST(WorkerProtocol, MetadataListsCrossWhole) {
    MetadataListPtr list(new CMetadataList);
    // Three longs take 12 bytes and are stored out of line, as is "Make" with its terminator; the
    // two bytes of the short fit into the entry itself.
    const uint32_t longs[3] = {1, 2, 3};
    ExifRawEntry* exif = md::NewExifEntry(0x010F, md::kAscii, "Make", 5);
    exif->next = md::NewExifEntry(0x0112, md::kShort, "\x06\x00", 2);
    exif->next->next = md::NewExifEntry(0x8769, md::kLong, longs, sizeof longs);
    // Built by hand because type 99 has no element size to work with. calloc leaves the next
    // pointer null, which ends the chain here.
    ExifRawEntry* unknown = static_cast<ExifRawEntry*>(std::calloc(1, sizeof(ExifRawEntry)));
    unknown->tag = 0x9999, unknown->type = 99, unknown->count = 1;
    exif->next->next->next = unknown;
    Add(list.get(), new CExifMetadataItem(exif));
    Add(list.get(), new CMediaMetadataItem(md::NewExifEntry(0xF001, md::kLong, longs, 4)));
    // The empty text in the middle must keep its place: "sky" is expected at index 2 afterwards.
    const char* keywords[] = {"sea", "", "sky"};
    IptcRawRecord* iptc = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 3);
    iptc->next = md::NewIptcRecord(md::IptcKey(2, 120), keywords, 1);
    Add(list.get(), new CIptcMetadataItem(iptc));
    Add(list.get(), new CVykMetadataItem(md::NewIptcRecord(md::IptcKey(9, 1), keywords + 2, 1)));
    // The profile begins with a zero byte, so its length has to travel with it; a string function
    // would see nothing at all.
    Add(list.get(), new CBlobMetadataItem(md::kColorProfile, "\x00\x01icc", 5));
    Add(list.get(), new CStringMetadataItem(md::kXmp, "<x/>"));
    // The file does not exist, so the item has no payload. Seven items go in and six come out.
    Add(list.get(), new CFileMetadataItem(md::kAudio, "/nonexistent/sound.wav"));

    const std::vector<uint8_t> bytes = WriteMetadataList(list.get());
    MetadataListPtr copy(new CMetadataList);
    ASSERT_TRUE(ReadMetadataList(bytes, copy.get()));
    EXPECT_EQ(copy->GetCount(), 6);
    const ExifRawEntry* e = FindExifMetadata(copy.get());
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(md::ExifValueBytes(*e)), "Make");
    ASSERT_NE(e->next, nullptr);
    EXPECT_EQ(e->next->value.bytes[0], 6);
    ASSERT_NE(e->next->next, nullptr);
    EXPECT_EQ(std::memcmp(md::ExifValueBytes(*e->next->next), longs, sizeof longs), 0);
    EXPECT_EQ(e->next->next->next, nullptr) << "the entry of an unknown type was left out";
    EXPECT_EQ(FindMediaMetadata(copy.get())->tag, 0xF001);
    const IptcRawRecord* r = FindIptcMetadata(copy.get());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->count, 3);
    EXPECT_STREQ(md::IptcText(*r, 1), "");
    EXPECT_STREQ(md::IptcText(*r, 2), "sky");
    ASSERT_NE(r->next, nullptr);
    EXPECT_STREQ(md::IptcText(*r->next, 0), "sea");
    EXPECT_STREQ(md::IptcText(*FindVykMetadata(copy.get()), 0), "sky");
    uint32_t length = 0;
    const uint8_t* icc = FindColorProfileBlob(copy.get(), &length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(icc), length), std::string("\x00\x01icc", 5));
    // Writing the copy again gives the same bytes, so nothing was lost beyond the two things left
    // out on the first way.
    EXPECT_EQ(WriteMetadataList(copy.get()), bytes);
    // A null list is written as an empty one. It is read into the filled copy on purpose: reading
    // adds to a list and does not clear it.
    ASSERT_TRUE(ReadMetadataList(WriteMetadataList(nullptr), copy.get()));
    EXPECT_EQ(copy->GetCount(), 6) << "an empty list adds nothing";
}

TEST(WorkerProtocol, MetadataListsAreCheckedLikeFileData) {
    // Writes one entry whatever the entry count says, so a count of 2 asks for more than there is
    // and a count of 0 leaves bytes over. The tag sits in the low half of the first word and the
    // type in the high half.
    auto exif = [](uint32_t entries, uint16_t type, uint32_t count, size_t valueBytes) {
        Writer w(Op::Reply);
        w.U32(entries).U32(0x0100u | (uint32_t(type) << 16)).U32(count);
        return w.Bytes(std::string(valueBytes, 'v').data(), valueBytes);
    };
    // One record whose first text has three bytes. A larger number of texts or a longer first text
    // therefore runs past the end.
    auto iptc = [](uint32_t texts, uint32_t firstLength) {
        Writer w(Op::Reply);
        return w.U32(1).U32(md::IptcKey(2, 25)).U32(texts).U32(firstLength).Bytes("abc", 3);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // Two shorts fill the 4 value bytes and three would need 6. UINT32_MAX doubles need
    // 34359738360 bytes, which does not fit in 32 bits, so the product must be formed in a wider
    // type before it is compared.
    const Case cases[] = {
        {"an entry", ListBytes(1, md::kExif, 2, exif(1, md::kShort, 2, 4)), true},
        {"a value shorter than its count", ListBytes(1, md::kExif, 2, exif(1, md::kShort, 3, 4)), false},
        {"a count whose bytes wrap", ListBytes(1, md::kExif, 2, exif(1, md::kDouble, UINT32_MAX, 8)), false},
        {"more entries than sent", ListBytes(1, md::kExif, 2, exif(2, md::kShort, 2, 4)), false},
        {"an entry of an unknown type", ListBytes(1, md::kExif, 2, exif(1, 99, 1, 4)), false},
        {"a chain without entries", ListBytes(1, md::kExif, 2, exif(0, md::kShort, 0, 0).Bytes("", 0)), false},
        {"trailing bytes", ListBytes(1, md::kExif, 2, exif(1, md::kShort, 2, 5)), false},
        {"an EXIF chain of a blob kind", ListBytes(1, md::kColorProfile, 2, exif(1, md::kShort, 2, 4)), false},
        {"a blob of an EXIF kind", ListBytes(1, md::kExif, 1, Writer(Op::Reply).U32(3).Bytes("abc", 3)), false},
        {"an unknown form", ListBytes(1, md::kText, 9, Writer(Op::Reply).U32(3).Bytes("abc", 3)), false},
        {"a blob", ListBytes(1, md::kText, 1, Writer(Op::Reply).U32(3).Bytes("abc", 3)), true},
        {"a blob longer than sent", ListBytes(1, md::kText, 1, Writer(Op::Reply).U32(4).Bytes("abc", 3)), false},
        {"a record", ListBytes(1, md::kIptc, 3, iptc(1, 3)), true},
        {"a text longer than sent", ListBytes(1, md::kIptc, 3, iptc(1, 4)), false},
        {"a huge text count", ListBytes(1, md::kIptc, 3, iptc(0x7FFFFFFF, 3)), false},
        {"more items than sent", ListBytes(2, md::kIptc, 3, iptc(1, 3)), false},
        {"more items than allowed", ListBytes(kMaxMetadataItems + 1, md::kIptc, 3, iptc(1, 3)), false},
    };
    for (const Case& c : cases) {
        MetadataListPtr list(new CMetadataList);
        EXPECT_EQ(ReadMetadataList(c.bytes, list.get()), c.ok) << c.what;
        // This matters most for the case of two announced items with one sent: the first is
        // complete and correct, yet the list must stay empty when the second is missing.
        EXPECT_EQ(list->GetCount(), c.ok ? 1 : 0) << c.what << ": a refused list adds nothing";
    }

    // In a reply: the list's bytes in a segment, none for an empty list.
    const std::vector<uint8_t> one = ListBytes(1, md::kText, 1, Writer(Op::Reply).U32(3).Bytes("abc", 3));
    struct ReplyCase {
        const char* what;
        uint64_t size;
        UniqueFd fd;
        bool ok;
    };
    // In the last case the size is one byte short, so the blob announces 3 bytes and has 2. The
    // segment is good and the failure comes from reading the list.
    ReplyCase replies[] = {
        {"a list", one.size(), ListSegment(one), true},
        {"an empty list", 0, UniqueFd(), true},
        {"a list without its segment", one.size(), UniqueFd(), false},
        {"a segment shorter than said", one.size() + 1, ListSegment(one), false},
        {"a list above the limit", kMaxMetadata + 1, ListSegment(one), false},
        {"a malformed list", one.size() - 1, ListSegment(one), false},
    };
    for (ReplyCase& c : replies) {
        Message m;
        m.bytes = Ok().U64(c.size).bytes();
        if (c.fd) m.fds.push_back(std::move(c.fd));
        Reply reply;
        // Stops the test on a mismatch, since the list is used through its pointer below.
        ASSERT_EQ(DecodeReply(Op::Metadata, m, reply), c.ok) << c.what;
        if (c.ok) {
            // An empty list still has to come with a list object, holding 0 items.
            EXPECT_EQ(reply.metadata->GetCount(), c.size ? 1 : 0) << c.what;
        }
    }
}

// The fuzz target's seeds are well-formed replies: a change of the protocol that left them behind
// would leave the fuzzer starting from garbage only.
TEST(WorkerProtocol, TheFuzzCorpusRepliesAreWellFormed) {
    const std::filesystem::path folder = std::filesystem::path(LUMVUE_SOURCE_DIR) / "Common/PlugIns/fuzz/replies";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        Op request;
        Message message;
        // Splits a seed into the request and its message in the same way as the fuzz target does,
        // so the test sees what the fuzzer starts from.
        ASSERT_TRUE(reply_input::Read(bytes.data(), bytes.size(), request, message)) << entry.path();
        Reply reply;
        EXPECT_TRUE(DecodeReply(request, message, reply)) << entry.path();
        ++seeds;
    }
    // Without a lower bound an emptied folder would pass, as the loop would have nothing to check.
    EXPECT_GE(seeds, 20);
}

// A picture's size as its header declares it: the colour table has biClrUsed entries (all the
// depth allows when 0), whatever biClrImportant says. The worker sends that many bytes of the
// decoder's block, so a count read from the wrong field reads past the block.
TEST(WorkerProtocol, APackedPicturesSizeCountsTheColoursItUses) {
    struct Row {
        uint16_t bits;
        uint32_t used, important;
        // Bytes of the header and its colour table at 4 bytes a colour: 16 used colours give 40 +
        // 64 = 104. A 0 marks a header that is refused.
        uint64_t header;
    } rows[] = {
        {8, 2, 0, 40 + 2 * 4},
        {8, 0, 0, 40 + 256 * 4},
        {8, 0, 2, 40 + 256 * 4},
        {8, 16, 300, 40 + 16 * 4},
        {1, 0, 0, 40 + 2 * 4},
        {24, 0, 7, 40},
        {8, 257, 0, 0},  // more colours than the depth has: refused
    };
    for (const Row& row : rows) {
        std::string header = reply_messages::DibHeader(4, 2, row.bits);
        // In a BITMAPINFOHEADER biClrUsed lies at byte 32 and biClrImportant at byte 36; the rows
        // give them different values so that a mix-up shows.
        std::memcpy(header.data() + 32, &row.used, 4);
        std::memcpy(header.data() + 36, &row.important, 4);
        // Only the 40 header bytes are passed, without table or pixels, so the sizes must come
        // from the header's fields alone.
        const DibParts parts = PackedDibParts({reinterpret_cast<const uint8_t*>(header.data()), header.size()});
        EXPECT_EQ(parts.header, row.header) << row.bits << " " << row.used << " " << row.important;
        if (row.header) {
            // Each row is rounded up to 4 bytes: 4 pixels at 1 bit take 4 bytes, at 24 bits 12,
            // and there are two rows.
            EXPECT_EQ(parts.bits, uint64_t((4 * row.bits + 31) / 32 * 4 * 2));
        }
    }
}

}  // namespace
}  // namespace WorkerProtocolTests_cpp
