// Archives while exceptions are handled: an archive opened or made lives in a worker process, and
// every call on it runs there, so that a plug-in that crashes, hangs or allocates without end on a
// damaged archive takes only the worker down. The id a caller gets names the program's record of
// the archive; the plug-in's handle lives in the worker. Member records go back and forth whole:
// the plug-in finds a member again by the record's own fields.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "IsolatedCall.h"
#include "PlugIns/PlugInKinds.h"
#include "Win/TextCodec.h"

using namespace plugin_worker;

struct AM_PlugIn::WorkerArchive {
    std::shared_ptr<PlugInWorker> worker;
    uint64_t remote = 0;
    bool hasFile = false;
    PlugInFileKey file;
    // The caller's password callback, asked by the worker's requests as the plug-in would ask it.
    PlugInWorker::PasswordSource password;
    // The last listing, owned by the archive as a plug-in owns its own.
    std::vector<AMP_FileInfo> members;
    const PlugInFileKey* File() const { return hasFile ? &file : nullptr; }
    const PlugInWorker::PasswordSource* Password() const { return password.proc ? &password : nullptr; }
};

struct AM_PlugIn::WorkerDecode {
    std::shared_ptr<WorkerArchive> archive;
    uint64_t remote = 0;
    // A memory target: the worker writes the segment, and each step copies what is new to the caller.
    UniqueFd segment;
    SharedBlock view;
    uint8_t* buffer = nullptr;
    uint32_t copied = 0;
    // The caller's progress callback, which the plug-in may call during any step.
    std::pair<AMP_ProgressProc, void*> progress{nullptr, nullptr};
};

namespace {

// The worker's progress messages carry 32-bit counts (halved together above that); the caller
// hears them as bytes.
int32_t ForwardProgress(void* context, int32_t done, int32_t total) {
    const auto* p = static_cast<const std::pair<AMP_ProgressProc, void*>*>(context);
    return p->first(p->second, done, total);
}

// A member decode's archive, member and target: a path, or a segment of the member's size (at
// least one byte) that `TargetSegment` makes.
void WriteDecodeTarget(Writer& w, uint64_t archive, const AMP_FileInfo& member, const AMP_DecodeInfo& info) {
    w.U64(archive).Bytes(&member, sizeof member);
    w.U32(info.path ? 1 : 0).Text(info.path ? info.path : "");
    w.U64(info.buffer ? std::max<uint64_t>(member.size, 1) : 0).U32(info.progressProc ? 1 : 0);
}

// A segment the worker may write but never cut, of at least one byte (a member of no bytes still
// has a memory target).
UniqueFd TargetSegment(uint64_t size) {
    UniqueFd fd(::memfd_create("lumvue-member", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd || ::ftruncate(fd.get(), off_t(std::max<uint64_t>(size, 1))) != 0) return {};
    ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    return fd;
}

}  // namespace

std::shared_ptr<AM_PlugIn::WorkerArchive> AM_PlugIn::FindWorkerArchive(int32_t archive) {
    std::lock_guard<std::mutex> hold(workerLock_);
    const auto it = workerArchives_.find(archive);
    return it == workerArchives_.end() ? nullptr : it->second;
}

std::shared_ptr<AM_PlugIn::WorkerDecode> AM_PlugIn::FindWorkerDecode(int32_t decode) {
    std::lock_guard<std::mutex> hold(workerLock_);
    const auto it = workerDecodes_.find(decode);
    return it == workerDecodes_.end() ? nullptr : it->second;
}

int32_t AM_PlugIn::OpenInWorker(const AMP_OpenInfo* open, const AMP_CreateInfo* create, int32_t* archive,
                                bool& ran) {
    ran = false;
    const char* path = open ? open->path : create ? create->path : nullptr;
    // A plug-in held in memory, and arguments the plug-in would refuse, stay in the program.
    if (!GetManager() || !GetModuleHandle() || !path || !archive || (open ? !e_.open : !e_.create)) return 0;
    auto a = std::make_shared<WorkerArchive>();
    a->hasFile = MakePlugInFileKey(win::Utf8ToWide(path).c_str(), a->file);
    isolated::Start start = isolated::Begin(*this, a->File(), PI_KIND_ARCHIVE, "AMP_Init", ran);
    if (!ran || start.module < 0) return start.module;
    a->worker = start.lease.worker;
    const uint32_t flags = open ? open->flags : create->flags;
    if (flags & AMP_OPEN_PASSWORD_CALLBACK)
        a->password = open ? PlugInWorker::PasswordSource{open->passwordProc, open->passwordData}
                           : PlugInWorker::PasswordSource{create->passwordProc, create->passwordData};
    const Op op = open ? Op::ArchiveOpen : Op::ArchiveCreate;
    Writer w(op);
    w.U32(uint32_t(start.module)).U32(flags).Text(path);
    if (create) w.U32(create->formatId);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *a->worker, open ? "AMP_OpenArchive" : "AMP_CreateArchive", op, w, {},
                                     a->File(), reply, nullptr, nullptr, a->Password());
    if (r != 0) return r;
    a->remote = reply.handle;
    std::lock_guard<std::mutex> hold(workerLock_);
    const int32_t id = nextWorkerId_++;
    workerArchives_.emplace(id, std::move(a));
    *archive = id;
    return 0;
}

int32_t AM_PlugIn::CloseInWorker(int32_t archive) {
    std::shared_ptr<WorkerArchive> a;
    {
        std::lock_guard<std::mutex> hold(workerLock_);
        const auto it = workerArchives_.find(archive);
        if (it == workerArchives_.end()) return AMP_E_BAD_ARGUMENT;
        a = std::move(it->second);
        workerArchives_.erase(it);
        // Its stepped decodes end with it, as in the worker.
        std::erase_if(workerDecodes_, [&](const auto& d) { return d.second->archive == a; });
    }
    std::lock_guard<std::mutex> hold(a->worker->CallLock());
    Writer w(Op::ArchiveClose);
    w.U64(a->remote);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *a->worker, "AMP_CloseArchive", Op::ArchiveClose, w, {}, a->File(), reply);
}

int32_t AM_PlugIn::InfoInWorker(WorkerArchive& a, AMP_ArchiveInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.archiveInfo) return MissingCode();
    if (!info) return AMP_E_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(a.worker->CallLock());
    Writer w(Op::ArchiveInfo);
    w.U64(a.remote);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *a.worker, "AMP_GetArchiveInfo", Op::ArchiveInfo, w, {}, a.File(), reply);
    if (r != 0) return r;
    a.members = std::move(reply.members);
    info->flags = reply.archiveFlags;
    info->count = uint32_t(a.members.size());
    info->members = a.members.empty() ? nullptr : a.members.data();
    return 0;
}

int32_t AM_PlugIn::DecodeInWorker(WorkerArchive& a, const AMP_FileInfo* member, const AMP_DecodeInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.decode) return MissingCode();
    if (!member || !info) return AMP_E_BAD_ARGUMENT;
    // A memory target holds the member's size, which a member of 4 GiB or more cannot give.
    if (info->buffer && (member->flags & AMP_FILE_LARGE)) return AMP_E_UNSUPPORTED_VARIANT;
    std::lock_guard<std::mutex> hold(a.worker->CallLock());
    UniqueFd buffer;
    if (info->buffer && !(buffer = TargetSegment(member->size))) return AMP_E_OUT_OF_MEMORY;
    Writer w(Op::ArchiveDecode);
    WriteDecodeTarget(w, a.remote, *member, *info);
    const int fds[1] = {buffer.get()};
    Reply reply;
    CountCall();
    std::pair<AMP_ProgressProc, void*> progress{info->progressProc, info->progressData};
    const int32_t r = isolated::Call(*this, *a.worker, "AMP_FileDecode", Op::ArchiveDecode, w,
                                     buffer ? std::span<const int>(fds) : std::span<const int>(), a.File(), reply,
                                     info->progressProc ? ForwardProgress : PI_ProgressCallback(nullptr), &progress,
                                     a.Password());
    if (r == 0 && buffer && member->size) {
        SharedBlock bytes;
        if (!bytes.Map(buffer.get(), member->size)) return AMP_E_OUT_OF_MEMORY;
        std::memcpy(info->buffer, bytes.data(), member->size);
    }
    return r;
}

int32_t AM_PlugIn::StepStartInWorker(const std::shared_ptr<WorkerArchive>& a, int32_t* decode,
                                     const AMP_FileInfo* member, const AMP_DecodeInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.decodeStart) return MissingCode();
    if (!decode || !member || !info) return AMP_E_BAD_ARGUMENT;
    if (info->buffer && (member->flags & AMP_FILE_LARGE)) return AMP_E_UNSUPPORTED_VARIANT;
    auto d = std::make_shared<WorkerDecode>();
    d->archive = a;
    std::lock_guard<std::mutex> hold(a->worker->CallLock());
    const uint64_t size = std::max<uint64_t>(member->size, 1);
    if (info->buffer) {
        d->segment = TargetSegment(member->size);
        if (!d->segment || !d->view.Map(d->segment.get(), size)) return AMP_E_OUT_OF_MEMORY;
        d->buffer = static_cast<uint8_t*>(info->buffer);
    }
    Writer w(Op::ArchiveStepStart);
    WriteDecodeTarget(w, a->remote, *member, *info);
    d->progress = {info->progressProc, info->progressData};
    const int fds[1] = {d->segment.get()};
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *a->worker, "AMP_FileDecodeStart", Op::ArchiveStepStart, w,
                                     d->segment ? std::span<const int>(fds) : std::span<const int>(), a->File(),
                                     reply, d->progress.first ? ForwardProgress : PI_ProgressCallback(nullptr),
                                     &d->progress, a->Password());
    if (r != 0) return r;
    d->remote = reply.handle;
    std::lock_guard<std::mutex> ids(workerLock_);
    const int32_t id = nextWorkerId_++;
    workerDecodes_.emplace(id, std::move(d));
    *decode = id;
    return 0;
}

int32_t AM_PlugIn::StepInWorker(WorkerDecode& d, AMP_DecodeProgress* progress) {
    if (int32_t r = Ready()) return r;
    if (!e_.decodeStep) return MissingCode();
    if (!progress) return AMP_E_BAD_ARGUMENT;
    WorkerArchive& a = *d.archive;
    std::lock_guard<std::mutex> hold(a.worker->CallLock());
    Writer w(Op::ArchiveStep);
    w.U64(d.remote);
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *a.worker, "AMP_FileDecodeStep", Op::ArchiveStep, w, {}, a.File(), reply,
                                     d.progress.first ? ForwardProgress : PI_ProgressCallback(nullptr), &d.progress,
                                     a.Password());
    if (r != 0) return r;
    const AMP_DecodeProgress& p = reply.decodeProgress;
    if (d.buffer) {
        // The worker said where the member's bytes end; they must lie in the target.
        if (p.done > d.view.size()) {
            a.worker->Abandon();
            isolated::ReportFault(*this, *a.worker, "AMP_FileDecodeStep", "the worker answered garbage", a.File());
            return FaultCode();
        }
        if (p.done > d.copied) std::memcpy(d.buffer + d.copied, d.view.data() + d.copied, p.done - d.copied);
        d.copied = std::max(d.copied, p.done);
    }
    *progress = p;
    return 0;
}

int32_t AM_PlugIn::StepStopInWorker(int32_t decode) {
    std::shared_ptr<WorkerDecode> d;
    {
        std::lock_guard<std::mutex> hold(workerLock_);
        const auto it = workerDecodes_.find(decode);
        if (it == workerDecodes_.end()) return AMP_E_BAD_ARGUMENT;
        d = std::move(it->second);
        workerDecodes_.erase(it);
    }
    WorkerArchive& a = *d->archive;
    std::lock_guard<std::mutex> hold(a.worker->CallLock());
    Writer w(Op::ArchiveStepStop);
    w.U64(d->remote);
    Reply reply;
    CountCall();
    return isolated::Call(*this, *a.worker, "AMP_FileDecodeStop", Op::ArchiveStepStop, w, {}, a.File(), reply);
}

int32_t AM_PlugIn::ChangeInWorker(WorkerArchive& a, uint32_t op, const char* entry, const std::vector<uint8_t>& bulk,
                                  AMP_ProgressProc progressProc, void* progressData, int32_t* added) {
    // The part that grows with the number of members goes in a sealed segment (past the operation
    // word every Writer starts with), so that a call on thousands of members fits one message.
    UniqueFd segment = SealedSegment(bulk.data() + 4, bulk.size() - 4);
    if (!segment) return AMP_E_OUT_OF_MEMORY;
    std::lock_guard<std::mutex> hold(a.worker->CallLock());
    Writer w{Op(op)};
    w.U64(a.remote).U32(progressProc ? 1 : 0).U64(bulk.size() - 4);
    const int fds[1] = {segment.get()};
    std::pair<AMP_ProgressProc, void*> progress{progressProc, progressData};
    Reply reply;
    CountCall();
    const int32_t r = isolated::Call(*this, *a.worker, entry, Op(op), w, fds, a.File(), reply,
                                     progressProc ? ForwardProgress : PI_ProgressCallback(nullptr), &progress,
                                     a.Password());
    if (added && !a.worker->IsDead()) *added = reply.added;
    return r;
}

// Member records of a delete or rename, checked before any is sent.
static bool WriteMembers(Writer& bulk, uint32_t count, const AMP_FileInfo* const* members) {
    bulk.U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!members[i]) return false;
        bulk.Bytes(members[i], sizeof(AMP_FileInfo));
    }
    return true;
}

int32_t AM_PlugIn::AddInWorker(WorkerArchive& a, const AMP_AddParams* params, const AMP_AddInfo* info,
                               int32_t* added) {
    if (int32_t r = Ready()) return r;
    if (!e_.add) return MissingCode();
    if (!info || !info->sources || !info->names) return AMP_E_BAD_ARGUMENT;
    // The parameters travel as our record; one of another size is refused as the plug-in would.
    if (params && params->size != sizeof(AMP_AddParams)) return AMP_E_WRONG_RECORD_SIZE;
    uint32_t count = 0;
    while (info->sources[count] && info->names[count]) ++count;
    if (info->sources[count] || info->names[count] || count > kMaxMembers) return AMP_E_BAD_ARGUMENT;
    Writer bulk(Op::ArchiveAdd);
    bulk.U32(params ? 1 : 0);
    if (params) bulk.Bytes(params, sizeof *params);
    bulk.U32(count);
    for (uint32_t i = 0; i < count; ++i) bulk.Text(info->sources[i]);
    for (uint32_t i = 0; i < count; ++i) bulk.Text(info->names[i]);
    const int32_t r = ChangeInWorker(a, uint32_t(Op::ArchiveAdd), "AMP_AddFiles", bulk.bytes(), info->progressProc,
                                     info->progressData, added);
    // The record may hold a password: nothing of it stays in this process's free memory.
    ::explicit_bzero(const_cast<uint8_t*>(bulk.bytes().data()), bulk.bytes().size());
    return r;
}

int32_t AM_PlugIn::DeleteInWorker(WorkerArchive& a, const AMP_DeleteInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.remove) return MissingCode();
    if (!info || (info->count && !info->members) || info->count > kMaxMembers) return AMP_E_BAD_ARGUMENT;
    Writer bulk(Op::ArchiveDelete);
    if (!WriteMembers(bulk, info->count, info->members)) return AMP_E_BAD_ARGUMENT;
    return ChangeInWorker(a, uint32_t(Op::ArchiveDelete), "AMP_DeleteFiles", bulk.bytes(), info->progressProc,
                          info->progressData);
}

int32_t AM_PlugIn::RenameInWorker(WorkerArchive& a, const AMP_RenameInfo* info) {
    if (int32_t r = Ready()) return r;
    if (!e_.rename) return MissingCode();
    if (!info || (info->count && (!info->members || !info->newNames)) || info->count > kMaxMembers)
        return AMP_E_BAD_ARGUMENT;
    Writer bulk(Op::ArchiveRename);
    if (!WriteMembers(bulk, info->count, info->members)) return AMP_E_BAD_ARGUMENT;
    const char* name = info->newNames;
    for (uint32_t i = 0; i < info->count; ++i) {
        const size_t length = std::strlen(name);
        bulk.Text(std::string(name, length));
        name += length + 1;
    }
    return ChangeInWorker(a, uint32_t(Op::ArchiveRename), "AMP_RenameFiles", bulk.bytes(), info->progressProc,
                          info->progressData);
}
