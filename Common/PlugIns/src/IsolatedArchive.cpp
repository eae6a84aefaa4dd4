// Member decodes of archives, run in a worker process while exceptions are handled. The worker
// opens the same archive file with a handle of its own (the program's member record finds the
// member again there), decodes into the target file or a memfd buffer, and closes it; a progress
// callback hears the worker's progress messages, and the archive's password callback its password
// requests. Every other archive call still runs in the program (under the crash journal).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "IsolatedCall.h"
#include "PlugIns/PlugInKinds.h"
#include "Win/TextCodec.h"

using namespace plugin_worker;

// The archive's own password is asked of the caller once and then answered from memory until the
// plug-in says it was wrong; a member's is always asked.
int32_t AM_PlugIn::AskOnce(void* memory, uint32_t flags, const char* prompt, uint32_t size, char* buffer) {
    auto* m = static_cast<PasswordMemory*>(memory);
    if (!m->proc) return AMP_E_NO_PASSWORD;
    if (!buffer || size == 0) return AMP_E_BAD_ARGUMENT;
    const bool archiveWide = !(flags & AMP_PASSWORD_MEMBER);
    std::lock_guard<std::mutex> hold(m->lock);
    if (archiveWide && !(flags & AMP_PASSWORD_RETRY) && m->known) {
        const size_t length = std::min<size_t>(m->text.size(), size - 1);
        std::memcpy(buffer, m->text.data(), length);
        buffer[length] = '\0';
        return AMP_OK;
    }
    const int32_t r = m->proc(m->data, flags, prompt, size, buffer);
    if (archiveWide) {
        m->known = r == AMP_OK;
        m->text = r == AMP_OK ? std::string(buffer, ::strnlen(buffer, size)) : std::string();
    }
    return r;
}

int32_t AM_PlugIn::DecodeInWorker(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info,
                                  bool& ran) {
    ran = false;
    CPlugInManager* manager = GetManager();
    if (!manager || !GetModuleHandle() || !e_.decode || !member || !info ||
        (info->buffer && (member->flags & AMP_FILE_LARGE)))
        return 0;
    OpenedArchive opened;
    {
        std::lock_guard<std::mutex> hold(archivesLock_);
        const auto it = opened_.find(archive);
        // An archive opened with a callback while exceptions were not handled keeps its decodes here.
        if (it == opened_.end() || ((it->second.flags & AMP_OPEN_PASSWORD_CALLBACK) && !it->second.password))
            return 0;
        opened = it->second;
    }
    PlugInFileKey key;
    const PlugInFileKey* file = MakePlugInFileKey(win::Utf8ToWide(opened.path).c_str(), key) ? &key : nullptr;
    isolated::Start start = isolated::Begin(*this, file, PI_KIND_ARCHIVE, "AMP_Init", ran);
    if (!ran || start.module < 0) return start.module;
    PlugInWorker& worker = *start.lease.worker;
    // A memory target is a segment of the member's size that the worker writes and this side reads.
    const uint64_t bufferSize = info->buffer ? member->size : 0;
    UniqueFd buffer;
    if (bufferSize) {
        buffer.reset(::memfd_create("lumvue-member", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        if (!buffer || ::ftruncate(buffer.get(), off_t(bufferSize)) != 0) return AMP_E_OUT_OF_MEMORY;
        // The worker may write it, never cut it: this side reads it afterwards.
        ::fcntl(buffer.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    }
    Writer w(Op::ArchiveDecode);
    w.U32(uint32_t(start.module)).U32(1).Text(opened.path).U32(opened.flags);
    w.Bytes(member, sizeof *member);
    w.U32(info->path ? 1 : 0).Text(info->path ? info->path : "").U64(bufferSize);
    w.U32(info->progressProc ? 1 : 0);
    const int fds[1] = {buffer.get()};
    // Without a callback a worker's request answers "no password".
    const PlugInWorker::PasswordSource password{opened.password ? AskOnce : nullptr, opened.password.get()};
    Reply reply;
    CountCall();
    // The worker's messages carry 32-bit counts (halved together above that); the caller hears bytes.
    const int32_t r = isolated::Call(
        *this, worker, "AMP_FileDecode", Op::ArchiveDecode, w,
        buffer ? std::span<const int>(fds) : std::span<const int>(), file, reply,
        info->progressProc ? [](void* c, int32_t done, int32_t total) {
            const auto* decode = static_cast<const AMP_DecodeInfo*>(c);
            return decode->progressProc(decode->progressData, done, total);
        } : PI_ProgressCallback(nullptr),
        const_cast<AMP_DecodeInfo*>(info), &password);
    if (r == 0 && bufferSize) {
        SharedBlock bytes;
        if (!bytes.Map(buffer.get(), bufferSize)) return AMP_E_OUT_OF_MEMORY;
        std::memcpy(info->buffer, bytes.data(), size_t(bufferSize));
    }
    return r;
}
