/*
 * Gives tests a private data home, program resources loaded once, raw file access and a way to run
 * shell commands. ProfileHome changes XDG_DATA_HOME for the whole process, so homes whose
 * lifetimes overlap must end in reverse order of creation.
 */
#include "ProfileSetFixture.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "CodecPlugIns.h"
#include "Foundation/ResourceBundle.h"

namespace fs = std::filesystem;

namespace profiletest {

void UseProgramResources() {
    static ResourceModule texts;
    static const bool loaded = [] {
        CodecPlugIns();
        std::wstring error;
        if (!LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", texts, error))
            std::fprintf(stderr, "cannot read the program's texts: %ls\n", error.c_str());
        // The table is handed over by pointer, so it is static and outlives this call.
        SetDefaultResourceModule(&texts);
        return true;
    }();
    (void)loaded;
}

ProfileHome::ProfileHome() {
    std::string pattern = (fs::temp_directory_path() / "lumvue-profiles-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_root = pattern;
    if (const char* previous = ::getenv("XDG_DATA_HOME")) {
        m_previous = previous;
        // The flag tells a variable that was set but empty from one that was not set.
        m_hadPrevious = true;
    }
    ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
}

ProfileHome::~ProfileHome() {
    if (m_hadPrevious)
        ::setenv("XDG_DATA_HOME", m_previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::error_code error;
    // Deleting entries needs write access to their folder, so it is given back first; the
    // error_code overloads keep the destructor from throwing.
    fs::permissions(ProfileFolder(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_root, error);
}

fs::path ProfileHome::ProfileFolder() const { return m_root / "Vyk Systems" / "BatchProcess" / "Profile"; }

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

int RunTool(const std::string& command, std::string& output) {
    output.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) return -1;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) output.append(buffer, n);
    // release() keeps the deleter from closing the pipe a second time.
    const int status = ::pclose(pipe.release());
    // An exit code of 3 comes back as 3, death by a signal as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace profiletest
