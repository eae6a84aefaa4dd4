// The fast viewer's menu bar: a self-drawn bar of one drop-down button per top-level item of the
// frame's menu, in the dark look, with keyboard operation (Alt, F10, arrows, Enter, Escape,
// mnemonics) by the rules of MenuBarKeys. A drop-down opens below its item; the command chosen
// reaches the bar's top parent as WM_COMMAND.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include "Controls/menus/Menu.h"
#include "GlimvexFramework/MenuBarKeys.h"
#include "GlimvexFramework/Win.h"

class CMenuPopupWindow;
class wxDC;

// Paints one open level of a tracked menu in place of its own drawing (the viewer's themed menus).
using LevelPainter = std::function<void(wxDC&, CMenuPopupWindow&)>;

// While installed, the paint of every open menu level goes to `painter` instead.
class LevelPaintFilter : public wxEventFilter {
public:
    explicit LevelPaintFilter(LevelPainter painter) : painter_(std::move(painter)) {}
    int FilterEvent(wxEvent& event) override;

private:
    LevelPainter painter_;
};

class CMenuBar : public CWin {
public:
    // The painter of the drop-downs' levels; without one the levels draw themselves.
    static void SetLevelPainter(LevelPainter painter);

    static constexpr const wchar_t* kClassName = L"ToolbarWindow32";
    // The bar's own message: open the hot item's drop-down.
    static constexpr UINT kOpenHotMessage = WM_APP + 2;

    CMenuBar();
    ~CMenuBar() override;

    HWND Create(HWND parent = nullptr) override;
    // Shows the top-level items of `menu` (the commands the bar never offers are taken out of
    // it first). FALSE, with the previous menu kept, when an item has no text.
    virtual BOOL SetMenu(CMenu* menu);
    virtual void SetFont();
    virtual void DoPopupMenu();
    // Input while a drop-down is open; nonzero swallows it.
    virtual LRESULT OnMenuInput(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCustomDraw(NMTBCUSTOMDRAW* draw);
    virtual void RestoreFocus();
    virtual void SetHotItem(int item);
    LRESULT OnNotify(WPARAM wParam, void* header) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CMenu* GetMenu() const { return menu_; }
    int GetItemCount() const { return int(buttons_.size()); }
    const std::wstring& GetItemText(int item) const { return buttons_[size_t(item)].text; }
    RECT GetItemRect(int item) const;
    // The height of the first button (the frame makes the bar 2 higher).
    int GetButtonHeight() const;
    const glimvex::MenuBarKeys& Keys() const { return keys_; }
    // The item the bar shows hot (the control's), and the one that looks pressed.
    int GetShownHot() const { return shownHot_; }
    int GetPressedItem() const { return pressed_; }

private:
    friend class MenuInputFilter;
    struct Button {
        std::wstring text;
        RECT rect;
    };
    void Layout();
    int ItemAt(int x, int y) const;
    int MapAccelerator(wchar_t c) const;
    void Run(const glimvex::BarStep& step, UINT message = 0, WPARAM wParam = 0, LPARAM lParam = 0);
    void ShowHot(int item);
    void TrackHot(int item, DWORD flags);
    void PostCursorMove();
    // Closes every open level of the drop-down (its keys, unseen by the rules).
    void CancelMenu();
    // Hands the drop-down a key of its own (unseen by the rules).
    void SendMenuKey(int wxKeyCode);
    // Tells the rules what the drop-down has selected, as WM_MENUSELECT, when that changed.
    void ReportSelection();

    CMenu* menu_ = nullptr;
    std::vector<Button> buttons_;
    glimvex::MenuBarKeys keys_;
    wxWeakRef<wxWindow> previousFocus_;
    int shownHot_ = -1;
    int pressed_ = -1;
    bool selectFirst_ = false;   // the next drop-down opens with its first item selected
    bool ownKeys_ = false;       // keys the bar hands the drop-down bypass the rules
    bool running_ = false;       // a drop-down's loop runs
    int generation_ = 0;         // counts the drop-downs opened
    LPARAM lastSelection_ = 0;
    int lastSelected_ = -2;
};
