// The exported entry points: argument checks, handles, and no exception across the boundary.
#pragma GCC visibility push(default)
#include "PlugInABI/ArchivePlugIn.h"
#pragma GCC visibility pop

#include "DecodeJob.h"
#include "HandleTable.h"
#include "LazyZip.h"
#include "ZipArchive.h"
#include "ZipErrors.h"

#include "CodecSupport/Guard.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace {

using amzip::DecodeJob;
using amzip::ZipArchive;

// Set by AMP_Init and never cleared here. The calls that take a handle or create one check it
// first; AMP_GetPlugInInfo, AMP_GetError and AMP_GetDefaultAddParams work without it.
std::atomic<bool> g_initialised{false};
amzip::HandleTable<ZipArchive> g_archives;
amzip::HandleTable<DecodeJob> g_decodes;

const AMP_FormatInfo kFormats[] = {
    {AMP_FORMAT_READ | AMP_FORMAT_UPDATE | AMP_FORMAT_CREATE, AMP_FORMAT_ZIP, "ZIP archive",
     "ZIP", "zip\0"},
};

// The archive codes of a failure share their numbers with the image plug-ins' codes.
static_assert(AMP_E_CORRUPT == PI_E_CORRUPT && AMP_E_OUT_OF_MEMORY == PI_E_OUT_OF_MEMORY);

template <typename Body>
int32_t Guard(Body&& body) {
    return codec::Guard(std::forward<Body>(body), AMP_E_CORRUPT);
}

// Runs `body` with the archive of a handle, once the plug-in is initialised.
template <typename Body>
int32_t WithArchive(int32_t handle, Body&& body) {
    return Guard([&]() -> int32_t {
        if (!g_initialised) return AMP_E_NOT_INITIALISED;
        // This reference keeps the archive object alive until `body` returns, even if another
        // thread closes the handle meanwhile.
        std::shared_ptr<ZipArchive> archive = g_archives.Get(handle);
        if (archive == nullptr) return AMP_E_BAD_ARGUMENT;
        return body(*archive);
    });
}

// Opens or creates an archive and hands out its handle.
template <typename Info>
int32_t NewArchive(const Info* info, int32_t* archive,
                   int32_t (*make)(const Info&, std::shared_ptr<ZipArchive>&)) {
    // The handle is set to 0 once the pointers are checked, so a later failure leaves 0 there. The
    // archive enters the table only after `make` succeeded, so no handle stands for a half-opened
    // one.
    return Guard([&]() -> int32_t {
        if (!g_initialised) return AMP_E_NOT_INITIALISED;
        if (info == nullptr || archive == nullptr) return AMP_E_BAD_ARGUMENT;
        *archive = 0;
        if (!amzip::LibzipReady()) return AMP_E_NOT_SUPPORTED;
        std::shared_ptr<ZipArchive> made;
        if (int32_t rc = make(*info, made); rc != AMP_OK) return rc;
        *archive = g_archives.Add(std::move(made));
        return AMP_OK;
    });
}

AMP_AddParams DefaultAddParams() {
    AMP_AddParams params;
    // Clears padding and every field not set below, since the record is later copied out byte by
    // byte.
    std::memset(&params, 0, sizeof params);
    params.size = sizeof params;
    params.formatId = AMP_FORMAT_ZIP;
    params.method = AMP_METHOD_DEFLATE;
    return params;
}

}  // namespace

extern "C" {

// May be called again without effect; the argument is not used.
int32_t AMP_Init(const void*) {
    g_initialised = true;
    return AMP_OK;
}

int32_t AMP_GetPlugInInfo(AMP_PlugInInfo* info) {
    if (info == nullptr) return AMP_E_BAD_ARGUMENT;
    // The caller states its record size beforehand. On a mismatch the right size is written back
    // and nothing else is touched.
    if (info->size != sizeof(AMP_PlugInInfo)) {
        info->size = sizeof(AMP_PlugInInfo);
        return AMP_E_WRONG_RECORD_SIZE;
    }
    std::memset(info, 0, sizeof *info);
    info->size = sizeof *info;
    info->version = AMP_PLUGIN_INFO_VERSION;
    info->flags = AMP_PLUGIN_CAN_CREATE;
    std::strcpy(info->name, "ZIP Archive Plug-in");
    std::strcpy(info->versionText, "1.0.0");
    info->formatCount = sizeof kFormats / sizeof kFormats[0];
    info->formats = kFormats;
    return AMP_OK;
}

int32_t AMP_GetError(int32_t code, char* buffer, uint32_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) return AMP_E_BAD_ARGUMENT;
    const char* text = amzip::ErrorText(code);
    // Longer text is cut to fit and the result is always terminated: a buffer of 4 gets three
    // characters and the zero.
    const size_t n = std::min<size_t>(std::strlen(text), bufferSize - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    return AMP_OK;
}

int32_t AMP_OpenArchive(const AMP_OpenInfo* info, int32_t* archive) {
    return NewArchive(info, archive, &ZipArchive::Open);
}

int32_t AMP_CreateArchive(const AMP_CreateInfo* info, int32_t* archive) {
    return NewArchive(info, archive, &ZipArchive::Create);
}

int32_t AMP_CloseArchive(int32_t archive, const AMP_CloseInfo*) {
    return Guard([&]() -> int32_t {
        if (!g_initialised) return AMP_E_NOT_INITIALISED;
        // The handle goes first, so it is gone even when Close reports an error, and a second
        // close gives AMP_E_BAD_ARGUMENT. Decodes begun from the archive have handles of their
        // own, which stay in their table.
        std::shared_ptr<ZipArchive> closed = g_archives.Remove(archive);
        if (closed == nullptr) return AMP_E_BAD_ARGUMENT;
        return closed->Close();
    });
}

int32_t AMP_GetArchiveInfo(int32_t archive, AMP_ArchiveInfo* info) {
    return WithArchive(archive, [&](ZipArchive& a) -> int32_t {
        if (info == nullptr) return AMP_E_BAD_ARGUMENT;
        return a.GetInfo(*info);
    });
}

// Start and Run in one call. The job ends with this function, which closes the member whether or
// not decoding worked.
int32_t AMP_FileDecode(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info) {
    return WithArchive(archive, [&](ZipArchive& a) -> int32_t {
        if (member == nullptr || info == nullptr) return AMP_E_BAD_ARGUMENT;
        std::unique_ptr<DecodeJob> job;
        if (int32_t rc = DecodeJob::Start(a, *member, *info, job); rc != AMP_OK) return rc;
        return job->Run();
    });
}

// Opens the member and its target but decodes no bytes yet; that is left to AMP_FileDecodeStep.
// The returned handle has to be given to AMP_FileDecodeStop, also after the last step, because
// stepping never removes it.
int32_t AMP_FileDecodeStart(int32_t archive, int32_t* decode, const AMP_FileInfo* member,
                            const AMP_DecodeInfo* info) {
    return WithArchive(archive, [&](ZipArchive& a) -> int32_t {
        if (decode == nullptr || member == nullptr || info == nullptr) return AMP_E_BAD_ARGUMENT;
        *decode = 0;
        std::unique_ptr<DecodeJob> job;
        if (int32_t rc = DecodeJob::Start(a, *member, *info, job); rc != AMP_OK) return rc;
        *decode = g_decodes.Add(std::shared_ptr<DecodeJob>(std::move(job)));
        return AMP_OK;
    });
}

// AMP_OK means both "more to come" and "finished". The step that reads the last byte also checks
// the end, so AMP_OK with `done` equal to `total` means the member is complete.
int32_t AMP_FileDecodeStep(int32_t decode, AMP_DecodeProgress* progress) {
    return Guard([&]() -> int32_t {
        if (!g_initialised) return AMP_E_NOT_INITIALISED;
        std::shared_ptr<DecodeJob> job = g_decodes.Get(decode);
        if (job == nullptr) return AMP_E_BAD_ARGUMENT;
        return job->Step(progress);
    });
}

int32_t AMP_FileDecodeStop(int32_t decode) {
    return Guard([&]() -> int32_t {
        if (!g_initialised) return AMP_E_NOT_INITIALISED;
        // Drops the table's reference. A step still running in another thread holds its own, so
        // the job is destroyed when that returns. A file target that was not finished is never
        // committed.
        return g_decodes.Remove(decode) != nullptr ? AMP_OK : AMP_E_BAD_ARGUMENT;
    });
}

int32_t AMP_GetDefaultAddParams(uint32_t formatId, uint32_t* size, void* buffer) {
    if (size == nullptr) return AMP_E_BAD_ARGUMENT;
    if (formatId != AMP_FORMAT_ZIP) return AMP_E_NOT_SUPPORTED;
    // A null or short buffer serves as a size query: `size` receives the needed bytes with
    // AMP_E_BUFFER_TOO_SMALL. A larger buffer is accepted, and `size` then drops to the bytes
    // written.
    if (buffer == nullptr || *size < sizeof(AMP_AddParams)) {
        *size = sizeof(AMP_AddParams);
        return AMP_E_BUFFER_TOO_SMALL;
    }
    const AMP_AddParams params = DefaultAddParams();
    std::memcpy(buffer, &params, sizeof params);
    *size = sizeof params;
    return AMP_OK;
}

// Null `params` means the same defaults that AMP_GetDefaultAddParams hands out; a record that is
// given must state exactly the current size. `added` is passed on unchecked.
int32_t AMP_AddFiles(int32_t archive, const AMP_AddParams* params, const AMP_AddInfo* info,
                     int32_t* added) {
    return WithArchive(archive, [&](ZipArchive& a) -> int32_t {
        if (info == nullptr) return AMP_E_BAD_ARGUMENT;
        if (params != nullptr && params->size != sizeof(AMP_AddParams)) {
            return AMP_E_WRONG_RECORD_SIZE;
        }
        return a.AddFiles(params != nullptr ? *params : DefaultAddParams(), *info, added);
    });
}

// The handle is looked up before `info` is checked, so an uninitialised plug-in is reported ahead
// of a null record.
int32_t AMP_DeleteFiles(int32_t archive, const AMP_DeleteInfo* info) {
    return WithArchive(archive, [&](ZipArchive& a) -> int32_t {
        return info == nullptr ? AMP_E_BAD_ARGUMENT : a.DeleteFiles(*info);
    });
}

int32_t AMP_RenameFiles(int32_t archive, const AMP_RenameInfo* info) {
    return WithArchive(archive, [&](ZipArchive& a) -> int32_t {
        return info == nullptr ? AMP_E_BAD_ARGUMENT : a.RenameFiles(*info);
    });
}

}  // extern "C"
