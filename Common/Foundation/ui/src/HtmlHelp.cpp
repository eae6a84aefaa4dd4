#include "FoundationUI/HtmlHelp.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/filesys.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include "FoundationUI/WindowHelpers.h"
#include "Win/LastError.h"
#include "Win/WinError.h"
#include "Win/WidePath.h"

namespace {

// One controller per book, for the life of the program; used on the user-interface thread only.
std::map<std::wstring, std::unique_ptr<wxHtmlHelpController>>& Controllers() {
    static std::map<std::wstring, std::unique_ptr<wxHtmlHelpController>> controllers;
    return controllers;
}

wxHtmlHelpController* ControllerFor(const std::wstring& book) {
    auto& controllers = Controllers();
    if (auto it = controllers.find(book); it != controllers.end()) return it->second.get();
    if (!wxFileName::FileExists(book)) return nullptr;
    // Books are zip archives, read through the toolkit's archive file system.
    static const bool archives = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)archives;
    auto controller = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
    wxLogNull quiet;  // a broken book is reported by the result, not by a log window
    if (!controller->AddBook(wxFileName(book))) return nullptr;
    return controllers.emplace(book, std::move(controller)).first->second.get();
}

// The file this code is linked into: the plug-in's shared module, or the program itself.
std::filesystem::path OwnModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OpenHelpTopic), &info) && info.dli_fname && info.dli_fname[0] == '/')
        return info.dli_fname;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

std::wstring HelpBookPath(const wchar_t* helpFile) {
    if (!helpFile || !*helpFile) return {};
    std::wstring file = helpFile;
    if (size_t topic = file.find(L"::"); topic != std::wstring::npos) file.resize(topic);
    std::filesystem::path path = win::PathOfWide(file);
    path.replace_extension(".htb");
    return win::WideOfPath(path);
}

wxWindow* HtmlHelpW(wxWindow* owner, const wchar_t* helpFile, UINT command, uintptr_t data) {
    if (command == HH_CLOSE_ALL) {
        for (auto& [book, controller] : Controllers())
            if (wxFrame* frame = controller->GetFrame()) frame->Close(true);
        return nullptr;
    }
    wxHtmlHelpController* controller = ControllerFor(HelpBookPath(helpFile));
    if (!controller) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    bool shown = false;
    switch (command) {
    case HH_DISPLAY_TOPIC:
        shown = data ? controller->Display(wxString(reinterpret_cast<const wchar_t*>(data)))
                     : controller->DisplayContents();
        break;
    case HH_DISPLAY_TOC: shown = controller->DisplayContents(); break;
    case HH_HELP_CONTEXT: shown = controller->Display(int(data)); break;
    case HH_TP_HELP_WM_HELP: {
        const DWORD* pairs = reinterpret_cast<const DWORD*>(data);
        const long control = owner ? long(owner->GetId()) : 0;
        while (pairs && pairs[0] != 0 && long(pairs[0]) != control) pairs += 2;
        shown = pairs && pairs[0] != 0 ? controller->Display(int(pairs[1])) : controller->DisplayContents();
        break;
    }
    default: return nullptr;
    }
    return shown ? controller->GetFrame() : nullptr;
}

void OpenHelpTopic(DWORD contextId, wxWindow* window) {
    const std::wstring file = win::WideOfPath(OwnModulePath().replace_extension(".chm"));
    // Over a modal dialog the help window is modal too and may be closed again when the call
    // returns (no window, no error): only a real failure is reported.
    SetLastError(ERROR_SUCCESS);
    if (!HtmlHelpW(nullptr, file.c_str(), contextId ? HH_HELP_CONTEXT : HH_DISPLAY_TOPIC, contextId) &&
        GetLastError() != ERROR_SUCCESS)
        ShowLastError(window, L"");
}
