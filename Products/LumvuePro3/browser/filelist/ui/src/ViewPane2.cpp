#include "FileListUI/ViewPane2.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <wx/dcbuffer.h>

#include "Browser/IBrowser.h"
#include "Browser/ViewCommands.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "FileListUI/FileListWindows.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

namespace {

// The positions of the menu's entries that belong to the docked preview alone, last first.
constexpr int kDockedOnlyPositions[] = {9, 8, 7, 6};

int PreviewModeOf(IBrowser* frame) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    if (!options) return 4;
    auto group = options->GetBrowserOptions();
    auto lock = group.Lock();
    return lock.Get() ? lock->m_previewMode : 4;
}

}  // namespace

CViewPane2::CViewPane2(wxWindow* parent, IBrowser* frame, std::function<wxWindow*(wxWindow*)> makePreview)
    : wxWindow(parent, kId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN, "ViewPane2"),
      m_frame(frame),
      m_makePreview(std::move(makePreview)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxWindow::Show(false);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutChildren();
        event.Skip();
    });
    Bind(wxEVT_PAINT, &CViewPane2::OnPaint, this);
    // The preview's right clicks come up here as well.
    Bind(wxEVT_CONTEXT_MENU, &CViewPane2::OnContextMenu, this);
}

bool CViewPane2::Show(bool show) {
    if (show && !m_created) CreateChildren();
    const bool changed = wxWindow::Show(show);
    if (show) LayoutChildren();
    return changed;
}

void CViewPane2::CreateChildren() {
    m_created = true;
    if (m_makePreview) m_preview = m_makePreview(this);
    if (m_preview) {
        m_preview->SetId(kPreviewId);
        m_preview->SetName("PreviewCtrl2");
    }
    m_toolBar = new CLumvueToolBar(this, wxID_ANY, wxAUI_TB_DEFAULT_STYLE & ~wxAUI_TB_GRIPPER);
    m_toolBar->SetName(kToolBarName);
    m_toolBar->SetLabel(wxEmptyString);
    std::wstring error;
    if (!LoadFileListToolBar(*m_toolBar, kToolBarResource, kToolBarResource, m_images, error)) {
        // The preview still shows without its bar.
        std::fprintf(stderr, "Lumvue: %ls\n", error.c_str());
        m_toolBar->Destroy();
        m_toolBar = nullptr;
    }
    m_toolBarHeight = m_toolBar ? m_toolBar->GetBestSize().y + 3 : 0;
}

void CViewPane2::LayoutChildren() {
    if (!m_created) return;
    const wxSize client = GetClientSize();
    const int barHeight = std::min(m_toolBarHeight, client.y);
    if (m_preview) m_preview->SetSize(0, 0, client.x, std::max(client.y - barHeight, 0));
    if (m_toolBar) {
        const int width = std::min(m_toolBar->GetBestSize().x, client.x);
        m_toolBar->SetSize((client.x - width) / 2, client.y - barHeight, width, barHeight);
    }
    Refresh(false);
}

std::unique_ptr<wxMenu> CViewPane2::BuildContextMenu() const {
    const int checked = PreviewModeCommand(PreviewModeOf(m_frame));
    std::unique_ptr<wxMenu> menu =
        CheckMenuFromTemplate(nullptr, kContextMenu, [checked](int command) { return command == checked; });
    for (int position : kDockedOnlyPositions)
        if (position < int(menu->GetMenuItemCount())) menu->Destroy(menu->FindItemByPosition(size_t(position)));
    return menu;
}

void CViewPane2::OnContextMenu(wxContextMenuEvent& event) {
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    if (menu->GetMenuItemCount() == 0) return;
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(event.GetPosition());
    const int command = GetPopupMenuSelectionFromUser(*menu, at);
    wxWindow* target = m_frame ? m_frame->GetFrameWnd() : nullptr;
    if (command == wxID_NONE || !target) return;
    wxCommandEvent chosen(wxEVT_MENU, command);
    chosen.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(chosen);
}

void CViewPane2::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect all(GetClientSize());
    // The bar's own colour runs behind it, else the pane gradient.
    if (const std::optional<COLORREF> colour = m_toolBar ? m_toolBar->GetBackgroundColor() : std::nullopt) {
        dc.SetBrush(wxBrush(UiColour(*colour)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(all);
    } else {
        CLumvueVisualStyle::FillPaneGradient(dc, all, false);
    }
}
