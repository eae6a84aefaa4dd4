/*
 * Shows a row of image and text buttons in a single window, draws them itself and reports clicks
 * to the parent as WM_COMMAND. SetButtons turns a table of records into items, Layout gives each
 * item a rectangle at the same index, and hit testing, painting and refreshing work with that
 * shared index. Mouse messages move hot_ and pressed_, both -1 when no button is concerned. Paint
 * describes each button in a custom draw structure and passes it to OnNotify, where OnCustomDraw
 * does the drawing. Create has to come before SetButtons, which reports an error without a window.
 */
#include "GlimvexFramework/ToolBar.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/window.h>

#include "Controls/ResourceReaders.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexFramework/WinException.h"

using namespace glimvex;

namespace {

constexpr int kButtonHeight = kButtonImageSize + 6;

// The strip's 24 x 24 images, magenta masked out; empty without a picture.
std::vector<wxBitmap> CutImages(const CDIBPtr& dib) {
    std::vector<wxBitmap> images;
    if (dib.IsNull() || !dib->GetBits()) return images;
    const int w = dib->GetWidth(), h = std::abs(dib->GetHeight());
    wxImage strip(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t bgr[3] = {0, 0, 0};
            if (dib->GetBitCount() == 32) {
                // MemoryRowOf turns the picture's row y into the row in memory. The fourth byte of
                // a 32-bit pixel is ignored, since transparency comes from the magenta mask below.
                const uint8_t* p = dib->GetScanLine(dib->MemoryRowOf(y)) + size_t(x) * 4;
                bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
            } else {
                dib->GetPixelRGB(x, y, bgr);
            }
            strip.SetRGB(x, y, bgr[2], bgr[1], bgr[0]);
        }
    // Only whole images are cut: a strip 100 pixels wide gives four, and the last 4 pixels are
    // dropped. A strip lower than an image gives images of its own height.
    for (int x = 0; x + kButtonImageSize <= w; x += kButtonImageSize) {
        wxImage image = strip.GetSubImage(wxRect(x, 0, kButtonImageSize, std::min(h, kButtonImageSize)));
        image.SetMaskColour(255, 0, 255);
        images.emplace_back(image, 24);
    }
    return images;
}

wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

HWND CToolBar::Create(HWND parent) {
    try {
        // CreateEx catches and reports its own failures, so the window handle is checked
        // afterwards instead of relying on an exception. The size of zero is left for the owner to
        // change.
        CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, 0, nullptr);
        if (!GetHwnd()) throw CWinException(winfail::kToolBarCreate);
    } catch (const CWinException& e) {
        e.Report();
        return nullptr;
    }
    HWND window = GetHwnd();
    // The toolkit then leaves the background alone, and Paint fills the whole client area, which
    // avoids flicker.
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Like the handlers in CWin::Bind, this one holds the window and looks its object up, so it
    // does nothing once the bar is gone. While a button is held down the highlight stays on it,
    // even with the pointer outside.
    window->Bind(wxEVT_LEAVE_WINDOW, [window](wxMouseEvent& e) {
        e.Skip();
        if (auto* bar = dynamic_cast<CToolBar*>(FromHandle(window)); bar && bar->pressed_ < 0) bar->SetHot(-1);
    });
    // wxWidgets expects a window that captures the mouse to handle the loss of that capture. The
    // press is dropped without sending a command.
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [window](wxMouseCaptureLostEvent&) {
        if (auto* bar = dynamic_cast<CToolBar*>(FromHandle(window)); bar && bar->pressed_ >= 0) {
            bar->items_[size_t(bar->pressed_)].state &= ~kButtonPressed;
            bar->RefreshItem(std::exchange(bar->pressed_, -1));
        }
    });
    return window;
}

void CToolBar::SetButtons(HINSTANCE resources, UINT bitmapId, std::span<const ToolBarButton> table) {
    try {
        // The table is copied before the window check, so it is kept even when the call ends in an
        // error.
        table_.assign(table.begin(), table.end());
        if (!GetHwnd()) throw CWinException(winfail::kToolBarBitmapSize);
        items_.clear();
        rects_.clear();
        // Both are indexes into the old items and would point at the wrong button, or past the
        // end, after the rebuild.
        hot_ = pressed_ = -1;
        const ResourceModule* module = resources ? resources : CApp::GetLanguageModule();
        normal_ = CutImages(LoadBitmapResource(module, bitmapId));
        // MakeGrayBitmap changes the strip it is given, so a strip is loaded again for it, and the
        // normal images are cut before that.
        CDIBPtr greyStrip = LoadBitmapResource(module, bitmapId);
        MakeGrayBitmap(greyStrip.Get());
        grey_ = CutImages(greyStrip);
        items_ = BuildToolBarItems(table_, [module](uint32_t id) { return LoadResourceString(module, id); });
        paddingX_ = NeedsTextPadding(table_) ? kTextPaddingX : kDefaultPaddingX;
        // Needs the new items and paddingX_, so it comes after both.
        Layout();
        GetHwnd()->Refresh();
    } catch (const CWinException& e) {
        e.Report();
    }
}

// Rebuilds the rectangles from left to right without gaps, one for each item, separators included,
// so that rects_[i] belongs to items_[i]. Call it after a change of items, padding or window
// height.
void CToolBar::Layout() {
    rects_.clear();
    const wxFont font = SchemeFont();
    int x = 0;
    const int height = GetHwnd() ? GetHwnd()->GetClientSize().y : GetHeight();
    // Centres the buttons: a client height of 40 gives a top of 5 for the 30 pixel buttons. In a
    // window that is too low they start at 0 and are cut off at the bottom.
    const int top = std::max(0, (height - kButtonHeight) / 2);
    for (const ToolBarItem& item : items_) {
        int width = kSeparatorWidth;
        if (!item.separator) {
            int textWidth = 0;
            if ((item.style & kButtonShowText) && !item.text.empty() && GetHwnd())
                GetHwnd()->GetTextExtent(item.text, &textWidth, nullptr, nullptr, nullptr, &font);
            width = ToolBarButtonWidth(item.image >= 0, textWidth, paddingX_);
        }
        rects_.push_back({x, top, x + width, top + kButtonHeight});
        x += width;
    }
}

// The rectangles start at 0 and touch each other, so the right edge of the last one is the width
// of the whole row.
int CToolBar::GetMaxWidth() { return rects_.empty() ? 0 : rects_.back().right; }

// Updates both the table record and the item on screen. The record's state is replaced as a whole,
// while the item only gains the enabled bit and so keeps a checked bit. Records marked as labels
// are left alone.
void CToolBar::EnableButton(UINT command) {
    const auto record = std::find_if(table_.begin(), table_.end(), [command](const auto& r) { return r.command == command; });
    if (record != table_.end()) {
        if (record->flags & kButtonLabel) return;
        record->state = kButtonEnabled;
    }
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].separator && items_[i].command == command) {
            // A button that is enabled already is not painted again.
            if (items_[i].state & kButtonEnabled) break;
            items_[i].state |= kButtonEnabled;
            RefreshItem(int(i));
            break;
        }
}

// Counterpart of EnableButton, with the same exception for labels. pressed_ is not changed here:
// if the button is being held down, its release sends no command as long as it stays disabled,
// because Clickable is asked again.
void CToolBar::DisableButton(UINT command) {
    const auto record = std::find_if(table_.begin(), table_.end(), [command](const auto& r) { return r.command == command; });
    if (record != table_.end()) {
        if (record->flags & kButtonLabel) return;
        record->state = kButtonIndeterminate;
    }
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].separator && items_[i].command == command) {
            // Nothing visible would change, so no repaint is requested.
            if (!(items_[i].state & (kButtonEnabled | kButtonPressed)) && hot_ != int(i)) break;
            items_[i].state &= ~(kButtonEnabled | kButtonPressed);
            if (hot_ == int(i)) hot_ = -1;
            RefreshItem(int(i));
            break;
        }
}

// Returns 0 for an unknown command, which reads as disabled. The first match wins, here and in the
// other lookups by command, so two buttons with the same command would share the state of the
// first.
uint32_t CToolBar::GetButtonState(UINT command) const {
    for (const ToolBarItem& item : items_)
        if (!item.separator && item.command == command) return item.state;
    return 0;
}

std::wstring CToolBar::GetButtonText(UINT command) const {
    for (const ToolBarItem& item : items_)
        if (!item.separator && item.command == command) return item.text;
    return {};
}

RECT CToolBar::GetItemRect(size_t index) const { return index < rects_.size() ? rects_[index] : RECT{}; }

// The right and bottom edges do not belong to a rectangle, so a point on the border of two
// neighbours hits only the second. Separators are found too; Clickable sorts them out.
int CToolBar::ItemAt(int x, int y) const {
    for (size_t i = 0; i < rects_.size(); ++i)
        if (x >= rects_[i].left && x < rects_[i].right && y >= rects_[i].top && y < rects_[i].bottom) return int(i);
    return -1;
}

bool CToolBar::Clickable(int index) const {
    return index >= 0 && size_t(index) < items_.size() && !items_[size_t(index)].separator &&
           (items_[size_t(index)].state & kButtonEnabled);
}

void CToolBar::RefreshItem(int index) {
    if (GetHwnd() && index >= 0 && size_t(index) < rects_.size()) GetHwnd()->RefreshRect(ToWx(rects_[size_t(index)]));
}

// Accepts any result of ItemAt: a separator, a disabled button or -1 clears the highlight. The
// tooltip follows the hot button, so it is asked for only when that button changes.
void CToolBar::SetHot(int index) {
    if (!Clickable(index)) index = -1;
    if (index == hot_) return;
    // Only the two buttons concerned are painted again.
    RefreshItem(std::exchange(hot_, index));
    RefreshItem(hot_);
    AskToolTip(hot_);
}

// Asks the parent for the text with a TTN_GETDISPINFOW notification, handled before the call
// returns. The parent may fill szText or point lpszText at its own string, which is copied here at
// once. An empty answer, or index -1, removes the tooltip.
void CToolBar::AskToolTip(int index) {
    HWND window = GetHwnd();
    if (!window) return;
    std::wstring text;
    if (index >= 0) {
        NMTTDISPINFOW info{};
        info.hdr = {window, items_[size_t(index)].command, TTN_GETDISPINFOW};
        if (window->GetParent()) StaticWindowProc(window->GetParent(), WM_NOTIFY, info.hdr.idFrom, LPARAM(&info));
        // Ends the text inside its 80 characters, even if the parent filled the array completely.
        info.szText[79] = 0;
        text = info.lpszText ? info.lpszText : info.szText;
    }
    if (text.empty()) window->UnsetToolTip();
    else window->SetToolTip(text);
}

LRESULT CToolBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetHwnd();
    switch (message) {
    case WM_PAINT:
        if (GetPaintDC()) Paint(*GetPaintDC());
        return 0;
    // Counts as handled, so the toolkit does not erase the background that Paint is going to fill.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
        const int hot = hot_;
        // The vertical position of the buttons depends on the client height.
        Layout();
        hot_ = hot;
        if (window) window->Refresh();
        return 0;
    }
    case WM_MOUSEMOVE:
        if (pressed_ < 0) SetHot(ItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONDOWN: {
        const int index = ItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (!Clickable(index) || !window) return 0;
        pressed_ = index;
        items_[size_t(index)].state |= kButtonPressed;
        // With the capture, the release arrives here even when the pointer has left the bar.
        if (!window->HasCapture()) window->CaptureMouse();
        RefreshItem(index);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (pressed_ < 0 || !window) return 0;
        // Cleared before the capture is released, so that a capture handler running then finds no
        // press to cancel.
        const int index = std::exchange(pressed_, -1);
        items_[size_t(index)].state &= ~kButtonPressed;
        if (window->HasCapture()) window->ReleaseMouse();
        RefreshItem(index);
        const int under = ItemAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // The highlight was frozen during the press and has to catch up with the pointer.
        SetHot(under);
        // Dragging off the button before the release cancels the click.
        if (under == index && Clickable(index) && window->GetParent()) {
            // The parent may destroy the bar while handling the command: nothing is touched after.
            StaticWindowProc(window->GetParent(), WM_COMMAND, MAKEWPARAM(int(items_[size_t(index)].command), 0),
                             LPARAM(window));
        }
        return 0;
    }
    default: return CWin::WndProc(message, wParam, lParam);
    }
}

void CToolBar::Paint(wxDC& dc) {
    HWND window = GetHwnd();
    if (!window) return;
    const wxSize size = window->GetClientSize();
    NMTBCUSTOMDRAW draw{};
    draw.nmcd.hdr = {window, 0, NM_CUSTOMDRAW};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.hdc = &dc;
    draw.nmcd.rc = {0, 0, size.x, size.y};
    // The first stage fills the background; without the item flag in its answer no button is
    // drawn.
    if (!(OnNotify(0, &draw) & CDRF_NOTIFYITEMDRAW)) return;
    for (size_t i = 0; i < items_.size(); ++i) {
        const ToolBarItem& item = items_[i];
        if (item.separator) continue;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.rc = rects_[i];
        draw.nmcd.dwItemSpec = item.command;
        draw.nmcd.uItemState = (int(i) == hot_ ? CDIS_HOT : 0) | ((item.state & kButtonPressed) ? CDIS_SELECTED : 0) |
                               ((item.state & kButtonChecked) ? CDIS_CHECKED : 0) |
                               ((item.state & kButtonEnabled) ? 0 : CDIS_DISABLED);
        // Packs the image index and the label mark, which OnCustomDraw takes apart with
        // ItemImageIndex and ItemIsLabel.
        draw.nmcd.lItemlParam = LPARAM(item.itemData);
        OnNotify(0, &draw);
    }
}

LRESULT CToolBar::OnNotify(WPARAM, void* header) {
    auto* hdr = static_cast<NMHDR*>(header);
    if (hdr && hdr->code == NM_CUSTOMDRAW) return OnCustomDraw(static_cast<NMTBCUSTOMDRAW*>(header));
    return 0;
}

LRESULT CToolBar::OnCustomDraw(NMTBCUSTOMDRAW* draw) {
    if (!draw || !draw->nmcd.hdc) return 0;
    wxDC& dc = *draw->nmcd.hdc;
    const CrispDrawing crisp(dc);
    const CColorScheme* scheme = CColorScheme::GetInstance();
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        GradientRect(dc, draw->nmcd.rc, scheme->GetToolBarTopColor(), scheme->GetToolBarBottomColor(), 0);
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const int image = ItemImageIndex(uint32_t(draw->nmcd.lItemlParam));
        const bool label = ItemIsLabel(uint32_t(draw->nmcd.lItemlParam));
        const UINT itemState = draw->nmcd.uItemState;
        RECT r = draw->nmcd.rc;
        // Leaves one pixel free on each side, so the frames of two neighbours do not touch. A 30
        // pixel button is drawn 28 high, and its image starts 2 pixels further down.
        r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
        const int width = r.right - r.left, height = r.bottom - r.top;
        if ((itemState & (CDIS_HOT | CDIS_SELECTED)) || label) {
            GradientRect(dc, r, scheme->GetButtonHotTopColor(), scheme->GetButtonHotBottomColor(), 0);
            dc.SetPen(wxPen(SchemeColour(scheme->GetButtonHotFrameColor())));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(wxRect(r.left, r.top, width, height));
        }
        const UINT command = UINT(draw->nmcd.dwItemSpec);
        const uint32_t state = GetButtonState(command);
        const auto& images = (state & kButtonEnabled) ? normal_ : grey_;
        auto drawImage = [&](int x, int y) {
            // An index beyond the end of the strip draws nothing.
            if (image >= 0 && size_t(image) < images.size()) dc.DrawBitmap(images[size_t(image)], x, y, true);
        };
        const std::wstring text = GetButtonText(command);
        // A text longer than 260 characters is not drawn; the button then shows its image alone,
        // if it has one.
        if (!text.empty() && text.size() <= 260) {
            COLORREF colour = scheme->GetButtonDisabledTextColor();
            if ((state & (kButtonChecked | kButtonPressed)) || (itemState & (CDIS_HOT | CDIS_SELECTED)) || label)
                colour = scheme->GetButtonHotTextColor();
            else if (state & kButtonEnabled)
                colour = scheme->GetButtonTextColor();
            dc.SetFont(SchemeFont());
            dc.SetTextForeground(SchemeColour(colour));
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            wxCoord textWidth = 0, textHeight = 0;
            dc.GetTextExtent(text, &textWidth, &textHeight);
            int textX = r.left + (width - textWidth) / 2;
            if (image != -1) {
                // Splits the free width into three equal gaps. With a width of 100 and a text of
                // 46, g is 10: the image starts at 10, the text at 44, and 10 pixels remain on the
                // right.
                const int g = (width - textWidth - kButtonImageSize) / 3;
                drawImage(r.left + g, r.top + (height - kButtonImageSize) / 2);
                textX = r.left + 2 * g + kButtonImageSize;
            }
            // Keeps a text that is too wide out of the neighbouring buttons. The region has to be
            // removed again, or it would also limit what is drawn next.
            dc.SetClippingRegion(wxRect(r.left, r.top, width, height));
            dc.DrawText(text, textX, r.top + (height - textHeight) / 2);
            dc.DestroyClippingRegion();
        } else if (image != -1) {
            drawImage(r.left + (width - kButtonImageSize) / 2, r.top + (height - kButtonImageSize) / 2);
        }
        return CDRF_SKIPDEFAULT;
    }
    default: return 0;
    }
}
