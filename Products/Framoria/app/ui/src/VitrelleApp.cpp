#include "FramoriaAppUI/VitrelleApp.h"

#include <omp.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "Controls/ProfileValues.h"
#include "ControlsUI/AboutBox.h"
#include "Foundation/ResourceModule.h"
#include "FramoriaApp/StartSteps.h"
#include "FramoriaAppUI/ThemeStart.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ProgramClass.h"
#include "GtkTheme/ProgramIcons.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

CVitrelleApp* g_app = nullptr;

HiddenOwnerFactory& RegisteredHiddenOwner() {
    static HiddenOwnerFactory factory;
    return factory;
}

// What the program tells whoever started it; the user sees its windows only.
void Log(const std::wstring& line) { std::fprintf(stderr, "Framoria: %s\n", win::WideToUtf8(line).c_str()); }

// The about box's texts, logo and year, its licence document beside the program, the main
// program whose presence it reports and the word that opens its credits by default.
constexpr UINT kAboutProductText = 132, kAboutBitmap = 136, kAboutFirstLineText = 142, kAboutSecondLineText = 143;
constexpr int kAboutYear = 2008;
constexpr const char* kLicenceFile = "LicenseAgreement.rtf";
constexpr const char* kMainProgram = "LumvuePro3";
constexpr const wchar_t* kDefaultCreditsWord = L"lumi";

RECT ToRect(const wxRect& r) { return RECT{r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1}; }

}  // namespace

CVitrelleApp::CVitrelleApp(std::vector<std::wstring> arguments, std::filesystem::path program, int argc, char** argv)
    : arguments_(std::move(arguments)), program_(std::move(program)), argc_(argc), argv_(argv) {
    g_app = this;
}

CVitrelleApp::~CVitrelleApp() {
    ExitInstance();
    if (g_app == this) g_app = nullptr;
}

BOOL CVitrelleApp::InitInstance() {
    // The frames' picture loops may use fewer threads when the machine is busy.
    omp_set_dynamic(1);
    // The profile (and "Startup", which "/kill" clears) lies under the program's own key.
    SetApplicationProfileKey(framoria::kProfileKey);

    const framoria::StartSwitch startSwitch = framoria::ReadStartSwitch(arguments_);
    if (startSwitch == framoria::StartSwitch::Kill) {
        // The running program closes itself; nothing of it is ended from outside.
        if (!instance::IsProgramAbsent(instance::kPhotoFrameInstance))
            instance::SendHandOver(instance::kPhotoFrameInstance,
                                   {instance::kPhotoFrameHandOver, instance::kPhotoFrameCloseCommand, 0, {}});
        SetRunAtLogon(0);
        return FALSE;
    }
    if (startSwitch == framoria::StartSwitch::NoDefaultFolder) noDefaultFolder_ = 1;

    if (!LoadLanguage()) return FALSE;

    // A later start only asks: the first brings its own dialog forward and rings the bell.
    if (instance::RuntimeFolder().empty()) {
        framoria::FrameDebugTrace(0, -1, L"ERROR : \nCan not get synchronisation, Exit\n");
        Log(L"no runtime folder for the single-instance lock");
        return FALSE;
    }
    lock_ = std::make_unique<instance::InstanceLock>(instance::kPhotoFrameInstance);
    if (!lock_->Held()) {
        const instance::StartRole role = instance::ClaimOrHandOver(
            *lock_, instance::kPhotoFrameInstance, {instance::kPhotoFrameHandOver, instance::kPhotoFrameSecondStart, 0, {}});
        if (role != instance::StartRole::First) {
            Log(role == instance::StartRole::HandedOver ? L"another instance runs" : L"another instance did not answer");
            return FALSE;
        }
    }
    server_.Start(instance::kPhotoFrameInstance, [this](const instance::Message& message) {
        if (message.message != instance::kPhotoFrameHandOver) return instance::kReplyHeld;
        return inbox_.Deliver(message);
    });

    auto* toolkit = new wxApp;
    wxApp::SetInstance(toolkit);
    // The window class the desktop entry's StartupWMClass names, whatever the file is called.
    toolkit->SetAppName(wxT("Framoria"));
    toolkit->SetClassName(wxT("Framoria"));
    if (!wxEntryStart(argc_, argv_)) {
        Log(L"no display");
        exitCode_ = LUMVUE_NO_DISPLAY_EXIT_CODE;
        return FALSE;
    }
    toolkitStarted_ = true;
    KeepProgramClass("Framoria");
    SetProgramIcons(ProgramIconFiles(program_.parent_path() / "Resources" / "AppIcons", "framoria"));

    InitDIBManager();
    imagesStarted_ = true;
    EnumMonitors();
    ReadScreenSize();
    if (!InitPlugIns()) return FALSE;
    if (!LoadThemes()) return FALSE;
    LoadSettings();
    RunHiddenOwner();
    return FALSE;
}

int CVitrelleApp::ExitInstance() {
    inbox_.Close();
    server_.Stop();
    FreeMonitors();
    themes_.FreeThemes();
    SetImagePlugInManager(nullptr);
    if (plugIns_) plugIns_->Shutdown();
    plugIns_.reset();
    plugInsStarted_ = false;
    if (imagesStarted_) ShutdownDIBManager();
    imagesStarted_ = false;
    if (toolkitStarted_) wxEntryCleanup();  // deletes the toolkit's application object
    toolkitStarted_ = false;
    language_.reset();
    return exitCode_;
}

BOOL CVitrelleApp::LoadLanguage() {
    std::wstring error;
    auto bundle = framoria::LoadFrameBundle(program_, Log, error);
    if (!bundle.module) {
        // No message: without its texts the program has nothing to say it with.
        Log(L"the program's texts are missing (" + error + L")");
        return FALSE;
    }
    language_ = std::move(bundle.module);
    return TRUE;
}

BOOL CVitrelleApp::SetRunAtLogon(int on) { return framoria::SetRunAtLogon(on, program_) ? TRUE : FALSE; }

std::filesystem::path CVitrelleApp::GetViewerPath() const { return framoria::GetViewerPath(program_); }

void CVitrelleApp::ShowAbout(wxWindow* parent) {
    const std::wstring extra = LoadResourceString(language_.get(), kAboutFirstLineText) +
                               LoadResourceString(language_.get(), kAboutSecondLineText);
    // Ours, shipped beside the program; the box offers it whether or not the file is there.
    const std::wstring licence = win::WideOfPath(program_.parent_path() / kLicenceFile);
    // The box names the main program's version. Our programs cannot be loaded as data modules and
    // all carry the suite's one version: the program's own stands for it while the main program
    // lies beside the fast viewer (or, without one, beside this program), and none is shown
    // without it.
    const std::filesystem::path viewer = GetViewerPath();
    const std::filesystem::path folder = viewer.empty() ? program_.parent_path() : viewer.parent_path();
    std::error_code none;
    const bool mainProgram = std::filesystem::exists(folder / kMainProgram, none);
    const std::wstring product = LoadResourceString(language_.get(), kAboutProductText);
    const std::wstring codeWord = GetProfileString(framoria::kSettingsSection, L"CreditsWord", kDefaultCreditsWord);

    AboutBoxParams params;
    params.parent = parent;
    params.moduleInstance = nullptr;
    params.versionMissing = mainProgram ? 0 : 1;
    params.resourceInstance = language_.get();
    params.yearNumber = kAboutYear;
    params.productName = product.c_str();
    params.bitmapId = kAboutBitmap;
    params.webLink = licence.c_str();
    params.extraText = extra.c_str();
    params.modeless = 0;
    params.codeWord = codeWord.c_str();
    // No font face and no names: the product and the caption words only.
    params.creditsTexts[2] = L"Lumvue Promavo";
    params.creditsTexts[3] = L"created by";
    const COLORREF colours[] = {RGB(162, 162, 162), RGB(250, 131, 58), RGB(252, 179, 135)};
    std::copy(std::begin(colours), std::end(colours), params.creditsColors);
    const int sizes[] = {20, 24, 20};
    std::copy(std::begin(sizes), std::end(sizes), params.creditsSizes);
    ShowAboutBox(params);
}

void CVitrelleApp::EnumMonitors() {
    std::vector<framoria::DisplayArea> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        displays.push_back({ToRect(display.GetGeometry()), ToRect(display.GetClientArea())});
    }
    monitors_.EnumMonitors(displays);
}

BOOL CVitrelleApp::InitPlugIns() {
    if (plugInsStarted_) return TRUE;
    plugIns_ = std::make_unique<CPlugInManager>();
    if (!framoria::InitPlugIns(*plugIns_, language_.get())) {
        Log(L"the standard decoder plug-in IDE_VykStd.apl is missing");
        MessageBoxIDs(language_.get(), nullptr, framoria::kPlugInMissingText, framoria::kProgramTitleText, MB_ICONERROR);
        return FALSE;
    }
    plugInsStarted_ = true;
    // The themes and the frames' pictures decode through these plug-ins.
    SetImagePlugInManager(plugIns_.get());
    return TRUE;
}

BOOL CVitrelleApp::LoadThemes() {
    themeFolder_ = framoria::GetThemeFolder(program_);
    themes_.SetTrace([](const std::wstring& line) { framoria::FrameDebugTrace(0, -1, L"%ls", line.c_str()); },
                     LoadResourceString(language_.get(), framoria::kThemeLoadFailedText));
    if (framoria::LoadThemesOrTell(themes_, themeFolder_, language_.get(), nullptr)) return TRUE;
    // The box told the user; the output keeps where the program looked.
    Log(L"no photo-frame theme with buttons in " + win::Utf8ToWide(themeFolder_.string()));
    return FALSE;
}

void CVitrelleApp::RunHiddenOwner() {
    std::unique_ptr<IHiddenOwner> owner = RegisteredHiddenOwner() ? RegisteredHiddenOwner()() : nullptr;
    if (!owner) {
        Log(L"no hidden owner window");
        return;
    }
    inbox_.Serve([&owner](const instance::Message& message) { owner->HandOver(message); },
                 [](std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); });
    if (!owner->Start()) {
        Log(L"the hidden owner window could not be made");
        inbox_.Close();
        return;
    }
    Log(noDefaultFolder_ ? L"started without its own folder" : L"started");
    exitCode_ = owner->Run();
    inbox_.Close();
    owner.reset();
    // The windows are gone only once the toolkit ran its pending deletions.
    wxTheApp->ProcessIdle();
}

CVitrelleApp* GetVitrelleApp() { return g_app; }

void SetHiddenOwnerFactory(HiddenOwnerFactory factory) { RegisteredHiddenOwner() = std::move(factory); }

void FramoriaLog(const std::wstring& line) { Log(line); }

int RunFramoria(const std::vector<std::wstring>& arguments, const std::filesystem::path& program, int argc, char** argv) {
    // The settings live in the registry store; without a folder for it the program ends.
    if (std::string why; !registry::CanStartStore(why)) {
        std::fprintf(stderr, "Framoria: %s\n", why.c_str());
        return 1;
    }
    int code = 0;
    {
        CVitrelleApp app(arguments, program, argc, argv);
        app.InitInstance();
        code = app.ExitInstance();
    }
    registry::CloseHives();
    return code;
}
