// Shared helpers of the engine tests: a scratch folder and a context per test.
#pragma once

#include "XBase/XBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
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

}  // namespace xbtest
