// The messages between the program and a plug-in worker process (lumvue-plugin-host).
//
// One message is one SOCK_SEQPACKET datagram: a 32-bit operation, then its fields, little-endian.
// File descriptors travel beside it (SCM_RIGHTS). The program sends requests; the worker answers
// each with any number of progress messages and then one reply (or a fault report). The worker
// runs plug-in code, so everything it sends is outside data: `DecodeReply` checks every length,
// count, handle and descriptor before the program uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "PlugInABI/PlugInABI.h"

class CMetadataList;

namespace plugin_worker {

// Limits of one message; a larger one is refused by both sides.
constexpr size_t kMaxMessage = 64 * 1024;
// The most a request carries: a one-call encode into the program's temporary file sends the
// page's rows, its metadata list and the target.
constexpr int kMaxDescriptors = 3;
constexpr uint32_t kMaxKinds = 64;
constexpr uint32_t kMaxText = 16 * 1024;
constexpr uint32_t kMaxStrips = 256;
// The largest password buffer a worker may ask to fill.
constexpr uint32_t kMaxPassword = 4096;
// A decoded picture above this is not taken from a worker (the direct path could not allocate it either).
constexpr uint64_t kMaxPicture = uint64_t(4) << 30;
// A metadata list in bytes (see PlugIns/MetadataWire.h) above this is refused.
constexpr uint64_t kMaxMetadata = uint64_t(256) << 20;
// Members of one archive listing, and of one delete or rename.
constexpr uint32_t kMaxMembers = 1u << 20;

// Where the bytes of a picture or a source travel: in a sealed segment beside the message, or in
// the message itself after their size. Small ones (a theme's textures, a thumbnail, a small PNG's
// file) go in the message, which saves making, sealing, mapping and unmapping a segment for each;
// the sender chooses, the receiver checks them the same either way.
enum class Placement : uint32_t { Segment = 0, Inline = 1 };

enum class Op : uint32_t {
    // program -> worker
    Load = 1,
    Open = 2,
    Close = 3,
    ImageInfo = 4,
    PageInfo = 5,
    IsAutoRotated = 6,
    PageDecode = 7,
    Encode = 8,
    JpegTrans = 9,
    StepStart = 10,
    Step = 11,
    StepStop = 12,
    ArchiveDecode = 13,
    Metadata = 14,
    ColorProfile = 15,
    SetMetadata = 16,
    SessionStart = 17,
    SessionPage = 18,
    SessionFinish = 19,
    // archives: a handle lives in the worker that opened or made it
    ArchiveOpen = 20,
    ArchiveCreate = 21,
    ArchiveClose = 22,
    ArchiveInfo = 23,
    ArchiveAdd = 24,
    ArchiveDelete = 25,
    ArchiveRename = 26,
    ArchiveStepStart = 27,
    ArchiveStep = 28,
    ArchiveStepStop = 29,
    // Open followed in the worker by the calls its caller makes next: the image's information
    // and, when asked, the first page's (only after the image's succeeded), then the announced
    // calls (`ThenCall`). One round trip instead of several; the plug-in sees the same calls in
    // the same order.
    OpenWithInfo = 30,
    // A page decode followed by its announced calls (no metadata list: the picture is the reply's
    // one segment).
    PageDecodeThen = 31,
    // OpenWithInfo with the first page's information asked and no announced calls of its own,
    // followed by a whole decode of the first page: a flag (1: the request's target is the first
    // page's size, as its information call gave it), the decode request (page 0, no progress)
    // and the decode's announced calls (no metadata list). The worker decodes only after both
    // information calls succeeded; the reply is OpenWithInfo's, then whether it decoded and, if
    // so, the decode's status and, when 0, PageDecodeThen's answer. A small file's open and
    // decode in one round trip.
    OpenThenDecode = 32,
    ProgressAnswer = 50,
    PasswordAnswer = 51,
    // worker -> program
    Reply = 100,
    Progress = 101,
    Fault = 102,
    Password = 103,
};

// A call a caller announced to come after a request on an image, which the worker makes right
// after that request and answers with it: written after the request's own fields as a count
// (at most kMaxThen) and (call, page) pairs. The worker makes them only after the request and its
// own information calls succeeded; it stops after a page's information that failed (the caller
// then stops too), and a close ends the list. The reply ends with a count and, for each call the
// worker made, (call, page, status) and the answer when the status is 0: a page's information,
// or the metadata list's size in bytes (its bytes in a segment).
enum class ThenCall : uint32_t { PageInfo = 1, Metadata = 2, IsAutoRotated = 3, Close = 4 };
constexpr uint32_t kMaxThen = 4;

// Whether a request is an archive call, which may ask the program for passwords.
bool IsArchiveRequest(Op op);

// A descriptor that closes itself.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// A read-only shared mapping that unmaps itself.
class SharedBlock {
public:
    SharedBlock() = default;
    SharedBlock(SharedBlock&& o) noexcept : data_(o.data_), size_(o.size_) { o.data_ = nullptr, o.size_ = 0; }
    SharedBlock& operator=(SharedBlock&& o) noexcept;
    ~SharedBlock() { reset(); }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;
    // Maps the first `size` bytes of a descriptor read-only; false when it is smaller or not mappable.
    // `sealed`: the segment must also be sealed against writes, so that what the program checked
    // in it stays as it was (every segment a worker answers with is).
    bool Map(int fd, uint64_t size, bool sealed = false);
    const uint8_t* data() const { return static_cast<const uint8_t*>(data_); }
    uint64_t size() const { return size_; }
    void reset();

private:
    void* data_ = nullptr;
    uint64_t size_ = 0;
};

// Bytes in a memfd sealed against every change, for the other side to map; empty when it cannot
// be made.
UniqueFd SealedSegment(const void* data, uint64_t size);

// A segment its sender keeps from call to call, grown as needed, for the pictures and pages that
// do not fit in a message: making, filling, mapping and freeing a fresh segment for each cost more
// than the copy itself (the pages are allocated and cleared, and the last unmap flushes the other
// processors' address caches). It is sealed against shrinking, so that the other side never finds
// it shorter than a message said, but not against writes: the program copies a picture out of it
// before checking it, and the worker trusts what the program sends. One per sender and direction:
// the next message may overwrite what the last one carried once the other side has answered (the
// program's next request, the worker's reply).
class ReusedSegment {
public:
    // Above this a request's page gets a fresh sealed segment instead: the program keeps its
    // segment for as long as the worker lives, and the copy then costs little beside the encode.
    static constexpr uint64_t kMaxKept = uint64_t(32) << 20;
    // The same for a worker's reply: larger, since the worker gives a large segment back once it
    // has been idle a while (kIdleReleaseMs).
    static constexpr uint64_t kMaxKeptReply = uint64_t(512) << 20;
    // A worker's segment above this is given back after this long without a request, so that a
    // large picture's pages do not stay with an idle worker.
    static constexpr uint64_t kIdleKept = uint64_t(8) << 20;
    static constexpr int kIdleReleaseMs = 1000;

    // `mapped`: the sender keeps a writable mapping of the segment and copies into it, where a
    // plain one is written with pwrite. The program's request segment is: its pages and their
    // table entries stay from call to call, so that a page's rows cost one memory copy instead of
    // the kernel's page-by-page write (lookup, lock, copy and unlock of each 4 KiB), about twice
    // as long for an 18 MB page. Its pages then count in the program's resident set too (at
    // most kMaxKept). A worker's reply segment stays unmapped by the worker, whose resident set
    // already holds the picture.
    explicit ReusedSegment(bool mapped = false) : mapped_(mapped) {}
    ~ReusedSegment() { Release(); }
    ReusedSegment(const ReusedSegment&) = delete;
    ReusedSegment& operator=(const ReusedSegment&) = delete;
    // Copies `size` bytes (at most `limit`) to the segment's start: the descriptor to pass, which
    // the segment keeps; -1 when it cannot be made or grown. Bytes the caller wrote in place (at
    // `Reserve`'s address) are not copied again.
    int Fill(const void* data, uint64_t size, uint64_t limit = kMaxKept);
    // The start of a mapped segment grown to at least `size` bytes (at most `limit`), for a caller
    // that makes the next request's bytes there in place instead of copying them in; null when
    // the segment is not mapped or cannot be made or grown. Valid until the next Reserve, Fill
    // that grows it, or Release.
    uint8_t* Reserve(uint64_t size, uint64_t limit = kMaxKept);
    uint64_t Capacity() const { return capacity_; }
    // Lets go of the segment (the other side keeps what it still holds a descriptor of).
    void Release();

private:
    // Makes the segment hold at least `size` bytes; false (and released) when it cannot.
    bool Grow(uint64_t size, uint64_t limit);

    bool mapped_;
    UniqueFd fd_;
    uint64_t capacity_ = 0;
    void* view_ = nullptr;  // the mapping of the whole capacity, when mapped_
};

// Whether `size` bytes fit in a message beside `others` bytes of it: the message then carries them
// (Placement::Inline) instead of a segment.
inline bool FitsInline(uint64_t size, size_t others) { return others <= kMaxMessage && size <= kMaxMessage - others; }

// Builds a message.
class Writer {
public:
    explicit Writer(Op op) { U32(uint32_t(op)); }
    Writer& U32(uint32_t v);
    Writer& I32(int32_t v) { return U32(uint32_t(v)); }
    Writer& U64(uint64_t v);
    Writer& Bytes(const void* data, size_t size);
    // A length (u32) and UTF-8 bytes.
    Writer& Text(const std::string& text);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

struct Message {
    std::vector<uint8_t> bytes;
    std::vector<UniqueFd> fds;
};

// Sends one message (MSG_NOSIGNAL: a dead peer is an error, not SIGPIPE). False on failure.
bool Send(int socket, const std::vector<uint8_t>& bytes, std::span<const int> fds = {});
// Receives one message; descriptors arrive close-on-exec. 1 received, 0 the peer has gone, -1 an
// error (errno EAGAIN: the socket's receive time-out passed) or a message that was cut (too long,
// too many descriptors: errno EMSGSIZE).
int Receive(int socket, Message& message);

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

// Reads the first `size` bytes of a segment into `into`, with the checks of SharedBlock::Map
// (a memfd at least that long, sealed against shrinking, and against writes when `sealed`). A
// picture is read with `sealed` false: a reused segment is not sealed against writes, and what the
// program checks is its own copy.
bool ReadSegment(int fd, uint64_t size, void* into, bool sealed = true);

struct MetadataListRelease {
    void operator()(CMetadataList* list) const;
};
using MetadataListPtr = std::unique_ptr<CMetadataList, MetadataListRelease>;

// What a worker sent, checked.
struct Reply {
    Op type = Op::Reply;
    int32_t status = 0;
    // Progress
    int32_t position = 0, range = 0;
    // Fault: the exception's text; Password: the prompt
    std::string text;
    // Password: the request's flags and the size of the plug-in's buffer
    uint32_t passwordFlags = 0, passwordSize = 0;
    // Open, SessionStart, ArchiveOpen, ArchiveCreate and ArchiveStepStart
    uint64_t handle = 0;
    // ArchiveInfo: the listing's flags and its records (names and passwords NUL-terminated)
    uint32_t archiveFlags = 0;
    std::vector<AMP_FileInfo> members;
    // ArchiveAdd: members added (also when the call failed part-way); ArchiveStep: the progress
    int32_t added = 0;
    AMP_DecodeProgress decodeProgress{};
    // ImageInfo and PageInfo (their kind pointers are left null; the kinds are here)
    IDP_ImageInfo image{};
    IDP_PageInfo page{};
    std::vector<PI_GUID> kinds;
    // OpenWithInfo: the image's information call's status (its answer in `image` and `kinds`) and,
    // when it came, the first page's (its answer in `page` and `pageKinds`)
    int32_t imageStatus = 0;
    bool hasPage = false;
    int32_t pageStatus = 0;
    std::vector<PI_GUID> pageKinds;
    // OpenWithInfo and PageDecodeThen: the announced calls the worker made, in their order
    struct Then {
        ThenCall call = ThenCall::Close;
        int32_t page = 0;
        int32_t status = 0;
        IDP_PageInfo info{};  // PageInfo (kinds in `kinds`)
        std::vector<PI_GUID> kinds;
        MetadataListPtr metadata;  // Metadata
    };
    std::vector<Then> then;
    // OpenThenDecode: whether the worker decoded, and the decode's status (its answer below, and
    // its announced calls in `then`)
    bool hasDecode = false;
    int32_t decodeStatus = 0;
    // PageDecode
    uint32_t resultFlags = 0;
    int32_t decoderFields[4] = {};
    // A packed DIB whose header and bits fit the block, in the program's own memory (malloc'd, so
    // that it is handed on as a decoder's result): copied out of the message or read out of the
    // segment, never mapped. What the worker can no longer change is checked, and no second
    // picture-sized block is made on the way.
    std::unique_ptr<uint8_t, FreeDeleter> dib;
    uint64_t dibSize = 0;
    std::span<const uint8_t> Picture() const { return {dib.get(), size_t(dibSize)}; }
    bool hasExtra = false;
    IDP_ExtraInfo extra{};  // developText left null
    std::wstring developText;
    // JpegTrans: the plug-in's reason for a failure
    std::wstring errorText;
    // StepStart
    IDP_StripHeader stripHeader{};
    // Step: strips whose data lie inside `rows` (offset and size); status is the first failing
    // step's code after them, or 0
    struct Strip {
        IDP_Strip strip{};  // data left null
        uint64_t offset = 0, bytes = 0;
    };
    std::vector<Strip> strips;
    SharedBlock rows;
    // Metadata: the page's list, rebuilt as the program's own items
    MetadataListPtr metadata;
};

// Decodes a message of the worker that answers `request`. False when it is not a well-formed
// progress message, fault report or reply to that request; the worker is then treated as faulted.
bool DecodeReply(Op request, Message& message, Reply& out);

// The parts of a packed DIB as its header declares them, checked in 64 bits: the header with its
// masks and colour table, and the rows. Both 0 when the header is not one a codec can produce.
struct DibParts {
    uint64_t header = 0, bits = 0;
};
DibParts PackedDibParts(std::span<const uint8_t> block);
inline uint64_t PackedDibSize(std::span<const uint8_t> block) {
    const DibParts p = PackedDibParts(block);
    return p.header + p.bits;
}

}  // namespace plugin_worker
