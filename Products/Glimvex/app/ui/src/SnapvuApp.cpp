#include "GlimvexAppUI/SnapvuApp.h"

#include <omp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>
#include <wx/dc.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "Foundation/FileVersion.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/UiThread.h"
#include "GlimvexApp/FileKinds.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexViewerUI/PView.h"
#include "GlimvexFramework/MenuBar.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "Controls/menus/BCMenu.h"
#include "GtkTheme/ProgramClass.h"
#include "GtkTheme/ProgramIcons.h"
#include "GtkTheme/ThemeVariant.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

void Log(const std::wstring& line) { std::fprintf(stderr, "Glimvex: %s\n", win::WideToUtf8(line).c_str()); }

std::wstring VersionText(CFileVersionInfo& info, int (CFileVersionInfo::*get)(wchar_t*, int)) {
    wchar_t buffer[512] = {};
    (info.*get)(buffer, 512);
    return buffer;
}

}  // namespace

CLumvueSnapvuApp::CLumvueSnapvuApp(HINSTANCE instance, std::vector<std::wstring> arguments, std::filesystem::path program)
    : CApp(instance), arguments_(std::move(arguments)), program_(std::move(program)) {}

CLumvueSnapvuApp::~CLumvueSnapvuApp() { ExitInstance(); }

int CLumvueSnapvuApp::InitInstance() {
    // The viewer's loops may use fewer threads when the machine is busy (the main program's do not).
    omp_set_dynamic(1);

    CFileVersionInfo info(static_cast<void*>(nullptr));
    companyName_ = VersionText(info, &CFileVersionInfo::GetCompanyName);
    productName_ = VersionText(info, &CFileVersionInfo::GetProductName);
    info.GetProductVersion(&version_[0], &version_[1], &version_[2], &version_[3]);
    internalName_ = VersionText(info, &CFileVersionInfo::GetInternalName);

    viewerKey_ = glimvex::kViewerKey;

    std::wstring error;
    auto bundle = glimvex::LoadViewerBundle(program_, Log, error);
    if (!bundle.module) {
        // No message: without its texts the viewer has nothing to say it with.
        Log(L"the viewer's texts are missing (" + error + L")");
        return 1;
    }
    language_ = std::move(bundle.module);
    SetLanguageModule(language_.get());
    // The frame's menus come from the bundle and drop down in the dark look.
    BCMenu::SetResourceModule(language_.get());
    CMenuBar::SetLevelPainter(PaintThemedLevel);

    texts_ = glimvex::LoadViewerTexts(language_.get());
    if (!texts_.product.empty()) productName_ = texts_.product;

    plugIns_ = std::make_unique<CPlugInManager>();
    if (glimvex::LoadStandardPlugIns(*plugIns_, language_.get(), texts_) == -1) {
        Log(L"the standard decoder plug-in IDE_VykStd.apl is missing");
        plugIns_->Shutdown();
        plugIns_.reset();
        SetLanguageModule(nullptr);
        language_.reset();
        return 3;
    }

    // Pictures opened anywhere in the viewer are decoded by its plug-ins.
    SetImagePlugInManager(plugIns_.get());
    glimvex::CFileSysEntry::SetTextModule(language_.get());

    // Read, then written back at once, so that every value exists after the first start.
    glimvex::ViewerSettings& settings = glimvex::ViewerSettings::Instance();
    settings.Load(viewerKey_.c_str());
    settings.LoadConvertOptions(viewerKey_.c_str());
    settings.Save(viewerKey_.c_str());
    settings.SaveConvertOptions(viewerKey_.c_str());
    // The benchmarks' cold stepping: nothing is decoded before its key (never stored).
    if (const char* off = std::getenv("GLIMVEX_NO_READ_AHEAD"); off && std::string(off) == "1") settings.ReadAhead = false;

    InitDIBManager();
    imagesStarted_ = true;
    ThreadLib::Init(31);
    threadsStarted_ = true;

    // Another start's file reaches the frame on the user-interface thread; the server thread
    // only queues it.
    server_.Start(glimvex::kViewerInstance, [this](const instance::Message& message) {
        if (message.message == glimvex::kHandOverMessage) {
            Log(L"hand-over " + std::to_wstring(message.wParam) + L" " + win::Utf8ToWide(message.payload));
            Post(nullptr, CMainFrameWnd::kHandOverMessage, message.wParam, 0, win::Utf8ToWide(message.payload), true);
        }
        return instance::kReplyTaken;
    });
    return 0;
}

bool CLumvueSnapvuApp::CreateFrame() {
    frame_ = std::make_unique<CMainFrameWnd>(glimvex::ViewerSettings::Instance(), viewerKey_);
    frame_->makeView = [](CMainFrameWnd& frame, const std::wstring& path, int) {
        return std::make_unique<PView>(frame, path, 0);
    };
    SetMainFrame(frame_.get());
    if (!frame_->Create()) {
        wxMessageBox("Failed to create Frame window", "ERROR", wxOK | wxICON_ERROR);
        SetMainFrame(nullptr);
        frame_.reset();
        PostQuitMessage(0);
        return false;
    }
    if (!arguments_.empty()) frame_->OpenPath(arguments_.front());
    // The association check runs once, a moment after the start.
    frame_->SetTimer(CMainFrameWnd::kAssociationTimer, 1500);
    return true;
}

void CLumvueSnapvuApp::ExitInstance() {
    server_.Stop();
    // A question of the file-type check still open is answered "cancel": its thread can end.
    SetUiThreadShuttingDown(true);
    SetMainFrame(nullptr);
    frame_.reset();
    if (threadsStarted_) ThreadLib::Shutdown();
    threadsStarted_ = false;
    SetImagePlugInManager(nullptr);
    glimvex::CFileSysEntry::SetTextModule(nullptr);
    if (plugIns_) plugIns_->Shutdown();
    plugIns_.reset();
    CMenuBar::SetLevelPainter(nullptr);
    BCMenu::SetResourceModule(nullptr);
    SetLanguageModule(nullptr);
    language_.reset();
    if (imagesStarted_) ShutdownDIBManager();
    imagesStarted_ = false;
}

CLumvueSnapvuApp* GetSnapvuApp() { return dynamic_cast<CLumvueSnapvuApp*>(GetApp()); }

CMainFrameWnd* GetSnapvuFrame() {
    CLumvueSnapvuApp* app = GetSnapvuApp();
    return app ? app->GetFrame() : nullptr;
}

int RunGlimvex(const std::vector<std::wstring>& arguments, const std::filesystem::path& program, int argc, char** argv) {
    // The start already reads settings (whether the viewer is on); without a folder for them it ends.
    if (std::string why; !registry::CanStartStore(why)) {
        Log(win::Utf8ToWide(why));
        wxSafeShowMessage("Glimvex", wxString::FromUTF8(why));
        return 1;
    }
    const bool mainRunning = !glimvex::MainProgramLink().IsMainProgramAbsent();
    if (glimvex::DecideStart(arguments, glimvex::IsSnapvuEnabled(), mainRunning) == glimvex::StartRoute::MainProgram)
        return glimvex::HandOverToMainProgram(arguments);

    // The lock before the channel: a first viewer that went away meanwhile is replaced.
    instance::InstanceLock lock(glimvex::kViewerInstance);
    const DWORD tick = GetTickCount();
    switch (glimvex::ClaimViewer(lock, arguments.front(), tick)) {
    case glimvex::ViewerRole::HandedOver:
        Log(L"handed over " + std::to_wstring(tick) + L" " + arguments.front());
        return 0;
    case glimvex::ViewerRole::Dropped:
        Log(L"the running viewer did not take the file; it is dropped");
        return 0;
    case glimvex::ViewerRole::First: break;
    }

    auto* app = new CLumvueSnapvuApp(nullptr, arguments, program);
    wxApp::SetInstance(app);
    // The window class the desktop entry's StartupWMClass names, whatever the file is called.
    app->SetAppName(wxT("Glimvex"));
    app->SetClassName(wxT("Glimvex"));
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Glimvex: no display\n");
        return LUMVUE_NO_DISPLAY_EXIT_CODE;
    }
    KeepProgramClass("Glimvex");
    // The frame is drawn in the dark look whatever the desktop's theme: the toolkit's own windows
    // (the file chooser, the options, the questions) take the theme's dark form to agree with it.
    SetThemeVariant(ThemeVariant::kDark);
    SetProgramIcons(ProgramIconFiles(program.parent_path() / "Resources" / "AppIcons", "glimvex"));
    int result = app->InitInstance();
    if (result == 0 && !glimvex::IsViewableFile(arguments.front().c_str())) {
        // RAW files, PDFs and what no decoder here shows belong to the main program.
        app->ExitInstance();
        wxEntryCleanup();
        registry::CloseHives();
        lock.Release();
        return glimvex::HandOverToMainProgram(arguments);
    }
    if (result == 0) {
        app->CreateFrame();
        app->MessageLoop();
        result = 1;
    }
    app->ExitInstance();
    wxEntryCleanup();  // deletes the application object
    registry::CloseHives();
    return result;
}
