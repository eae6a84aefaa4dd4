// The photo frame's application object: the program's whole run lies inside InitInstance (the
// switches, the bundle, the single instance, the plug-ins, themes and settings, and the hidden
// owner window's loop); ExitInstance frees what it made.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FramoriaApp/HandOverInbox.h"
#include "FramoriaApp/ScreenGeometry.h"
#include "FramoriaApp/Settings.h"
#include "FramoriaApp/ThemeList.h"
#include "Instance/Instance.h"
#include "Win/WinTypes.h"

class CPlugInManager;
class ResourceModule;
class wxWindow;

// The hidden owner window, which runs the program. Its library lies above this one and registers
// how it is made (SetHiddenOwnerFactory) before the run begins.
class IHiddenOwner {
public:
    virtual ~IHiddenOwner() = default;
    // Makes the window, the tray icon and the frames; false when the window could not be made.
    virtual bool Start() = 0;
    // A hand-over of the channel, on the user-interface thread; its sender is answered after.
    virtual void HandOver(const instance::Message& message) = 0;
    // The program's loop, until the program ends; its code.
    virtual int Run() = 0;
};

class CVitrelleApp {
public:
    // `arguments`: the start's arguments; `program`: the running program's file; `argc`/`argv`
    // start the toolkit.
    CVitrelleApp(std::vector<std::wstring> arguments, std::filesystem::path program, int argc, char** argv);
    ~CVitrelleApp();
    CVitrelleApp(const CVitrelleApp&) = delete;
    CVitrelleApp& operator=(const CVitrelleApp&) = delete;

    // The whole run; always FALSE. ExitCode() tells how it ended.
    BOOL InitInstance();
    int ExitInstance();
    int ExitCode() const { return exitCode_; }

    BOOL SetRunAtLogon(int on);
    std::filesystem::path GetViewerPath() const;
    const std::filesystem::path& GetProgram() const { return program_; }
    // The common about box over `parent`, modal; it names the main program's version when that
    // program lies beside the fast viewer.
    void ShowAbout(wxWindow* parent);

    // The displays as the toolkit reports them, in its order (the task bar not yet cut out).
    void EnumMonitors();
    void FreeMonitors() { monitors_.FreeMonitors(); }
    BOOL GetTaskBarPos(RECT* rect, int* edge) const { return monitors_.GetTaskBarPos(rect, edge); }
    void ExcludeTaskBar() { monitors_.ExcludeTaskBar(); }
    const std::vector<RECT>& GetMonitors() const { return monitors_.GetMonitors(); }
    void ReadScreenSize() { screenBaseWidth_ = framoria::kScreenBaseWidth; }
    void GetFrameSize(int index, int* width, int* height) const {
        framoria::GetFrameSize(screenBaseWidth_, index, width, height);
    }

    BOOL InitPlugIns();
    BOOL LoadThemes();
    void LoadSettings() { settings_ = framoria::LoadSettings(themes_); }

    // The language bundle of the program's texts, menus and pictures (start-up's step 3).
    BOOL LoadLanguage();
    const framoria::FrameSettings& GetSettings() const { return settings_; }
    // The program-wide values, as the options dialog stores them.
    void SetSettings(const framoria::FrameSettings& settings) { settings_ = settings; }
    framoria::CThemeList& GetThemes() { return themes_; }
    const std::filesystem::path& GetThemeFolder() const { return themeFolder_; }
    const ResourceModule* GetLanguage() const { return language_.get(); }
    // Set by "/nodefaultfolder": the first frame waits for the folder the browser hands over.
    int GetNoDefaultFolder() const { return noDefaultFolder_; }
    void ClearNoDefaultFolder() { noDefaultFolder_ = 0; }

private:
    void RunHiddenOwner();

    std::vector<std::wstring> arguments_;
    std::filesystem::path program_;
    int argc_;
    char** argv_;
    int exitCode_ = 0;
    std::unique_ptr<instance::InstanceLock> lock_;
    instance::HandOverServer server_;
    framoria::CHandOverInbox inbox_;
    std::unique_ptr<ResourceModule> language_;
    std::unique_ptr<CPlugInManager> plugIns_;
    bool plugInsStarted_ = false;
    bool toolkitStarted_ = false;
    bool imagesStarted_ = false;
    framoria::CMonitorList monitors_;
    framoria::CThemeList themes_;
    std::filesystem::path themeFolder_;
    int noDefaultFolder_ = 0;
    framoria::FrameSettings settings_;
    int screenBaseWidth_ = framoria::kScreenBaseWidth;
};

using HiddenOwnerFactory = std::function<std::unique_ptr<IHiddenOwner>()>;
void SetHiddenOwnerFactory(HiddenOwnerFactory factory);

// A line for whoever started the program ("Framoria: <line>" on the error output); the user sees
// only the windows.
void FramoriaLog(const std::wstring& line);

// The one application object, for every window of the program (null outside a run).
CVitrelleApp* GetVitrelleApp();

// The program entry after the arguments are read: a run of CVitrelleApp. The exit code.
int RunFramoria(const std::vector<std::wstring>& arguments, const std::filesystem::path& program, int argc, char** argv);
