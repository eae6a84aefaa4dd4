// The fast viewer's application object: the program's wxApp, one per process. It owns the main
// loop, the map from windows to their objects and the window-class records, and it carries the
// messages posted to windows, so that none reaches an object whose window is gone.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <wx/app.h>

#include "GlimvexFramework/WinClass.h"
#include "GlimvexFramework/WinMessages.h"

class CWin;
class wxGUIEventLoop;

// A thread's window record: the window object being created, and for the menu bar (its own
// issue) the bar that takes menu-loop input and its input filter. No creation hook is needed:
// a toolkit window is its object from its first event.
struct ThreadWindowRecord {
    CWin* creating = nullptr;
    void* creationHook = nullptr;
    CWin* menuBar = nullptr;
    void* menuFilter = nullptr;
};

namespace framework_detail {
// Keeps a toolkit application that exists already as the toolkit's one (a wxApp makes itself the
// instance on construction and clears it on destruction).
struct PreviousApp {
    PreviousApp() : app(wxAppConsole::GetInstance()) {}
    ~PreviousApp() {
        if (app) wxAppConsole::SetInstance(app);
    }
    wxAppConsole* app;
};
}  // namespace framework_detail

class CApp : private framework_detail::PreviousApp, public wxApp {
public:
    explicit CApp(HINSTANCE instance = nullptr);
    ~CApp() override;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    bool OnInit() override { return true; }

    // Makes `record` the calling thread's record, once per thread; a second call changes nothing
    // and tells the user (the one framework failure shown).
    void SetTlsIndex(ThreadWindowRecord* record);
    static ThreadWindowRecord* GetThreadRecord();

    // Runs the main loop until PostQuitMessage; returns the quit's code.
    int MessageLoop();
    void PostQuitMessage(int code);

    HINSTANCE GetInstanceHandle() const { return instance_; }
    bool IsInitialised() const { return initialised_ != 0; }
    CWin* GetMainFrame() const { return mainFrame_; }
    void SetMainFrame(CWin* frame) { mainFrame_ = frame; }
    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    // The language bundle every text, menu, bitmap and icon id is looked up in (process-wide).
    static void SetLanguageModule(const ResourceModule* module);
    static const ResourceModule* GetLanguageModule();

    // ---- The window map (user-interface thread) -----------------------------------------
    bool AddToMap(HWND window, CWin* object);
    void RemoveFromMap(HWND window);
    CWin* Lookup(HWND window) const;
    size_t MapSize() const { return windows_.size(); }

    // ---- Window classes ---------------------------------------------------------------
    bool FindClass(const std::wstring& name, WNDCLASSEXW* out = nullptr) const;
    bool AddClass(const WNDCLASSEXW& wc);

    // Queues `message` for `window` (null: the main frame, as it is at delivery) from any thread;
    // it runs on the user-interface thread when the window's object is still bound, and is
    // dropped otherwise. `text` travels with it (the
    // handler sees it through lParam when `withText` is set: a const std::wstring*).
    void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::wstring text, bool withText);

private:
    void OnPosted(wxThreadEvent& event);

    CWin* mainFrame_ = nullptr;
    HINSTANCE instance_;
    int initialised_ = 0;
    std::recursive_mutex lock_;
    ThreadWindowRecord record_;
    std::map<HWND, CWin*> windows_;
    std::map<std::wstring, WNDCLASSEXW> classes_;
    std::map<std::wstring, std::wstring> classNames_;  // the buffers the records' names point into
    wxGUIEventLoop* loop_ = nullptr;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

// The application object, or null.
CApp* GetApp();

// Posts a message to a window's object (any thread); false when there is no application.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same with a text for the handler (through lParam as a const std::wstring*).
BOOL PostMessageWithText(HWND window, UINT message, WPARAM wParam, std::wstring text);
// Ends the main loop with `code`.
void PostQuitMessage(int code);
// True when `window` is a live window of this process.
bool IsWindow(HWND window);
