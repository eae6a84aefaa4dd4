// Shared helpers of the engine tests: a scratch folder and a context per test.
#pragma once

#include "XBase/XBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace xbtest {

class ScratchDir {
public:
    ScratchDir() {
        auto base = std::filesystem::temp_directory_path() / "xbase-tests";
        std::filesystem::create_directories(base);
        std::string tmpl = (base / "t-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct HookLog {
    static inline int calls = 0;
    static inline int lastError = 0;
    static inline std::string lastText;
    static void Hook(CODE4*, int err, long, const char* d1, const char*, const char*) {
        ++calls;
        lastError = err;
        lastText = d1 ? d1 : "";
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        c = code4init();
        ASSERT_NE(c, nullptr);
        code4errorHookSet(c, &HookLog::Hook);
        code4errDefaultUnique(c, r4unique);
        HookLog::calls = 0;
    }
    void TearDown() override { code4initUndo(c); }

    std::string F(const std::string& name) const { return dir.File(name); }

    ScratchDir dir;
    CODE4* c = nullptr;
};

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The index as a writer killed after its journal (its commit) and before anything went in
// place leaves it: the pages of `before` with those that differ in `after` in a journal past
// the end, named in the directory header, and with them the records (file position and
// bytes) the journal carries.
inline std::string PendingJournalIndex(const std::string& before, const std::string& after,
                                       const std::vector<std::pair<uint64_t, std::string>>& records = {}) {
    auto put32 = [](std::string& s, size_t pos, uint32_t v) { std::memcpy(s.data() + pos, &v, 4); };
    std::vector<uint32_t> changed;
    for (size_t at = 0; at + 512 <= after.size(); at += 512)
        if (at + 512 > before.size() || before.compare(at, 512, after, at, 512) != 0) changed.push_back(uint32_t(at));
    std::string index = before;
    const size_t at = (std::max(before.size(), after.size()) + 511) / 512 * 512;
    index.resize(at, '\0');
    std::string journal = "JRN1" + std::string(8, '\0');
    put32(journal, 4, uint32_t(changed.size()));
    put32(journal, 8, uint32_t(records.size()));
    for (uint32_t off : changed) journal.append(4, '\0'), put32(journal, journal.size() - 4, off);
    for (const auto& [pos, bytes] : records) {
        journal.append(12, '\0');
        put32(journal, journal.size() - 12, uint32_t(pos));
        put32(journal, journal.size() - 8, uint32_t(pos >> 32));
        put32(journal, journal.size() - 4, uint32_t(bytes.size()));
    }
    journal.resize((journal.size() + 511) / 512 * 512, '\0');
    for (uint32_t off : changed) journal += after.substr(off, 512);
    for (const auto& r : records) journal += r.second;
    index += journal;
    put32(index, 16, uint32_t(at));
    return index;
}

inline std::string Trim(const char* s) {
    std::string t = s ? s : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Runs a shell command; its standard output, and its status in `status`.
inline std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

inline bool Available(const std::string& probe) {
    int status = 0;
    RunCommand(probe + " >/dev/null 2>&1", status);
    return status == 0;
}

// The steps an engine call passes (the hook of src/Steps.h): recorded in a run that is not
// killed, then in a child killed (SIGKILL, as a crash leaves the files) at the step numbered
// `killAt`.
struct Steps {
    static inline std::vector<std::string>* recorded = nullptr;
    static inline size_t killAt = 0, passed = 0;
    static void Record(const char* step) { recorded->push_back(step); }
    static void KillAt(const char*) {
        if (passed++ == killAt) ::kill(::getpid(), SIGKILL);
    }
};

}  // namespace xbtest
