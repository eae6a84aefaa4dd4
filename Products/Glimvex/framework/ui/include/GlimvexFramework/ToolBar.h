// A tool bar of the fast viewer, drawn wholly by itself in the dark look: filled from a table of
// button records and a strip of 24 x 24 images on magenta, it keeps a normal and a grey copy of
// the images, tracks the hot and pressed button, sends a click's command to its parent and asks
// the parent for tool tips (TTN_GETDISPINFOW by command id).
#pragma once

#include <span>
#include <string>
#include <vector>

#include <wx/bitmap.h>

#include "GlimvexFramework/BarRules.h"
#include "GlimvexFramework/Win.h"

class CToolBar : public CWin {
public:
    static constexpr const wchar_t* kClassName = L"ToolbarWindow32";

    CToolBar() = default;
    ~CToolBar() override = default;

    HWND Create(HWND parent = nullptr) override;
    // A label's id changes nothing; otherwise the first record of the id takes the state, and
    // the bar's button of that id is enabled or disabled even without a record.
    virtual void EnableButton(UINT command);
    virtual void DisableButton(UINT command);
    // Replaces the buttons: the records are copied, the images are cut from bitmap `bitmapId` of
    // `resources` (null: the language bundle); a missing bitmap leaves both image lists empty.
    virtual void SetButtons(HINSTANCE resources, UINT bitmapId, std::span<const glimvex::ToolBarButton> table);
    // The width all buttons need.
    virtual int GetMaxWidth();
    // The height the frame gives the bar.
    virtual int GetHeight() { return 32; }
    virtual LRESULT OnCustomDraw(NMTBCUSTOMDRAW* draw);
    LRESULT OnNotify(WPARAM wParam, void* header) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int GetButtonCount() const { return int(table_.size()); }
    const std::vector<glimvex::ToolBarButton>& GetButtonTable() const { return table_; }
    // The bar's buttons (separators included) as the bar holds them.
    const std::vector<glimvex::ToolBarItem>& GetItems() const { return items_; }
    // The state of the bar's first button of the id (0 when there is none), its text, its
    // rectangle in the bar and the horizontal padding.
    uint32_t GetButtonState(UINT command) const;
    std::wstring GetButtonText(UINT command) const;
    RECT GetItemRect(size_t index) const;
    int GetPaddingX() const { return paddingX_; }
    const std::vector<wxBitmap>& GetNormalImages() const { return normal_; }
    const std::vector<wxBitmap>& GetGreyImages() const { return grey_; }
    int GetHotItem() const { return hot_; }

private:
    int ItemAt(int x, int y) const;
    void Layout();
    void SetHot(int index);
    void RefreshItem(int index);
    void Paint(wxDC& dc);
    void AskToolTip(int index);
    bool Clickable(int index) const;

    std::vector<glimvex::ToolBarButton> table_;
    std::vector<glimvex::ToolBarItem> items_;
    std::vector<RECT> rects_;
    std::vector<wxBitmap> normal_, grey_;
    int paddingX_ = glimvex::kDefaultPaddingX;
    int hot_ = -1;
    int pressed_ = -1;
};
