// What the strip's window tests share: the codec plug-ins, waiting for a state through the event
// loop, and running the tools that make their files.
#pragma once

#include <stdio.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "WindowTesting.h"

namespace strip_testing {

// Turns the event loop until `done` holds (or long enough that it never will); whether it holds.
inline bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 4000 && !done(); ++round) Settle(1);
    return done();
}

// The command's output, its errors included.
inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// The image library and the build's codec plug-ins, once for the test program.
inline void LoadPlugInsOnce(const std::string& journal) {
    static CPlugInManager plugIns;
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    InitDIBManager();
    LoadCodecPlugIns(plugIns, (std::filesystem::temp_directory_path() / journal).string());
}

}  // namespace strip_testing
