#include "ChromeUI/LumvueMenuBar.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"

CModeBarStandIn::CModeBarStandIn(wxWindow* parent) : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wchar_t* names[] = {L"Browse", L"View", L"Edit", L"Online"};
    for (int mode = 0; mode < 4; ++mode) {
        auto* button = new wxButton(this, kModeBrowseCommand + mode, names[mode], wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT | wxBORDER_NONE);
        button->Bind(wxEVT_BUTTON, [this, mode](wxCommandEvent&) {
            wxCommandEvent command(wxEVT_MENU, kModeBrowseCommand + mode);
            command.SetEventObject(this);
            wxWindow* frame = wxGetTopLevelParent(this);
            if (frame) frame->GetEventHandler()->ProcessEvent(command);
        });
        row->Add(button, 0, wxEXPAND);
    }
    SetSizer(row);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        SetMode(m_mode);
        e.Skip();
    });
    SetMode(0);
}

void CModeBarStandIn::SetMode(int mode) {
    m_mode = mode;
    // The mode bar's own colours: the current mode stands out.
    SetBackgroundColour(UiColour(GetUiModeBarColor9()));
    for (int i = 0; i < 4; ++i) {
        wxWindow* button = FindWindow(kModeBrowseCommand + i);
        if (!button) continue;
        button->SetBackgroundColour(UiColour(i == mode ? GetUiModeBarColor3() : GetUiModeBarColor5()));
        button->SetForegroundColour(UiColour(i == mode ? GetUiModeBarColor12() : GetUiModeBarColor1()));
    }
    Refresh();
}

CLumvueMenuBar::CLumvueMenuBar(wxWindow* parent, const MenuModel& menus, FrameKind kind)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT),
      m_menus(menus),
      m_kind(kind) {
    SetArtProvider(new CLumvueToolBarArt);
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        const int index = GetToolPos(event.GetId());
        if (index >= 0 && size_t(index) < m_menus.menus.size()) {
            OpenMenu(size_t(index));
        } else {
            event.Skip();
        }
    });
    Rebuild();
}

void CLumvueMenuBar::SetMenus(MenuModel menus, const MenuCommandTable* table,
                              const std::vector<ExtensionCommand>* extra) {
    m_menus = std::move(menus);
    if (table) PrepareMenu(m_menus, *table, extra, m_kind);
    Rebuild();
}

void CLumvueMenuBar::Rebuild() {
    Clear();
    for (const MenuItem& menu : m_menus.menus) {
        wxString text(menu.text);
        text.Replace("&", "");
        AddTool(wxWindow::NewControlId(), text, wxBitmapBundle());
    }
    Realize();
}

wxMenu* CLumvueMenuBar::BuildMenu(const std::vector<MenuItem>& items) {
    auto* menu = new wxMenu;
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->AppendSeparator();
        } else if (item.popup) {
            menu->AppendSubMenu(BuildMenu(item.items), item.text);
        } else {
            item.checkable ? menu->AppendCheckItem(item.command, item.text) : menu->Append(item.command, item.text);
        }
    }
    return menu;
}

void CLumvueMenuBar::OpenMenu(size_t index) {
    if (index >= m_menus.menus.size()) return;
    wxAuiToolBarItem* item = FindToolByIndex(int(index));
    wxMenu* menu = BuildMenu(m_menus.menus[index].items);
    const wxRect rect = item ? GetToolRect(item->GetId()) : wxRect();
    // The commands go to the frame, as a menu bar's would.
    wxWindow* frame = wxGetTopLevelParent(this);
    if (frame) {
        menu->SetInvokingWindow(nullptr);
        frame->PopupMenu(menu, frame->ScreenToClient(ClientToScreen(rect.GetBottomLeft())));
    }
    delete menu;
}

std::optional<size_t> CLumvueMenuBar::MenuForMnemonic(wxChar key) const {
    for (size_t i = 0; i < m_menus.menus.size(); ++i) {
        const std::wstring& text = m_menus.menus[i].text;
        const size_t amp = text.find(L'&');
        if (amp != std::wstring::npos && amp + 1 < text.size() && wxToupper(text[amp + 1]) == wxToupper(key)) return i;
    }
    return std::nullopt;
}

std::optional<COLORREF> CLumvueMenuBar::GetBackgroundColor() const {
    const COLORREF colour = GetUiBarBackgroundChoice(m_choice);
    return colour == CLR_INVALID ? std::nullopt : std::optional<COLORREF>(colour);
}

CLumvueMenuAndModeBar::CLumvueMenuAndModeBar(wxWindow* frame, const MenuModel& menus, FrameKind kind)
    : CLumvueMenuBar(frame, menus, kind), m_modeBar(new CModeBarStandIn(this)) {
    Rebuild();
    // Alt+letter opens the menu of that mnemonic; plain F10 does nothing.
    frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_ALT && IsShown()) {
            if (auto index = MenuForMnemonic(wxChar(event.GetKeyCode()))) {
                CallAfter([this, i = *index] { OpenMenu(i); });
                return;
            }
        }
        event.Skip();
    });
}

void CLumvueMenuAndModeBar::Rebuild() {
    CLumvueMenuBar::Rebuild();
    // The mode bar sits at the strip's right end, at the strip's height.
    AddStretchSpacer();
    AddControl(m_modeBar);
    Realize();
}
