// What the strip's window tests share: the codec plug-ins, waiting for a state through the event
// loop, and running the tools that make their files.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "CompareStrip/ItemMarks.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "Win/WidePath.h"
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

// A new folder of the test's own under the temporary folder, open to every user; empty when
// none could be made.
inline std::filesystem::path ScratchFolder(const std::string& prefix) {
    std::string folder = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(folder.data())) return {};
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    return folder;
}

// A 40 x 30 picture of one colour, its format by its extension; ImageMagick's complaint, empty
// when it was made.
inline std::string MakePicture(const std::filesystem::path& path, const std::string& colour) {
    return Shell("convert -size 40x30 xc:'" + colour + "' -quality 95 '" + path.string() + "'");
}

// A working copy as the program makes them: a picture in the working-copy folder, registered.
inline std::filesystem::path MakeWorkingCopy(const std::string& name, const std::string& colour) {
    const std::filesystem::path copy = win::PathOfWide(WorkingCopySet::Get().Folder()) / name;
    if (!MakePicture(copy, colour).empty() || !WorkingCopySet::Get().Register(win::WideOfPath(copy))) return {};
    return copy;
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
