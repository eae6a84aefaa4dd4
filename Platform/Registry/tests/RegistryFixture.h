// Each test gets a fresh hive folder and a read-only machine hive.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

// Gives each test its own temporary hive folder by pointing LUMVUE_REGISTRY_DIR at it, and removes
// it afterwards. The store's state is process-wide, so set-up and tear-down both close the hives
// and make the machine hive read-only again. Keys made through Create are collected in open_ and
// closed before the folder goes; a test that closes them itself clears the list.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char tmpl[] = "/tmp/lumvue-reg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // A hive still open would go on using the previous folder; the next use opens one in the
        // new folder.
        registry::CloseHives();
        registry::SetMachineHiveWritable(false);
    }
    void TearDown() override {
        for (HKEY k : open_) RegCloseKey(k);
        registry::CloseHives();
        registry::SetMachineHiveWritable(false);
        // A test's sink may refer to its local variables, which are gone by now.
        registry::SetLogSink({});
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }

    // Creates (or opens) root\path for full access; closed at the end of the test.
    HKEY Create(HKEY root, const wchar_t* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        open_.push_back(key);
        return key;
    }

    static LONG SetString(HKEY key, const wchar_t* name, const std::wstring& text) {
        auto bytes = win::WideToUtf16LE(text, true);
        return RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    }
    static LONG SetDword(HKEY key, const wchar_t* name, DWORD v) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }
    static DWORD GetDword(HKEY key, const wchar_t* name, DWORD fallback) {
        DWORD v = 0, size = 4, type = 0;
        return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS
                   ? v
                   : fallback;
    }

    // Runs `body` in a child process; returns its exit status (0 = success).
    template <typename F>
    static int InChild(F body) {
        // Empties the hive slots before the fork, so that the child opens its own connection.
        registry::CloseHives();
        pid_t pid = fork();
        // _exit skips destructors and the test's tear-down, which would delete the parent's
        // folder.
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    std::filesystem::path dir_;
    std::vector<HKEY> open_;
};
