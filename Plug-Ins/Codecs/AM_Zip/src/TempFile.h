#pragma once

#include <cstdint>
#include <string>

namespace amzip {

// A new file beside `target`, renamed over it by Commit and removed if never committed, so
// that the target is replaced only by a complete file. A symbolic link at the target is
// replaced, never followed.
class TempFile {
public:
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // 0, AMP_E_MISSING_FILE when the target's folder does not exist, AMP_E_IO otherwise.
    int32_t Create(const std::string& target);
    int32_t Write(const void* data, size_t size);
    int32_t Commit();  // flushes, closes and renames
    void Discard();

private:
    int fd_ = -1;
    std::string path_;
    std::string target_;
};

}  // namespace amzip
