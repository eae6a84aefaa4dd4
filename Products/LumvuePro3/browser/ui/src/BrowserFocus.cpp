// The browser frame's focus among its panes.
#include "BrowserUI/BrowserFocus.h"

#include <map>

#include <wx/utils.h>
#include <wx/window.h>

#include "Browser/FrameLayout.h"

namespace {
// The windows from the focus window up to the frame (not included).
std::vector<const void*> FocusChain(const wxWindow* frame) {
    std::vector<const void*> chain;
    for (wxWindow* window = wxWindow::FindFocus(); window && window != frame; window = window->GetParent())
        chain.push_back(window);
    return chain;
}
}  // namespace

std::vector<PaneWindow> CBrowserFocus::PaneWindows() {
    std::vector<PaneWindow> panes{{host_.FileListWindow(), kPaneFileList}};
    for (const DockingPaneSpec& spec : DockingPanes())
        if (spec.kind != kPaneNone)
            if (const wxWindow* pane = host_.DockingPaneWindow(spec.name)) panes.push_back({pane, spec.kind});
    return panes;
}

wxWindow* CBrowserFocus::GetFocusedPaneWnd() {
    if (const PaneWindow pane = FindPaneOfChain(FocusChain(host_.Frame()), PaneWindows()); pane.window)
        lastFocusPane_ = static_cast<wxWindow*>(const_cast<void*>(pane.window));
    return lastFocusPane_;
}

int CBrowserFocus::FocusedPaneKind() {
    const wxWindow* focused = GetFocusedPaneWnd();
    for (const PaneWindow& pane : PaneWindows())
        if (pane.window == focused) return pane.kind;
    return kPaneFileList;
}

int CBrowserFocus::ActivePane() {
    // The panes in the order they are compared; the task pane stands for the pane last active.
    struct Candidate {
        const char* name;  // a docking pane, null for the file list
        int code;
    };
    static const Candidate kOrder[] = {{nullptr, kActiveFileList},      {"FolderTree", kActiveFolderTree},
                                       {"CategoryTree", kActiveCategoryTree}, {"ImageBasket", kActiveImageBasket},
                                       {"BurnBasket", kActiveBurnBasket},   {"Calendar", kActiveCalendar},
                                       {"Search", kActiveSearch},           {"Properties", kActiveProperties},
                                       {"Favorites", kActiveFavorites},     {"PrivateFolders", kActivePrivateFolders},
                                       {"TaskPane", -1}};
    std::vector<PaneWindow> panes;
    for (const Candidate& c : kOrder) {
        if (c.code == kActivePrivateFolders && !ArePrivateFoldersAllowed()) continue;
        const wxWindow* window = c.name ? host_.DockingPaneWindow(c.name) : host_.FileListWindow();
        if (window) panes.push_back({window, PaneKind(c.code)});
    }
    const PaneWindow found = FindPaneOfChain(FocusChain(host_.Frame()), panes);
    if (found.window && found.kind != kPaneNone) activePane_ = found.kind;
    return activePane_;
}

void CBrowserFocus::Remember() {
    // Leaving: the pane that has the focus gets it back next time.
    const wxWindow* focused = GetFocusedPaneWnd();
    for (const PaneWindow& pane : PaneWindows())
        if (pane.window == focused) focusPane_ = pane.kind;
}

void CBrowserFocus::Restore() {
    const std::vector<PaneWindow> panes = PaneWindows();
    auto windowOf = [&panes](PaneKind kind) -> wxWindow* {
        for (const PaneWindow& pane : panes)
            if (pane.kind == kind) return static_cast<wxWindow*>(const_cast<void*>(pane.window));
        return nullptr;
    };
    // A pane counts while it shows: its own pane, or the front tab of a shown group. A tab behind
    // would come forward with the focus and hide the tab the user chose.
    auto shown = [this, &windowOf](PaneKind kind) {
        for (const DockingPaneSpec& spec : DockingPanes())
            if (spec.kind == kind) return windowOf(kind) && host_.IsPaneInFront(spec);
        return false;
    };
    wxWindow* tasks = windowOf(kPaneTaskPane);
    const bool underCursor = tasks && tasks->GetScreenRect().Contains(wxGetMousePosition());
    const PaneKind chosen = ChooseFocusPane(focusPane_, shown, underCursor);
    host_.FrameFocused();
    if (wxWindow* window = windowOf(chosen)) window->SetFocus();
    if (chosen == kPaneFileList) host_.FileListWindow()->Refresh();
    focusPane_ = kPaneNone;  // used once
}

void CBrowserFocus::CycleFocus(bool forward) {
    std::map<PaneKind, wxWindow*> windows;
    windows[kPaneFileList] = host_.FileListWindow();
    for (const DockingPaneSpec& spec : DockingPanes())
        if (spec.kind != kPaneNone && host_.IsPaneVisible(spec)) windows[spec.kind] = host_.DockingPaneWindow(spec.name);
    PaneKind current = kPaneNone;
    const wxWindow* focused = GetFocusedPaneWnd();
    for (const auto& [kind, window] : windows)
        if (window == focused) current = kind;
    const PaneKind next = NextFocusPane(current, forward, [&windows](PaneKind k) { return windows.count(k) > 0; });
    // A tab of a group comes to the front first.
    for (const DockingPaneSpec& spec : DockingPanes())
        if (spec.kind == next && host_.IsGroupTab(spec)) host_.ShowPane(spec, true, true);
    if (wxWindow* window = windows.count(next) ? windows[next] : nullptr) window->SetFocus();
}
