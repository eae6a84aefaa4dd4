#include "GlimvexFramework/App.h"

#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "GlimvexFramework/Win.h"
#include "GlimvexFramework/WinException.h"

namespace {

CApp* g_app = nullptr;
const ResourceModule* g_language = nullptr;
// The thread's record; a slot exists while an application does.
thread_local ThreadWindowRecord* t_record = nullptr;
bool g_slotAllocated = false;

// What a posted message carries to the user-interface thread.
struct Posted {
    HWND window;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring text;
    bool withText;
};

bool IsWindowBelow(wxWindow* root, wxWindow* window) {
    if (root == window) return true;
    for (wxWindow* child : root->GetChildren())
        if (IsWindowBelow(child, window)) return true;
    return false;
}

}  // namespace

CApp::CApp(HINSTANCE instance) : instance_(instance) {
    if (PreviousApp::app) wxAppConsole::SetInstance(PreviousApp::app);
    try {
        if (g_app) throw CWinException(winfail::kSecondApp);
        if (g_slotAllocated) throw CWinException(winfail::kNoTlsIndex);
        g_slotAllocated = true;
        SetTlsIndex(&record_);
        g_app = this;
        initialised_ = 1;
        Bind(wxEVT_THREAD, &CApp::OnPosted, this);
    } catch (const CWinException& e) {
        e.Report();
    }
}

CApp::~CApp() {
    if (!initialised_) return;
    // Every window still bound is destroyed; the objects belong to their owners.
    while (!windows_.empty()) {
        auto it = windows_.begin();
        CWin* object = it->second;
        windows_.erase(it);
        if (object) object->Destroy();
    }
    if (g_slotAllocated) {
        t_record = nullptr;
        g_slotAllocated = false;
    }
    g_app = nullptr;
}

void CApp::SetTlsIndex(ThreadWindowRecord* record) {
    if (t_record) {
        wxMessageBox(wxString(L"CApp::SetTlsIndex   Error  TLS index already set\n\n"
                              L" You should only use CApp::SetTlsIndex once per thread!"),
                     "Error", wxOK);
        return;
    }
    t_record = record;
}

ThreadWindowRecord* CApp::GetThreadRecord() { return t_record; }

int CApp::MessageLoop() {
    wxGUIEventLoop loop;
    loop_ = &loop;
    if (quitPending_) {
        // A quit posted before the loop ran ends it once the messages before it are handled.
        quitPending_ = false;
        const int code = quitCode_;
        CallAfter([&loop, code] { loop.ScheduleExit(code); });
    }
    const int code = loop.Run();
    loop_ = nullptr;
    return code;
}

void CApp::PostQuitMessage(int code) {
    if (loop_ && loop_->IsRunning()) {
        CallAfter([this, code] {
            if (loop_) loop_->ScheduleExit(code);
        });
        return;
    }
    quitPending_ = true;
    quitCode_ = code;
}

void CApp::SetLanguageModule(const ResourceModule* module) { g_language = module; }
const ResourceModule* CApp::GetLanguageModule() { return g_language; }

bool CApp::AddToMap(HWND window, CWin* object) { return window && windows_.emplace(window, object).second; }

void CApp::RemoveFromMap(HWND window) { windows_.erase(window); }

CWin* CApp::Lookup(HWND window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second;
}

bool CApp::FindClass(const std::wstring& name, WNDCLASSEXW* out) const {
    const auto it = classes_.find(name);
    if (it == classes_.end()) return false;
    if (out) *out = it->second;
    return true;
}

bool CApp::AddClass(const WNDCLASSEXW& wc) {
    if (!wc.lpszClassName || !*wc.lpszClassName) return false;
    const std::wstring name = wc.lpszClassName;
    if (classes_.count(name)) return true;
    auto& stored = classNames_[name];
    stored = name;
    WNDCLASSEXW copy = wc;
    copy.lpszClassName = stored.c_str();
    classes_.emplace(name, copy);
    return true;
}

void CApp::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::wstring text, bool withText) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, int(message));
    event->SetPayload(Posted{window, wParam, lParam, std::move(text), withText});
    wxQueueEvent(this, event);
}

void CApp::OnPosted(wxThreadEvent& event) {
    const auto posted = event.GetPayload<Posted>();
    // Looked up only now, on this thread: a window destroyed meanwhile has left the map.
    const HWND target = posted.window ? posted.window : mainFrame_ ? mainFrame_->GetHwnd() : nullptr;
    CWin* object = Lookup(target);
    if (!object) return;
    const LPARAM lParam = posted.withText ? reinterpret_cast<LPARAM>(&posted.text) : posted.lParam;
    try {
        object->WndProc(UINT(event.GetId()), posted.wParam, lParam);
    } catch (const CWinException& e) {
        e.Report();
    } catch (...) {
    }
}

CApp* GetApp() { return g_app; }

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CApp* app = GetApp();
    if (!app) return 0;
    app->Post(window, message, wParam, lParam, {}, false);
    return 1;
}

BOOL PostMessageWithText(HWND window, UINT message, WPARAM wParam, std::wstring text) {
    CApp* app = GetApp();
    if (!app) return 0;
    app->Post(window, message, wParam, 0, std::move(text), true);
    return 1;
}

void PostQuitMessage(int code) {
    if (CApp* app = GetApp()) app->PostQuitMessage(code);
}

bool IsWindow(HWND window) {
    if (!window) return false;
    if (CApp* app = GetApp(); app && app->Lookup(window)) return true;
    for (wxWindow* top : wxTopLevelWindows)
        if (IsWindowBelow(top, window)) return !window->IsBeingDeleted();
    return false;
}
