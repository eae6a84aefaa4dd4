// A fresh folder under the system's temporary folder, removed with its contents.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumvue-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload reports failures without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path p = path_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the caller gets the path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
