/*
 * Decodes one archive member, chunk by chunk, into the host's memory or into a file that appears
 * only on success. Start checks the request, finds and opens the member and prepares the target;
 * Step and Run then share StepLocked, which reads, writes, reports progress and calls Finish once
 * the last byte is in. The first failure goes through Fail and sticks, so later calls return the
 * same code without reading. Two locks are used: the job's own guards its state, and the reader's
 * guards the libzip calls made here; the job's is taken first.
 */
#include "DecodeJob.h"

#include "ZipErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <zip.h>

namespace amzip {
namespace {

constexpr uint64_t kChunk = 256 * 1024;

// The member's own bytes: the password field ends within the record or counts as empty.
const char* RecordPassword(const AMP_FileInfo& record) {
    const void* end = std::memchr(record.password, 0, sizeof record.password);
    return end != nullptr ? record.password : "";
}

}  // namespace

// Sets `job` only on success. Path and buffer exclude each other, and an empty path is refused. A
// memory target is written without a length check, so the buffer must hold the whole member and
// stay valid until the last step.
int32_t DecodeJob::Start(ZipArchive& archive, const AMP_FileInfo& record,
                         const AMP_DecodeInfo& info, std::unique_ptr<DecodeJob>& job) {
    if (info.path != nullptr && (info.buffer != nullptr || info.path[0] == 0)) {
        return AMP_E_BAD_ARGUMENT;
    }
    std::unique_ptr<DecodeJob> result(new DecodeJob);
    if (int32_t rc = archive.FindMember(record, result->member_); rc != AMP_OK) return rc;
    const MemberRef& m = result->member_;
    // Memory needs a buffer unless there is nothing to put in it.
    if (info.path == nullptr && info.buffer == nullptr && m.size != 0) return AMP_E_BAD_ARGUMENT;
    if (m.size > UINT32_MAX) return AMP_E_UNSUPPORTED_VARIANT;  // records hold 32-bit sizes
    result->progressProc_ = info.progressProc;
    result->progressData_ = info.progressData;

    if (m.folder) {
        // A folder member has no bytes; to a path it becomes a folder.
        if (info.path != nullptr && ::mkdir(info.path, 0755) != 0) {
            struct stat st {};
            if (errno != EEXIST || ::stat(info.path, &st) != 0 || !S_ISDIR(st.st_mode)) {
                return errno == ENOENT ? AMP_E_MISSING_FILE : AMP_E_IO;
            }
        }
        result->finished_ = true;
        job = std::move(result);
        return AMP_OK;
    }

    // The member is opened before the target, so a member that cannot be opened leaves no file
    // behind.
    if (int32_t rc = archive.OpenMember(m, RecordPassword(record), AMP_PASSWORD_MEMBER, 3,
                                        result->file_);
        rc != AMP_OK) {
        return rc;
    }
    if (info.path != nullptr) {
        result->toFile_ = true;
        std::error_code ec;
        if (!result->target_.Open(info.path, ec)) return FromSystemError(ec.value());
        // Never smaller than a later read, which asks for at most kChunk and at most what remains
        // of the member.
        result->chunk_.resize(static_cast<size_t>(std::min<uint64_t>(kChunk, m.size)));
    } else {
        result->buffer_ = static_cast<uint8_t*>(info.buffer);
    }
    job = std::move(result);
    return AMP_OK;
}

// `file_` is null for folders and when Start failed before opening the member.
DecodeJob::~DecodeJob() {
    if (file_ != nullptr) {
        std::lock_guard lock(member_.reader->mutex);
        zip_fclose(file_);
    }
}

// Some callers hold the reader's lock and others do not, so this takes no lock itself.
int32_t DecodeJob::Fail(int32_t code) {
    // Garbage after the check bytes of the traditional cipher means a wrong password.
    if (code == AMP_E_CORRUPT && member_.encrypted) code = AMP_E_WRONG_PASSWORD;
    error_ = code;
    target_.Discard();
    return code;
}

int32_t DecodeJob::Finish() {
    // One more read must find the end: it also makes libzip check the CRC.
    uint8_t extra = 0;
    zip_int64_t n;
    {
        std::lock_guard lock(member_.reader->mutex);
        n = zip_fread(file_, &extra, 1);
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(file_);
            return Fail(FromZipError(zip_error_code_zip(error), zip_error_code_system(error)));
        }
    }
    if (n > 0) return Fail(AMP_E_CORRUPT);  // more bytes than the directory says
    if (toFile_) {
        std::error_code ec;
        // Reached only after the end and the checksum were confirmed, so a damaged member never
        // replaces an existing file.
        if (!target_.Commit(ec)) return Fail(AMP_E_IO);
    }
    finished_ = true;
    return AMP_OK;
}

int32_t DecodeJob::Step(AMP_DecodeProgress* progress) {
    std::lock_guard lock(mutex_);
    return StepLocked(progress);
}

int32_t DecodeJob::StepLocked(AMP_DecodeProgress* progress) {
    if (error_ == AMP_OK && !finished_) {
        // A member of 600 KiB is asked for as 256, 256 and 88 KiB. A read may return less, so
        // `done_` moves by what came. For an empty member nothing is read and Finish runs at once.
        const uint64_t want = std::min<uint64_t>(kChunk, member_.size - done_);
        if (want > 0) {
            uint8_t* into = toFile_ ? chunk_.data() : buffer_ + done_;
            zip_int64_t n;
            {
                std::lock_guard lock(member_.reader->mutex);
                n = zip_fread(file_, into, want);
                if (n < 0) {
                    zip_error_t* error = zip_file_get_error(file_);
                    Fail(FromZipError(zip_error_code_zip(error), zip_error_code_system(error)));
                }
            }
            if (error_ == AMP_OK && n == 0) Fail(AMP_E_CORRUPT);  // fewer bytes than claimed
            if (error_ == AMP_OK && toFile_) {
                if (!WriteAllBytes(target_.Descriptor(), into, static_cast<size_t>(n))) {
                    Fail(errno == ENOMEM ? AMP_E_OUT_OF_MEMORY : AMP_E_IO);
                }
            }
            if (error_ == AMP_OK) {
                done_ += static_cast<uint64_t>(n);
                // A return of 0 cancels, even at the last chunk, since Finish has not run yet. The
                // job's lock is held during the call, so the callback must not step this job.
                if (progressProc_ != nullptr &&
                    progressProc_(progressData_, static_cast<int64_t>(done_),
                                  static_cast<int64_t>(member_.size)) == 0) {
                    Fail(AMP_E_CANCELLED);
                }
            }
        }
        if (error_ == AMP_OK && done_ == member_.size) Finish();
    }
    if (progress != nullptr) {
        // The casts lose nothing, because Start refuses sizes above UINT32_MAX.
        progress->total = static_cast<uint32_t>(member_.size);
        progress->done = static_cast<uint32_t>(done_);
    }
    return error_;
}

// Holds the lock to the end, so a Step from another thread waits. Each round adds bytes, finishes
// or fails, so the loop ends.
int32_t DecodeJob::Run() {
    std::lock_guard lock(mutex_);
    while (error_ == AMP_OK && !finished_) StepLocked(nullptr);
    return error_;
}

}  // namespace amzip
