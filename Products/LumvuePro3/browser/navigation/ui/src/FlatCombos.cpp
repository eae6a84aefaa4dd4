#include "BrowserNavigationUI/FlatCombos.h"

#include <gtk/gtk.h>

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/BitmapHelpers.h"

namespace {

constexpr int kHotTimerId = 1;
constexpr int kHotPeriodMs = 100;
constexpr int kIconSize = 16;
constexpr int kIconLeft = 3;
constexpr int kIconMargin = kIconLeft + kIconSize + 3;

void FillSolid(wxDC& dc, const wxRect& rect, COLORREF colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(UiColour(colour)));
    dc.DrawRectangle(rect);
}

// The theme's entries are made for dialogs (34 pixels high in Adwaita): the strip's fields are as
// compact as the bars around them, so the entry gives up its minimum height and most padding.
void MakeEntryCompact(wxTextCtrl* text) {
    GtkWidget* entry = text ? static_cast<GtkWidget*>(text->GetHandle()) : nullptr;
    if (!entry) return;
    static GtkCssProvider* const provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "entry { min-height: 0; padding-top: 2px; padding-bottom: 2px; border-width: 0; box-shadow: none; }", -1,
                                        nullptr);
        return css;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    text->InvalidateBestSize();
}

}  // namespace

COLORREF CCustomColors::GetBackColor() const { return GetUiComboBackColor(); }
COLORREF CCustomColors::GetTextColor() const { return GetUiComboTextColor(); }
COLORREF CCustomColors::GetHotFrameColor() const { return GetUiMenuHighlightBorderColor(); }
COLORREF CCustomColors::GetFrameColor() const { return GetUiPaneGradientColor(); }

CMyComboBoxEx::CMyComboBoxEx() : m_colors(std::make_unique<CCustomColors>()), m_hotTimer(this, kHotTimerId) {}

CMyComboBoxEx::~CMyComboBoxEx() { m_hotTimer.Stop(); }

bool CMyComboBoxEx::Create(wxWindow* parent, wxWindowID id) {
    if (!CFlatComboBox::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER)) return false;
    // The generic combo paints first; ours replaces its flat drawing with the scheme's.
    Unbind(wxEVT_PAINT, &CMyComboBoxEx::OnPaintFlat, this);
    Bind(wxEVT_PAINT, &CMyComboBoxEx::OnPaintFlat, this);
    Bind(wxEVT_MOTION, &CMyComboBoxEx::OnMouseMove, this);
    if (wxTextCtrl* text = GetTextCtrl()) {
        text->Bind(wxEVT_MOTION, &CMyComboBoxEx::OnMouseMove, this);
        MakeEntryCompact(text);
    }
    InvalidateBestSize();
    Bind(wxEVT_TIMER, &CMyComboBoxEx::OnHotTimer, this, kHotTimerId);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { ApplyIconRoom(); });
    });
    // The list is made at its first opening.
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        event.Skip();
        ApplyColours();
    });
    ApplyColours();
    return true;
}

int CMyComboBoxEx::FieldHeight() const { return std::max(GetCharHeight() + 7, kIconSize + 6); }

int CMyComboBoxEx::WidthFor(const wxString& text) const {
    wxTextCtrl* field = GetTextCtrl();
    if (!field) return 0;
    // The entry's own padding comes with its size for the text; the rest of the combo is the button,
    // the frame and the icon's room, whatever width it has now.
    return field->GetSizeFromTextSize(field->GetTextExtent(text).x).x + GetSize().x - field->GetSize().x;
}

void CMyComboBoxEx::SetColors(CCustomColors* colors) {
    if (!colors || colors == m_colors.get()) return;
    m_colors.reset(colors);
    ApplyColours();
    Refresh();
}

void CMyComboBoxEx::ApplyColours() {
    const wxColour back = UiColour(m_colors->GetBackColor());
    SetBackgroundColour(back);
    if (wxTextCtrl* text = GetTextCtrl()) {
        text->SetBackgroundColour(back);
        text->SetForegroundColour(UiColour(GetEditTextColor()));
    }
    // The list in the same colours.
    if (wxComboPopup* popup = GetHandle() ? GetPopupControl() : nullptr)
        if (wxWindow* list = popup->GetControl()) {
            list->SetBackgroundColour(back);
            list->SetForegroundColour(UiColour(GetEditTextColor()));
            list->Refresh();
        }
}

void CMyComboBoxEx::SetDrawnImage(int32_t index) {
    if (!DrawsIcons()) index = -1;
    if (index == m_drawnImage) return;
    m_drawnImage = index;
    ApplyIconRoom();
    Refresh();
}

void CMyComboBoxEx::ApplyIconRoom() {
    // The text moves right of the icon; a combo not laid out yet gets the room at its first size.
    const wxSize size = GetClientSize();
    const int room = m_drawnImage >= 0 ? kIconMargin : 0;
    if (room == m_iconRoom || size.x <= 2 * (kIconMargin + size.y)) return;
    m_iconRoom = room;
    SetCustomPaintWidth(room);
}

void CMyComboBoxEx::InsertItem(const wxString& text, unsigned int at, int32_t image, int32_t selectedImage) {
    at = std::min<unsigned int>(at, GetCount());
    Insert(text, at);
    m_images.insert(m_images.begin() + std::min<size_t>(at, m_images.size()), Images{image, selectedImage});
}

int32_t CMyComboBoxEx::GetItemImage(unsigned int item, bool selected) const {
    if (item >= m_images.size()) return -1;
    const Images& images = m_images[item];
    return selected && images.selected >= 0 ? images.selected : images.image;
}

void CMyComboBoxEx::DeleteItem(unsigned int item) {
    if (item >= GetCount()) return;
    Delete(item);
    if (item < m_images.size()) m_images.erase(m_images.begin() + item);
}

void CMyComboBoxEx::ClearItems() {
    // Clear would also empty the field; the owner sets the field's text itself.
    while (GetCount() > 0) Delete(GetCount() - 1);
    m_images.clear();
}

void CMyComboBoxEx::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    if (item < 0 || unsigned(item) >= GetCount()) return;
    int x = rect.x + 2;
    if (DrawsIcons()) {
        // The entry under the list's highlight shows its selected image; the field its own.
        const bool highlighted = (flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL);
        const int32_t image = GetItemImage(unsigned(item), highlighted);
        if (const wxBitmap& icon = SystemIconBitmap(image, kIconSize); icon.IsOk())
            dc.DrawBitmap(icon, rect.x + kIconLeft, rect.y + (rect.height - kIconSize) / 2, true);
        x = rect.x + kIconMargin;
    }
    if (!(flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL))
        dc.SetTextForeground(UiColour(GetEditTextColor()));
    const wxString text = GetString(unsigned(item));
    dc.DrawText(text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CMyComboBoxEx::OnMeasureItem(size_t) const { return std::max(GetCharHeight() + 4, kIconSize + 2); }

void CMyComboBoxEx::DrawFlatTo(wxDC& dc) {
    const wxRect client(GetClientSize());
    const wxRect edit = GetTextRect();
    FillSolid(dc, client, m_colors->GetBackColor());
    // A one-pixel frame: lit while the mouse is over the control.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(UiColour(m_hot ? m_colors->GetHotFrameColor() : m_colors->GetFrameColor())));
    dc.DrawRectangle(client);
    if (DrawsIcons() && m_drawnImage >= 0)
        if (const wxBitmap& icon = SystemIconBitmap(m_drawnImage, kIconSize); icon.IsOk())
            dc.DrawBitmap(icon, kIconLeft, (client.height - 15) / 2, true);
    const wxRect button(edit.GetRight() + 1, client.y + 1, client.GetRight() - edit.GetRight() - 1, client.height - 2);
    if (button.width > 2 && button.height > 2)
        CLumvueVisualStyle::DrawComboBox(dc, button, !IsEnabled(), IsPopupShown(), m_hot, false, button);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void CMyComboBoxEx::OnPaintFlat(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawFlatTo(dc);
}

void CMyComboBoxEx::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    if (m_hot) return;
    m_hot = true;
    Refresh();
    m_hotTimer.Start(kHotPeriodMs);
}

void CMyComboBoxEx::OnHotTimer(wxTimerEvent&) {
    // The mouse left when it is outside the whole control (the field is a child of it).
    if (GetScreenRect().Contains(wxGetMousePosition())) return;
    m_hot = false;
    m_hotTimer.Stop();
    Refresh();
}

CQSComboBoxEx::CQSComboBoxEx() { SetColors(new CQSCustomColors); }

// The schemes give the box a faint text colour (3:1 on its field in the light scheme): where it
// does not stand out from the field as text must, the field's text is black or white instead.
COLORREF CQSComboBoxEx::GetEditTextColor() const {
    return ReadableTextOn(GetColors().GetBackColor(), GetUiQuickSearchTextColor());
}
