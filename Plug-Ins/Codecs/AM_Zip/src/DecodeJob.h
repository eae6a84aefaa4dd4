#pragma once

#include "PlugInABI/ArchivePlugIn.h"
#include "ZipArchive.h"

#include "Win/AtomicFile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace amzip {

// Decoding of one member into memory or into a file, in steps. A file target is written under
// a temporary name and replaced only when the member was read whole and its checksum held.
class DecodeJob {
public:
    static int32_t Start(ZipArchive& archive, const AMP_FileInfo& record,
                         const AMP_DecodeInfo& info, std::unique_ptr<DecodeJob>& job);
    ~DecodeJob();

    // Both take the job's lock: a host may step one decode from several threads.
    int32_t Step(AMP_DecodeProgress* progress);  // decodes one chunk
    int32_t Run();                               // decodes the rest

private:
    DecodeJob() = default;
    int32_t StepLocked(AMP_DecodeProgress* progress);
    int32_t Fail(int32_t code);
    int32_t Finish();

    std::mutex mutex_;
    MemberRef member_;
    zip_file* file_ = nullptr;
    uint64_t done_ = 0;
    uint8_t* buffer_ = nullptr;  // memory target
    AtomicFile target_;          // file target
    bool toFile_ = false;
    std::vector<uint8_t> chunk_;
    AMP_ProgressProc progressProc_ = nullptr;
    void* progressData_ = nullptr;
    bool finished_ = false;
    int32_t error_ = AMP_OK;
};

}  // namespace amzip
