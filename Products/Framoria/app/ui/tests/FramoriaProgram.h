// Framoria started as a person starts it, from a folder of the test's own with its bundle, themes
// and standard plug-in beside it, in hermetic registry, XDG and runtime folders.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramTesting/ProgramHarness.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

class FramoriaProgram : public testing_program::ProgramHarness {
protected:
    FramoriaProgram() : ProgramHarness("", "framoria-test") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        // The program runs from a folder of the test's own: what lies beside it is the test's.
        const fs::path built = fs::path(LUMVUE_FRAMORIA).parent_path();
        bin_ = root_ / "bin";
        fs::create_directories(bin_ / "PlugIns");
        fs::create_directories(bin_ / "Resources/1033");
        fs::copy_file(LUMVUE_FRAMORIA, bin_ / "Framoria");
        fs::copy(built / "Resources/1033/Framoria", bin_ / "Resources/1033/Framoria", fs::copy_options::recursive);
        // The window icons, once the desktop files were made.
        if (std::error_code none; fs::is_directory(built / "Resources/AppIcons", none))
            fs::copy(built / "Resources/AppIcons", bin_ / "Resources/AppIcons", fs::copy_options::recursive);
        fs::copy(FRAMORIA_THEMES, bin_ / "Framoria Themes", fs::copy_options::recursive);
        fs::copy_file(built / "PlugIns/IDE_VykStd.apl", bin_ / "PlugIns/IDE_VykStd.apl");
        fs::create_symlink(built / "lumvue-plugin-host", bin_ / "lumvue-plugin-host");
        program_ = (bin_ / "Framoria").string();
        entry_ = root_ / "config/autostart/framoria.desktop";
    }

    // A first instance, up once it says so.
    pid_t StartFirst(const fs::path& log, std::vector<std::string> args = {}) {
        const pid_t pid = Start(std::move(args), log);
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(log).find("Framoria: started") != std::string::npos; }, 20s))
            << ReadFile(log);
        return pid;
    }
    // A start without a display: a later start and "/kill" only ask the first.
    int RunWithoutDisplay(const std::vector<std::string>& args, const fs::path& log) {
        std::vector<std::string> command{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program_};
        command.insert(command.end(), args.begin(), args.end());
        return Wait(Start(command, log, {}, "/usr/bin/env"));
    }
    void WriteAutostartEntry() {
        fs::create_directories(entry_.parent_path());
        std::ofstream(entry_) << "[Desktop Entry]\nType=Application\nName=Framoria\nExec=" << program_ << "\n";
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    fs::path bin_, entry_;
};

