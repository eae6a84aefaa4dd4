// LumvuePro3: the steps before the toolkit (descriptor limit, language bundle, single instance),
// then the application object. See docs/startup.md.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include "LumvueApp/CommandLine.h"
#include "Foundation/FileVersion.h"
#include "Foundation/ResourceBundle.h"
#include "GtkTheme/DisplayWithoutGl.h"
#include "GtkTheme/ProgramClass.h"
#include "GtkTheme/ProgramIcons.h"
#include "LumvueApp/StartupSteps.h"
#include "LumvueAppUI/LumvueApp.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The program's version, which the about box shows.
const LumvueVersionString kStrings[] = {
    {L"CompanyName", L"Vyk Systems"},    {L"ProductName", L"Lumvue Pro"},
    {L"InternalName", L"LumvuePro3"},    {L"FileDescription", L"Lumvue Pro"},
    {L"FileVersion", L"3.0.0.0"},        {L"ProductVersion", L"3.0.0.0"},
};
const LumvueVersionTranslation kTranslations[] = {{0x0409, 1200, kStrings, DWORD(std::size(kStrings))}};
const LumvueVersionData kVersion = {
    sizeof(LumvueVersionData),
    {VS_FFI_SIGNATURE, 0x10000, 0x00030000, 0, 0x00030000, 0, 0x3F, 0, 0x40004, 1, 0, 0, 0},
    kTranslations,
    1};

fs::path ProgramPath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::absolute(argv0) : self;
}

void LogBundle(const std::wstring& line) { startup::LogLine(line); }

}  // namespace

LUMVUE_EXPORT_VERSION(kVersion)

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    startup::RaiseDescriptorLimit();
    startup::LimitMallocArenas();
    startup::UseExceptionFilter();

    // Files are made absolute against the caller's folder; the current folder never changes.
    std::error_code ec;
    const std::wstring folder = win::Utf8ToWide(fs::current_path(ec).string());
    std::vector<std::wstring> raw;
    for (int i = 1; i < argc; ++i) raw.push_back(win::Utf8ToWide(argv[i]));
    LumvueStart start;
    start.started = started;
    start.args = AbsoluteArguments(raw, folder);

    // Every later step reads or writes settings, from the bundle's language on; without a folder
    // of the user's own for them the program does not start (it never keeps them in a shared one).
    if (std::string why; !registry::CanStartStore(why)) {
        startup::LogLine(win::Utf8ToWide(why));
        wxSafeShowMessage("Lumvue Pro", wxString::FromUTF8(why));
        return 1;
    }

    // Step 3: the language bundle beside the program.
    const fs::path program = ProgramPath(argv[0]);
    std::wstring error;
    auto bundle = LoadResourceBundle(program.parent_path() / "Resources", ReadResourceLanguage(win::Utf8ToWide(program.string())),
                                     LogBundle, error);
    start.bundleMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!bundle.module) {
        startup::LogLine(L"the program's texts are missing (" + error + L"); it cannot start");
        wxSafeShowMessage("Lumvue Pro", "The program's texts are missing: " + wxString(error) +
                                            "\nPlease install Lumvue again.");
        return 1;
    }
    start.resources = std::move(bundle.module);
    start.language = bundle.language;

    // Step 4: one instance; a later start hands its command line over and ends.
    const CCommandLine commandLine = ParseCommandLine(start.args, folder);
    start.lock = std::make_unique<instance::InstanceLock>(startup::kInstanceName);
    if (!start.lock->Held()) {
        const instance::Message message{instance::kForwardCommandLine, 0, 0,
                                        win::WideToUtf8(BuildHandOverPayload(start.args))};
        switch (instance::ClaimOrHandOver(*start.lock, startup::kInstanceName, message)) {
        case instance::StartRole::HandedOver: return 0;
        case instance::StartRole::Refused:
            startup::LogLine(L"the running program is busy and refused the command line");
            return 1;
        case instance::StartRole::Failed:
            startup::LogLine(L"the running program could not be reached");
            return 1;
        case instance::StartRole::First: break;  // the first went away meanwhile
        }
    }
    if (commandLine.kill) return 0;  // no running program to end

    auto* app = new CLumvueApp(std::move(start));
    wxApp::SetInstance(app);
    // The window class the desktop entry's StartupWMClass names, whatever the file is called,
    // so that a dock ties the window to its launcher.
    app->SetAppName(wxT("LumvuePro3"));
    app->SetClassName(wxT("LumvuePro3"));
    int wxArgc = 1;
    wxChar arg0[] = wxT("LumvuePro3");
    wxChar* wxArgv[] = {arg0, nullptr};
    bool displayOpen = false;
    {
        const DisplayWithoutGl noGl;
        displayOpen = wxEntryStart(wxArgc, wxArgv);
    }
    if (!displayOpen) {
        std::fprintf(stderr, "LumvuePro3: no display\n");
        return LUMVUE_NO_DISPLAY_EXIT_CODE;
    }
    KeepProgramClass("LumvuePro3");
    SetProgramIcons(ProgramIconFiles(program.parent_path() / "Resources" / "AppIcons", "lumvue-pro3"));
    // OnExit runs whether or not the start got through: it is the shut-down of docs/startup.md.
    const int code = wxTheApp->CallOnInit() ? wxTheApp->OnRun() : 1;
    wxTheApp->OnExit();
    const bool restart = app->IsRestartPending();
    wxEntryCleanup();
    registry::CloseHives();
    if (restart) {
        ::execv("/proc/self/exe", argv);
        std::perror("LumvuePro3: restart");
    }
    return code;
}
