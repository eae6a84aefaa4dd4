#include "PlugIns/WorkerProtocol.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "Foundation/BitmapTypes.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/MetadataWire.h"
#include "Win/ByteCursor.h"
#include "Win/LargePages.h"
#include "Win/TextCodec.h"

namespace plugin_worker {

void MetadataListRelease::operator()(CMetadataList* list) const {
    if (list) list->Release();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

SharedBlock& SharedBlock::operator=(SharedBlock&& o) noexcept {
    if (this != &o) {
        reset();
        data_ = o.data_, size_ = o.size_;
        o.data_ = nullptr, o.size_ = 0;
    }
    return *this;
}

namespace {

// The descriptor must be a memfd at least that long that can no longer shrink: a page past its
// end would fault (SIGBUS) on the first touch, also when cut after this check. A sender that
// kept a writable mapping could otherwise rewrite a header after it was checked.
bool UsableSegment(int fd, uint64_t size, bool sealed) {
    struct stat st{};
    const int seals = ::fcntl(fd, F_GET_SEALS);
    const int needed = F_SEAL_SHRINK | (sealed ? F_SEAL_WRITE : 0);
    return size != 0 && seals >= 0 && (seals & needed) == needed && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size >= 0 && uint64_t(st.st_size) >= size;
}

}  // namespace

bool ReadSegment(int fd, uint64_t size, void* into, bool sealed) {
    if (!UsableSegment(fd, size, sealed)) return false;
    auto* p = static_cast<uint8_t*>(into);
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, p + done, size_t(std::min<uint64_t>(size - done, 1u << 30)), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += uint64_t(n);
    }
    return true;
}

bool SharedBlock::Map(int fd, uint64_t size, bool sealed) {
    reset();
    if (!UsableSegment(fd, size, sealed)) return false;
    // Populated at once: the program reads every byte right away.
    void* p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) return false;
    data_ = p, size_ = size;
    return true;
}

void SharedBlock::reset() {
    if (data_) ::munmap(data_, size_t(size_));
    data_ = nullptr, size_ = 0;
}

UniqueFd SealedSegment(const void* data, uint64_t size) {
    UniqueFd fd(::memfd_create("lumvue-segment", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd) return fd;
    // write() fills the segment's pages in the kernel, without faulting in a mapping of them.
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd.get(), p + done, size_t(size - done));
        if (n <= 0) return UniqueFd();
        done += uint64_t(n);
    }
    ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

namespace {

// A large copy split over a few threads: one core's copy reaches a third or less of what the
// memory moves for several, and a page's rows are copied while the encode waits for them.
void CopyInParts(void* to, const void* from, size_t size) {
    constexpr size_t kPart = size_t(4) << 20;
    constexpr size_t kMaxThreads = 4;
    const size_t parts = std::min(kMaxThreads, size / kPart);
    if (parts < 2) {
        std::memcpy(to, from, size);
        return;
    }
    // Parts in whole cache lines, the last taking the rest.
    const size_t part = size / parts / 64 * 64;
    auto copy = [&](size_t i) {
        const size_t begin = i * part, end = i + 1 == parts ? size : begin + part;
        std::memcpy(static_cast<uint8_t*>(to) + begin, static_cast<const uint8_t*>(from) + begin, end - begin);
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < parts; ++i) {
        try {
            helpers.emplace_back(copy, i);
        } catch (const std::system_error&) {
            copy(i);  // no thread to be had: this one copies the part
        }
    }
    copy(0);
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

void ReusedSegment::Release() {
    if (view_) ::munmap(view_, size_t(capacity_));
    view_ = nullptr;
    fd_.reset();
    capacity_ = 0;
}

bool ReusedSegment::Grow(uint64_t size, uint64_t limit) {
    if (size == 0 || size > limit) return false;
    if (!fd_) {
        // Sealed against further seals too, so that the other side cannot stop it growing.
        fd_.reset(::memfd_create("lumvue-reused", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!fd_ || ::fcntl(fd_.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
            Release();
            return false;
        }
    }
    if (size <= capacity_) return true;
    // Grown in whole mebibytes (or to the limit), so that slightly larger pictures do not grow it
    // each time.
    const uint64_t step = uint64_t(1) << 20;
    const uint64_t grown = std::min(limit, (size + step - 1) / step * step);
    if (view_) ::munmap(view_, size_t(capacity_));
    view_ = nullptr;
    if (::ftruncate(fd_.get(), off_t(grown)) != 0) {
        Release();
        return false;
    }
    capacity_ = grown;
    if (mapped_) {
        // The segment is sealed against shrinking, so the other side cannot pull pages out from
        // under this mapping.
        void* view = ::mmap(nullptr, size_t(grown), PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), 0);
        if (view == MAP_FAILED) {
            Release();
            return false;
        }
        view_ = view;
    }
    return true;
}

uint8_t* ReusedSegment::Reserve(uint64_t size, uint64_t limit) {
    if (!mapped_ || !Grow(size, limit)) return nullptr;
    return static_cast<uint8_t*>(view_);
}

int ReusedSegment::Fill(const void* data, uint64_t size, uint64_t limit) {
    // Already in place: the caller made the bytes in the mapping. Bytes anywhere else inside it
    // are refused, since growing would unmap them and a copy onto itself is undefined.
    const auto* at = static_cast<const uint8_t*>(data);
    const auto* view = static_cast<const uint8_t*>(view_);
    if (view && at >= view && at < view + capacity_)
        return at == view && size != 0 && size <= capacity_ && size <= limit ? fd_.get() : -1;
    if (!Grow(size, limit)) return -1;
    if (view_) {
        CopyInParts(view_, data, size_t(size));
        return fd_.get();
    }
    // Unmapped by its sender: the kernel copies into the pages the segment already has, and the
    // sender's resident set does not take in a second picture-sized block.
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_.get(), p + done, size_t(std::min<uint64_t>(size - done, 1u << 30)), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Release();
            return -1;
        }
        done += uint64_t(n);
    }
    return fd_.get();
}

Writer& Writer::U32(uint32_t v) {
    uint8_t b[4];
    win::Store32(b, v, win::ByteOrder::Little);
    bytes_.insert(bytes_.end(), b, b + 4);
    return *this;
}

Writer& Writer::U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }

Writer& Writer::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
}

Writer& Writer::Text(const std::string& text) {
    U32(uint32_t(text.size()));
    return Bytes(text.data(), text.size());
}

bool Send(int socket, const std::vector<uint8_t>& bytes, std::span<const int> fds) {
    if (bytes.size() > kMaxMessage || fds.size() > size_t(kMaxDescriptors)) return false;
    iovec iov{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    if (!fds.empty()) {
        msg.msg_control = control;
        msg.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    }
    for (;;) {
        const ssize_t n = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (n >= 0) return size_t(n) == bytes.size();
        if (errno != EINTR) return false;
    }
}

int Receive(int socket, Message& message) {
    // Received into a buffer of the thread's, then copied as long as it is: most messages are a
    // few bytes, and a vector of the largest size would be cleared whole on every receive.
    thread_local std::unique_ptr<uint8_t[]> buffer(new uint8_t[kMaxMessage]);
    message.bytes.clear();
    message.fds.clear();
    iovec iov{buffer.get(), kMaxMessage};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxDescriptors)] = {};
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do n = ::recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    if (n < 0) return -1;
    // Take every descriptor first, so that a refused message leaks none.
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS || c->cmsg_len < CMSG_LEN(0)) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            message.fds.emplace_back(fd);
        }
    }
    if (n == 0 && message.fds.empty()) return 0;
    if (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) {
        errno = EMSGSIZE;
        return -1;
    }
    message.bytes.assign(buffer.get(), buffer.get() + n);
    return 1;
}

namespace {

bool ReadText(win::ByteCursor& in, std::string& out) {
    const auto size = in.u32();
    if (!size || *size > kMaxText) return false;
    const auto bytes = in.bytes(*size);
    if (!bytes) return false;
    out.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return true;
}

bool ReadKinds(win::ByteCursor& in, std::vector<PI_GUID>& kinds, int32_t& count) {
    const auto n = in.u32();
    if (!n || *n > kMaxKinds) return false;
    kinds.resize(*n);
    for (auto& k : kinds)
        if (!in.copy(&k, sizeof k)) return false;
    count = int32_t(*n);
    return true;
}

template <class... T>
bool ReadI32(win::ByteCursor& in, T&... out) {
    bool ok = true;
    auto one = [&](auto& v) {
        const auto x = in.i32();
        if (!x) ok = false;
        else v = static_cast<std::remove_reference_t<decltype(v)>>(*x);
    };
    (one(out), ...);
    return ok;
}

bool ReadImageInfo(win::ByteCursor& in, IDP_ImageInfo& i, std::vector<PI_GUID>& kinds) {
    return ReadI32(in, i.flags, i.formatId, i.width, i.height, i.bitsPerSample, i.samplesPerPixel, i.pageCount) &&
           ReadKinds(in, kinds, i.kindCount);
}

bool ReadPageInfo(win::ByteCursor& in, IDP_PageInfo& p, std::vector<PI_GUID>& kinds) {
    if (!ReadI32(in, p.flags, p.width, p.height, p.bitsPerSample, p.samplesPerPixel, p.frameDelay)) return false;
    for (int32_t& f : p.decoderFields)
        if (!ReadI32(in, f)) return false;
    return ReadKinds(in, kinds, p.kindCount);
}

// A page decode's answer: its flags and fields, the picture in a segment, the extra information.
bool ReadDecodeBody(win::ByteCursor& in, Message& message, Reply& out) {
    if (!ReadI32(in, out.resultFlags)) return false;
    for (int32_t& f : out.decoderFields)
        if (!ReadI32(in, f)) return false;
    const auto dibSize = in.u64();
    const auto placement = in.u32();
    if (!dibSize || !placement || *dibSize > kMaxPicture || *placement > uint32_t(Placement::Inline)) return false;
    const bool inlined = Placement(*placement) == Placement::Inline;
    if (inlined) {
        const auto bytes = in.bytes(size_t(*dibSize));
        if (*dibSize == 0 || !bytes) return false;
        out.dib.reset(static_cast<uint8_t*>(std::malloc(bytes->size())));
        if (!out.dib) return false;
        std::memcpy(out.dib.get(), bytes->data(), bytes->size());
        out.dibSize = *dibSize;
    }
    const auto extra = in.u32();
    if (!extra || *extra > 1) return false;
    if (*extra) {
        if (!in.copy(&out.extra, sizeof out.extra)) return false;
        out.extra.developText = nullptr;
        out.hasExtra = true;
        std::string text;
        if (!ReadText(in, text)) return false;
        out.developText = win::Utf8ToWide(text);
    }
    if (*dibSize == 0 || inlined) {
        // A picture in the message comes without a segment; the announced calls that follow may
        // still bring none.
        if (!message.fds.empty()) return false;
    } else {
        // The segment is checked before the block is taken: a lying size must not make the
        // program allocate gigabytes it will never fill.
        // The worker's kept segment is not sealed against writes: the header is checked in the
        // program's own copy below, which the worker cannot reach.
        if (message.fds.size() != 1 || !UsableSegment(message.fds[0].get(), *dibSize, false)) return false;
        out.dib.reset(static_cast<uint8_t*>(std::malloc(size_t(*dibSize))));
        if (out.dib) win::AskForLargePages(out.dib.get(), size_t(*dibSize));
        if (!out.dib || !ReadSegment(message.fds[0].get(), *dibSize, out.dib.get(), false)) return false;
        out.dibSize = *dibSize;
        message.fds.clear();
    }
    if (*dibSize == 0) return true;
    // The header must describe no more than the block holds.
    const std::span<const uint8_t> picture = out.Picture();
    const uint64_t declared = PackedDibSize(picture);
    return declared != 0 && declared <= picture.size();
}

// A metadata list's answer: its size, its bytes in the message's one segment (none when empty).
bool ReadListBody(win::ByteCursor& in, Message& message, MetadataListPtr& list) {
    const auto size = in.u64();
    list.reset(new CMetadataList);
    if (!size || *size > kMaxMetadata) return false;
    if (*size == 0) return true;
    SharedBlock block;
    if (message.fds.size() != 1 || !block.Map(message.fds[0].get(), *size, true)) return false;
    message.fds.clear();
    return ReadMetadataList({block.data(), size_t(block.size())}, list.get());
}

// The announced calls a worker made after a request (ThenCall): nothing after a close or after a
// page's information that failed, as the worker stops there.
bool ReadThen(win::ByteCursor& in, Message& message, Reply& out, bool metadataAllowed) {
    const auto count = in.u32();
    if (!count || *count > kMaxThen) return false;
    out.then.resize(*count);
    bool ended = false;
    for (Reply::Then& t : out.then) {
        const auto call = in.u32();
        if (ended || !call || *call < uint32_t(ThenCall::PageInfo) || *call > uint32_t(ThenCall::Close) ||
            !ReadI32(in, t.page, t.status))
            return false;
        t.call = ThenCall(*call);
        ended = t.call == ThenCall::Close || (t.call == ThenCall::PageInfo && t.status != 0);
        if (t.status != 0) continue;
        if (t.call == ThenCall::PageInfo && !ReadPageInfo(in, t.info, t.kinds)) return false;
        // At most one list: a second finds no segment left.
        if (t.call == ThenCall::Metadata && (!metadataAllowed || !ReadListBody(in, message, t.metadata))) return false;
    }
    return true;
}

bool DecodeBody(Op request, win::ByteCursor& in, Message& message, Reply& out) {
    switch (request) {
        case Op::Load:
        case Op::Close:
        case Op::IsAutoRotated:
        case Op::Encode:
        case Op::StepStop:
        case Op::ArchiveDecode:
        case Op::ColorProfile:
        case Op::SetMetadata:
        case Op::SessionPage:
        case Op::SessionFinish:
        case Op::ArchiveClose:
        case Op::ArchiveDelete:
        case Op::ArchiveRename:
        case Op::ArchiveStepStop:
            return true;
        case Op::ArchiveInfo: {
            // The records lie in a segment; an empty archive comes without one.
            const auto flags = in.u32(), count = in.u32();
            if (!flags || !count || *count > kMaxMembers) return false;
            out.archiveFlags = *flags;
            if (*count == 0) return message.fds.empty();
            SharedBlock block;
            const uint64_t size = uint64_t(*count) * sizeof(AMP_FileInfo);
            if (message.fds.size() != 1 || !block.Map(message.fds[0].get(), size, true)) return false;
            message.fds.clear();
            out.members.resize(*count);
            std::memcpy(out.members.data(), block.data(), size);
            for (AMP_FileInfo& m : out.members) {
                m.name[AMP_NAME_SIZE - 1] = '\0';
                m.password[AMP_PASSWORD_SIZE - 1] = '\0';
            }
            return true;
        }
        case Op::ArchiveAdd:
            return ReadI32(in, out.added) && out.added >= 0;
        case Op::ArchiveStep:
            return in.copy(&out.decodeProgress, sizeof out.decodeProgress) &&
                   out.decodeProgress.done <= out.decodeProgress.total;
        case Op::Metadata:
            // The list's bytes lie in a segment; an empty list comes without one.
            return ReadListBody(in, message, out.metadata);
        case Op::StepStart:
            return in.copy(&out.stripHeader, sizeof out.stripHeader) && out.stripHeader.paletteCount >= 0 &&
                   out.stripHeader.paletteCount <= 256;
        case Op::Step: {
            const auto count = in.u32();
            if (!count || *count > kMaxStrips) return false;
            out.strips.resize(*count);
            for (auto& s : out.strips) {
                IDP_Strip& t = s.strip;
                const auto offset = in.u64(), bytes = in.u64();
                if (!ReadI32(in, t.reserved, t.left, t.top, t.right, t.bottom, t.rowsDone, t.rowsTotal,
                             t.progressNumerator, t.progressDenominator) ||
                    !offset || !bytes)
                    return false;
                s.offset = *offset, s.bytes = *bytes;
            }
            const auto size = in.u64();
            if (!size || *size > kMaxPicture) return false;
            if (*size == 0) {
                for (const auto& s : out.strips)
                    if (s.bytes) return false;
                return message.fds.empty();
            }
            if (message.fds.size() != 1 || !out.rows.Map(message.fds[0].get(), *size, true)) return false;
            message.fds.clear();
            for (const auto& s : out.strips)
                if (s.offset > *size || s.bytes > *size - s.offset) return false;
            return true;
        }
        case Op::JpegTrans: {
            std::string text;
            if (!ReadText(in, text)) return false;
            out.errorText = win::Utf8ToWide(text);
            return true;
        }
        case Op::Open:
        case Op::SessionStart:
        case Op::ArchiveOpen:
        case Op::ArchiveCreate:
        case Op::ArchiveStepStart: {
            const auto h = in.u64();
            if (!h || *h == 0) return false;
            out.handle = *h;
            return true;
        }
        case Op::ImageInfo:
            return ReadImageInfo(in, out.image, out.kinds);
        case Op::PageInfo:
            return ReadPageInfo(in, out.page, out.kinds);
        case Op::OpenWithInfo:
        case Op::OpenThenDecode: {
            // The handle, then each information call's status with its answer when it succeeded,
            // then the announced calls.
            const auto h = in.u64();
            const auto imageStatus = in.i32();
            if (!h || *h == 0 || !imageStatus) return false;
            out.handle = *h;
            out.imageStatus = *imageStatus;
            if (out.imageStatus == 0) {
                const auto hasPage = in.u32();
                if (!ReadImageInfo(in, out.image, out.kinds) || !hasPage || *hasPage > 1) return false;
                out.hasPage = *hasPage;
                if (out.hasPage) {
                    const auto pageStatus = in.i32();
                    if (!pageStatus) return false;
                    out.pageStatus = *pageStatus;
                    if (out.pageStatus == 0 && !ReadPageInfo(in, out.page, out.pageKinds)) return false;
                }
            }
            const bool decodes = request == Op::OpenThenDecode;
            if (!ReadThen(in, message, out, !decodes)) return false;
            if (!decodes) return true;
            // The open announced nothing; the decode came only after both information calls
            // succeeded.
            const auto decoded = in.u32();
            if (!out.then.empty() || !decoded || *decoded > 1 ||
                (*decoded && (out.imageStatus != 0 || !out.hasPage || out.pageStatus != 0)))
                return false;
            out.hasDecode = *decoded;
            if (!out.hasDecode) return true;
            const auto status = in.i32();
            if (!status) return false;
            out.decodeStatus = *status;
            return out.decodeStatus != 0 || (ReadDecodeBody(in, message, out) && ReadThen(in, message, out, false));
        }
        case Op::PageDecode:
            return ReadDecodeBody(in, message, out);
        case Op::PageDecodeThen:
            return ReadDecodeBody(in, message, out) && ReadThen(in, message, out, false);
        default:
            return false;
    }
}

}  // namespace

bool IsArchiveRequest(Op op) {
    return op == Op::ArchiveDecode || (op >= Op::ArchiveOpen && op <= Op::ArchiveStepStop);
}

bool DecodeReply(Op request, Message& message, Reply& out) {
    out = Reply{};
    win::ByteCursor in(message.bytes.data(), message.bytes.size());
    const auto op = in.u32();
    if (!op) return false;
    bool ok = false;
    switch (Op(*op)) {
        case Op::Progress:
            out.type = Op::Progress;
            ok = ReadI32(in, out.position, out.range);
            break;
        case Op::Fault:
            out.type = Op::Fault;
            ok = ReadText(in, out.text);
            break;
        case Op::Password: {
            // Only archive calls ask; the prompt may be empty.
            out.type = Op::Password;
            const auto flags = in.u32(), size = in.u32(), promptSize = in.u32();
            const auto prompt = promptSize && *promptSize <= kMaxText ? in.bytes(*promptSize) : std::nullopt;
            ok = IsArchiveRequest(request) && flags && size && *size > 0 && *size <= kMaxPassword && prompt;
            if (ok) {
                out.passwordFlags = *flags, out.passwordSize = *size;
                out.text.assign(reinterpret_cast<const char*>(prompt->data()), prompt->size());
            }
            break;
        }
        case Op::Reply: {
            out.type = Op::Reply;
            const auto status = in.i32();
            if (!status) return false;
            out.status = *status;
            // A failed call carries nothing more (a transform answers non-zero when it wrote, with
            // its reason either way).
            // An add refused before it began carries no count.
            ok = (out.status != 0 && request != Op::JpegTrans && request != Op::Step &&
                  (request != Op::ArchiveAdd || in.empty())) ||
                 DecodeBody(request, in, message, out);
            break;
        }
        default:
            return false;
    }
    // Nothing may follow, and no descriptor may come that was not asked for.
    return ok && in.ok() && in.empty() && message.fds.empty();
}

DibParts PackedDibParts(std::span<const uint8_t> block) {
    win::ByteCursor in(block.data(), block.size());
    const auto size = in.u32();
    const auto width = in.i32();
    const auto height = in.i32();
    const auto planes = in.u16();
    const auto bits = in.u16();
    const auto compression = in.u32();
    // biSizeImage and the two resolutions come before biClrUsed.
    if (!in.skip(12)) return {};
    const auto used = in.u32();
    if (!in.ok() || *size < sizeof(BITMAPINFOHEADER) || *width <= 0 || *height == 0 || *height == INT32_MIN || *planes != 1) return {};
    uint64_t colours = 0;
    switch (*bits) {
        case 1: case 4: case 8:
            colours = *used ? *used : (uint64_t(1) << *bits);
            if (colours > (uint64_t(1) << *bits)) return {};
            break;
        case 16: case 24: case 32: case 48: case 64:
            colours = *used;
            if (colours > 256) return {};
            break;
        default:
            return {};
    }
    // The plain rows of the image library's deep layouts: 16-bit grey (1000) and 16 bits a
    // channel (1001), which the decoders give for high-bit-depth requests.
    constexpr uint32_t kGray16 = 1000, kSixteenBitsPerChannel = 1001;
    uint64_t masks = 0;
    if (*compression == 3 && *size == sizeof(BITMAPINFOHEADER)) masks = 12;  // BI_BITFIELDS after a plain header
    else if (*compression == kGray16 && *bits == 16) masks = 0;
    else if (*compression == kSixteenBitsPerChannel && (*bits == 48 || *bits == 64)) masks = 0;
    else if (*compression != 0 && *compression != 3) return {};
    const uint64_t rows = uint64_t(*height < 0 ? -int64_t(*height) : int64_t(*height));
    const uint64_t stride = (uint64_t(*width) * *bits + 31) / 32 * 4;
    if (stride > kMaxPicture) return {};  // keeps the product below in 64 bits
    return {uint64_t(*size) + masks + colours * 4, stride * rows};
}

}  // namespace plugin_worker
