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
#include "GlimvexApp/FileKinds.h"
#include "GlimvexApp/FileSysEntry.h"
#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexFramework/WinClass.h"
#include "GtkTheme/ProgramClass.h"
#include "GtkTheme/ProgramIcons.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr int kFrameIcon = 128;

void Log(const std::wstring& line) { std::fprintf(stderr, "Glimvex: %s\n", win::WideToUtf8(line).c_str()); }

std::wstring VersionText(CFileVersionInfo& info, int (CFileVersionInfo::*get)(wchar_t*, int)) {
    wchar_t buffer[512] = {};
    (info.*get)(buffer, 512);
    return buffer;
}

}  // namespace

HWND CSnapvuFrame::CreateFrame(const std::wstring& caption) {
    CWinClass frameClass(kClassName);
    frameClass.SetWndClass(48, CS_DBLCLKS, nullptr, 0, 0, GetApp()->GetInstanceHandle(), nullptr, wxCURSOR_ARROW,
                           nullptr, nullptr, kClassName, nullptr);
    if (!frameClass.Register()) return nullptr;
    if (!CreateEx(0, kClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600,
                  nullptr, 0, nullptr))
        return nullptr;
    SetIconSmall(kFrameIcon);
    SetIconLarge(kFrameIcon);
    GetHwnd()->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    ShowWindow(SW_SHOWNORMAL);
    // A frame without child windows gets no keys from the toolkit unless its client area can take
    // the focus (Alt+O opens the options).
    if (GtkWidget* client = GetHwnd()->m_wxwindow) {
        gtk_widget_set_can_focus(client, TRUE);
        gtk_widget_grab_focus(client);
    }
    return GetHwnd();
}

LRESULT CSnapvuFrame::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SNAPVU_HANDOVER: {
        // The viewer's own frame opens the file; this one tells the log and comes forward.
        const auto* path = reinterpret_cast<const std::wstring*>(lParam);
        Log(L"hand-over " + std::to_wstring(wParam) + L" " + (path ? *path : std::wstring()));
        if (path) OpenPath(*path);
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(GetHwnd())) {
            top->Raise();
            top->RequestUserAttention();
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+O, as the viewer window has it.
        if (wParam == 'O') {
            ShowOptions();
            return 0;
        }
        return CWin::WndProc(message, wParam, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == kOptionsCommand) {
            ShowOptions();
            return 0;
        }
        return CWin::WndProc(message, wParam, lParam);
    case glimvex::kOptionsChangedMessage:
        // The viewer window applies them once it exists; this frame only tells the log.
        Log(L"options applied");
        return 0;
    case WM_DESTROY:
        if (CLumvueSnapvuApp* app = GetSnapvuApp())
            glimvex::ViewerSettings::Instance().Save(app->GetViewerKey().c_str());
        PostQuitMessage(0);
        return 0;
    default: return CWin::WndProc(message, wParam, lParam);
    }
}

void CSnapvuFrame::ShowOptions() {
    glimvex::ViewerSettings& settings = glimvex::ViewerSettings::Instance();
    settings.ShowOptionsDialog(GetHwnd(), true);
    // What was confirmed is kept at once, as the viewer window keeps it.
    if (CLumvueSnapvuApp* app = GetSnapvuApp()) settings.Save(app->GetViewerKey().c_str());
}

void CSnapvuFrame::OpenPath(const std::wstring& path) {
    path_ = path;
    if (GetHwnd()) GetHwnd()->Refresh();
}

void CSnapvuFrame::OnPaint(wxDC& dc) {
    // The start-up benchmark: the clock once the first paint has completed, then the end.
    if (!painted_ && std::getenv("LUMVUE_EXIT_AT_IDLE")) {
        GetApp()->CallAfter([] {
            const auto at = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "startup: painted at %lld ns\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count()));
            PostQuitMessage(0);
        });
    }
    painted_ = true;
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    if (path_.empty()) return;
    // The file's name in the middle, its folder below it.
    const std::filesystem::path file(win::WideToUtf8(path_));
    const wxSize client = GetHwnd()->GetClientSize();
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    font.SetPointSize(font.GetPointSize() * 3 / 2);
    font.MakeBold();
    dc.SetFont(font);
    const wxString name = wxString::FromUTF8(file.filename().string());
    const wxSize nameSize = dc.GetTextExtent(name);
    dc.DrawText(name, (client.x - nameSize.x) / 2, client.y / 2 - nameSize.y);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const wxString folder = wxString::FromUTF8(file.parent_path().string());
    const wxSize folderSize = dc.GetTextExtent(folder);
    dc.DrawText(folder, (client.x - folderSize.x) / 2, client.y / 2 + 4);
}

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

    InitDIBManager();
    imagesStarted_ = true;
    ThreadLib::Init(31);
    threadsStarted_ = true;

    // Another start's file reaches the frame on the user-interface thread; the server thread
    // only queues it.
    server_.Start(glimvex::kViewerInstance, [this](const instance::Message& message) {
        if (message.message == glimvex::kHandOverMessage)
            Post(nullptr, WM_SNAPVU_HANDOVER, message.wParam, 0, win::Utf8ToWide(message.payload), true);
        return instance::kReplyTaken;
    });
    return 0;
}

bool CLumvueSnapvuApp::CreateFrame() {
    frame_ = std::make_unique<CSnapvuFrame>();
    SetMainFrame(frame_.get());
    if (!arguments_.empty()) frame_->OpenPath(arguments_.front());
    if (!frame_->CreateFrame(texts_.frameCaption)) {
        wxMessageBox("Failed to create Frame window", "ERROR", wxOK | wxICON_ERROR);
        SetMainFrame(nullptr);
        frame_.reset();
        PostQuitMessage(0);
        return false;
    }
    return true;
}

void CLumvueSnapvuApp::ExitInstance() {
    server_.Stop();
    SetMainFrame(nullptr);
    frame_.reset();
    if (threadsStarted_) ThreadLib::Shutdown();
    threadsStarted_ = false;
    SetImagePlugInManager(nullptr);
    glimvex::CFileSysEntry::SetTextModule(nullptr);
    if (plugIns_) plugIns_->Shutdown();
    plugIns_.reset();
    SetLanguageModule(nullptr);
    language_.reset();
    if (imagesStarted_) ShutdownDIBManager();
    imagesStarted_ = false;
}

CLumvueSnapvuApp* GetSnapvuApp() { return dynamic_cast<CLumvueSnapvuApp*>(GetApp()); }

CSnapvuFrame* GetSnapvuFrame() {
    CLumvueSnapvuApp* app = GetSnapvuApp();
    return app ? app->GetFrame() : nullptr;
}

int RunGlimvex(const std::vector<std::wstring>& arguments, const std::filesystem::path& program, int argc, char** argv) {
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
