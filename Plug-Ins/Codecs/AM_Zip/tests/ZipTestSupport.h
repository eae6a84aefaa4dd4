#pragma once

// Loads "AM_Zip.apl" the way the host does and gives the tests small helpers: a scratch folder,
// archives made through the plug-in, and hand-made ZIP bytes for damaged input.

#include "PlugInABI/ArchivePlugIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <cstdio>
#include <map>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zipt {

namespace fs = std::filesystem;

struct Api {
    void* module = nullptr;
    AMP_InitFn Init = nullptr;
    AMP_GetPlugInInfoFn GetPlugInInfo = nullptr;
    AMP_GetErrorFn GetError = nullptr;
    AMP_OpenArchiveFn OpenArchive = nullptr;
    AMP_CreateArchiveFn CreateArchive = nullptr;
    AMP_CloseArchiveFn CloseArchive = nullptr;
    AMP_GetArchiveInfoFn GetArchiveInfo = nullptr;
    AMP_FileDecodeFn FileDecode = nullptr;
    AMP_FileDecodeStartFn FileDecodeStart = nullptr;
    AMP_FileDecodeStepFn FileDecodeStep = nullptr;
    AMP_FileDecodeStopFn FileDecodeStop = nullptr;
    AMP_GetDefaultAddParamsFn GetDefaultAddParams = nullptr;
    AMP_AddFilesFn AddFiles = nullptr;
    AMP_DeleteFilesFn DeleteFiles = nullptr;
    AMP_RenameFilesFn RenameFiles = nullptr;

    // Every entry point must be there; a missing one fails the test that loads.
    static Api Load(const std::string& path, bool init = true) {
        Api api;
        api.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(api.module, nullptr) << dlerror();
        if (api.module == nullptr) return api;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(api.module, name));
            EXPECT_NE(fn, nullptr) << name;
        };
        bind(api.Init, "AMP_Init");
        bind(api.GetPlugInInfo, "AMP_GetPlugInInfo");
        bind(api.GetError, "AMP_GetError");
        bind(api.OpenArchive, "AMP_OpenArchive");
        bind(api.CreateArchive, "AMP_CreateArchive");
        bind(api.CloseArchive, "AMP_CloseArchive");
        bind(api.GetArchiveInfo, "AMP_GetArchiveInfo");
        bind(api.FileDecode, "AMP_FileDecode");
        bind(api.FileDecodeStart, "AMP_FileDecodeStart");
        bind(api.FileDecodeStep, "AMP_FileDecodeStep");
        bind(api.FileDecodeStop, "AMP_FileDecodeStop");
        bind(api.GetDefaultAddParams, "AMP_GetDefaultAddParams");
        bind(api.AddFiles, "AMP_AddFiles");
        bind(api.DeleteFiles, "AMP_DeleteFiles");
        bind(api.RenameFiles, "AMP_RenameFiles");
        if (init && api.Init != nullptr) {
            EXPECT_EQ(api.Init(nullptr), AMP_OK);
        }
        return api;
    }
};

// The plug-in loaded once for the whole test program.
inline const Api& Plugin() {
    static const Api api = Api::Load(LUMVUE_PLUGIN_PATH);
    return api;
}

inline std::vector<uint8_t> Bytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    // Half text-like, half noise: both compressible and incompressible stretches.
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = i % 4096 < 2048 ? static_cast<uint8_t>('a' + (i / 7) % 26)
                                   : static_cast<uint8_t>(random());
    }
    return bytes;
}

inline void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder per test, removed afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("amzip-") + info->test_suite_name() + "-" + info->name() +
                           "-" + std::to_string(::getpid());
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = fs::temp_directory_path() / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// Answers the password callback with a list of answers, one per question, and records the
// request flags it was asked with. An empty answer means "the user cancelled".
struct PasswordScript {
    std::vector<std::string> answers;
    std::vector<uint32_t> flags;

    static int32_t Proc(void* data, uint32_t flags, const char*, uint32_t size, char* buffer) {
        auto* self = static_cast<PasswordScript*>(data);
        self->flags.push_back(flags);
        const size_t i = self->flags.size() - 1;
        if (i >= self->answers.size() || self->answers[i].empty()) return AMP_E_NO_PASSWORD;
        std::snprintf(buffer, size, "%s", self->answers[i].c_str());
        return AMP_OK;
    }
};

// One member of a hand-made archive (stored, no compression).
struct RawMember {
    std::string name;
    std::string data;
    int64_t claimedSize = -1;   // size written in the headers; -1: the real one
    bool zip64Size = false;     // the central directory gives `claimedSize` in a Zip64 field
};

inline uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Whether `password` passes the one-byte check of the traditional cipher for the first member
// of `zip`: the last of the twelve header bytes, decrypted, must be the high byte of the CRC
// (or of the DOS time, when a data descriptor follows the data). One wrong password in 256
// passes it.
inline bool PassesTraditionalCheck(const std::vector<uint8_t>& zip, const std::string& password) {
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(zip[at] | zip[at + 1] << 8); };
    if (zip.size() < 30 || u16(0) != 0x4B50 || (u16(6) & 1) == 0) return false;
    const size_t header = 30 + u16(26) + u16(28);
    if (zip.size() < header + 12) return false;
    const uint32_t crc = u16(14) | u16(16) << 16;
    const uint8_t expected = static_cast<uint8_t>((u16(6) & 8) ? u16(10) >> 8 : crc >> 24);

    auto crcByte = [](uint32_t crc, uint8_t b) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        return crc;
    };
    uint32_t keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
    auto update = [&](uint8_t b) {
        keys[0] = crcByte(keys[0], b);
        keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
        keys[2] = crcByte(keys[2], static_cast<uint8_t>(keys[1] >> 24));
    };
    for (unsigned char c : password) update(c);
    uint8_t plain = 0;
    for (size_t i = 0; i < 12; ++i) {
        const uint32_t t = (keys[2] | 2) & 0xFFFF;  // unsigned: the product exceeds an int
        plain = static_cast<uint8_t>(zip[header + i] ^ ((t * (t ^ 1)) >> 8));
        update(plain);
    }
    return plain == expected;
}

// ZIP bytes written by hand, so that tests can make what no writer would.
inline std::string RawZip(const std::vector<RawMember>& members, bool centralDirectory = true) {
    std::string out;
    auto u16 = [](std::string& s, uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    auto u64 = [&](std::string& s, uint64_t v) {
        u32(s, static_cast<uint32_t>(v));
        u32(s, static_cast<uint32_t>(v >> 32));
    };
    std::string central;
    for (const RawMember& m : members) {
        const uint64_t size = m.claimedSize < 0 ? m.data.size() : static_cast<uint64_t>(m.claimedSize);
        const uint32_t size32 = m.zip64Size ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = Crc32(m.data);
        std::string extra;
        if (m.zip64Size) {
            u16(extra, 1);
            u16(extra, 16);
            u64(extra, size);
            u64(extra, size);
        }
        u32(out, 0x04034B50);
        u16(out, m.zip64Size ? 45 : 20);
        u16(out, 0x0800);  // UTF-8 names
        u16(out, 0);       // stored
        u16(out, 0);
        u16(out, 0x21);    // 1980-01-01
        u32(out, crc);
        u32(out, size32);
        u32(out, size32);
        u16(out, static_cast<uint32_t>(m.name.size()));
        u16(out, static_cast<uint32_t>(extra.size()));
        out += m.name;
        out += extra;
        out += m.data;

        u32(central, 0x02014B50);
        u16(central, 20);
        u16(central, m.zip64Size ? 45 : 20);
        u16(central, 0x0800);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, size32);
        u32(central, size32);
        u16(central, static_cast<uint32_t>(m.name.size()));
        u16(central, static_cast<uint32_t>(extra.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += m.name;
        central += extra;
    }
    if (!centralDirectory) return out;
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    u32(out, 0x06054B50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<uint32_t>(members.size()));
    u16(out, static_cast<uint32_t>(members.size()));
    u32(out, static_cast<uint32_t>(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

inline void WriteText(const fs::path& path, const std::string& text) {
    WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Helpers over one archive handle of the plug-in.
struct Handle {
    int32_t id = 0;
    ~Handle() {
        if (id != 0) Plugin().CloseArchive(id, nullptr);
    }
    int32_t Close() {
        AMP_CloseInfo info{};
        int32_t rc = Plugin().CloseArchive(id, &info);
        id = 0;
        return rc;
    }
};

inline int32_t Open(const fs::path& path, Handle& handle, PasswordScript* script = nullptr) {
    const std::string p = path.string();
    AMP_OpenInfo info{script != nullptr ? AMP_OPEN_PASSWORD_CALLBACK : 0u, p.c_str(),
                      script != nullptr ? &PasswordScript::Proc : nullptr, script};
    return Plugin().OpenArchive(&info, &handle.id);
}

inline int32_t Create(const fs::path& path, Handle& handle) {
    const std::string p = path.string();
    AMP_CreateInfo info{0, p.c_str(), AMP_FORMAT_ZIP, nullptr, nullptr};
    return Plugin().CreateArchive(&info, &handle.id);
}

inline AMP_AddParams DefaultParams() {
    AMP_AddParams params{};
    uint32_t size = sizeof params;
    EXPECT_EQ(Plugin().GetDefaultAddParams(AMP_FORMAT_ZIP, &size, &params), AMP_OK);
    return params;
}

// Adds source files under member names in one call.
inline int32_t Add(const Handle& handle, const std::vector<std::pair<fs::path, std::string>>& files,
                   const AMP_AddParams& params, AMP_ProgressProc progress = nullptr,
                   void* progressData = nullptr) {
    std::vector<std::string> sources;
    std::vector<const char*> sourcePtrs;
    std::vector<const char*> namePtrs;
    for (const auto& f : files) sources.push_back(f.first.string());
    for (size_t i = 0; i < files.size(); ++i) {
        sourcePtrs.push_back(sources[i].c_str());
        namePtrs.push_back(files[i].second.c_str());
    }
    sourcePtrs.push_back(nullptr);
    namePtrs.push_back(nullptr);
    AMP_AddInfo info{0, sourcePtrs.data(), namePtrs.data(), progress, progressData};
    int32_t added = -1;
    int32_t rc = Plugin().AddFiles(handle.id, &params, &info, &added);
    if (rc == AMP_OK) {
        EXPECT_EQ(added, static_cast<int32_t>(files.size()));
    }
    return rc;
}

// The member records, copied as the host copies them.
inline std::vector<AMP_FileInfo> List(const Handle& handle) {
    AMP_ArchiveInfo info{};
    EXPECT_EQ(Plugin().GetArchiveInfo(handle.id, &info), AMP_OK);
    return std::vector<AMP_FileInfo>(info.members, info.members + info.count);
}

inline const AMP_FileInfo* Find(const std::vector<AMP_FileInfo>& members, const std::string& name) {
    for (const auto& m : members) {
        if (name == m.name) return &m;
    }
    return nullptr;
}

inline int32_t DecodeToMemory(const Handle& handle, const AMP_FileInfo& member,
                              std::vector<uint8_t>& bytes) {
    bytes.assign(member.size, 0);
    AMP_DecodeInfo info{0, nullptr, bytes.data(), nullptr, nullptr};
    return Plugin().FileDecode(handle.id, &member, &info);
}

inline int32_t DecodeToFile(const Handle& handle, const AMP_FileInfo& member, const fs::path& path) {
    const std::string p = path.string();
    AMP_DecodeInfo info{0, p.c_str(), nullptr, nullptr, nullptr};
    return Plugin().FileDecode(handle.id, &member, &info);
}

// Temporary files left behind in a folder: ours start with ".", libzip's end in ".zip.XXXXXX".
inline std::vector<std::string> TemporaryFiles(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' || name.find(".zip.") != std::string::npos) found.push_back(name);
    }
    return found;
}

}  // namespace zipt
