/*
 * Runs the edit mode panel: a row of mode buttons, tabs of command links, undo and redo, and a
 * bottom row for finishing, stepping and the page menu. Create builds the windows once, hidden,
 * and takes the tabs from a menu template. SetEditManager later supplies the object that nearly
 * every action and enabled state depends on, and a null manager leaves the panel inert. A clicked
 * link travels from its container through the tab to OnCommand, which opens the filter group.
 * Requests to leave or switch mode go to the manager's host. Undo and redo states are refreshed
 * only while the page is shown, so OnShown has to follow showing it.
 */
#include "EditUI/EditModePage.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "ControlsUI/ButtonST.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditModeGroupContainerCtrl.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/MenuOpenEvent.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Foundation/BitmapHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Viewer/HostCallbacks.h"

namespace {

constexpr unsigned kDevelopTip = 26128, kEditTip = 27277, kDoneTip = 27264, kMenuTip = 27266, kCloseTip = 27265,
                   kPreviousTip = 27267, kNextTip = 27268;
constexpr int kPreviousIcon = 27246, kNextIcon = 27247;
constexpr int kMargin = 3;

// A width of 0 marks a button that Relayout stretches to fit the page. The other widths, and all
// the heights, are read back from the button by Relayout.
struct ButtonRow {
    int id;
    const wchar_t* label;
    int width, height;
};
// In the order the page keeps them.
constexpr ButtonRow kButtonRows[] = {
    {CEditModePage::kEditButton, L"Edit", 0, 28},       {CEditModePage::kDevelopButton, L"Develop", 0, 28},
    {CEditModePage::kUndoButton, L"Undo", 0, 22},       {CEditModePage::kRedoButton, L"Redo", 0, 22},
    {CEditModePage::kDoneButton, L"Done", 64, 26},      {CEditModePage::kMenuButton, L"Menu", 60, 26},
    {CEditModePage::kCloseButton, L"Close", 64, 26},    {CEditModePage::kPreviousButton, L"", 26, 26},
    {CEditModePage::kNextButton, L"", 26, 26},
};

std::wstring Text(const ResourceModule* module, unsigned id, const wchar_t* fallback) {
    return LoadResourceStringOr(module, id, fallback);
}

wxFont BoldFont(int pixelHeight) {
    // The stock GUI font's family: no face name is assumed installed.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A width of 0 lets the font choose its natural width for this height.
    font.SetPixelSize(wxSize(0, pixelHeight));
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

}  // namespace

// ---- the tab ----------------------------------------------------------------------------------

bool CEditModeTab::Create(wxWindow* tabControl, const EditModeTabItem& item) {
    if (!wxWindow::Create(tabControl, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    SetBackgroundColour(SchemeColour(GetEditPanelColors().panelAccent));
    SetForegroundColour(SchemeColour(GetEditPanelColors().panelText));
    auto* container = new CEditModeGroupContainerCtrl;
    if (!container->CreateFromMenu(this, item.groups)) {
        // The container has not been stored in m_container yet, so it must be deleted here.
        delete container;
        return false;
    }
    m_container = container;
    // The lambda reads m_callback at the time of each query, so the page may set the callback
    // after Create. An empty result means there is no answer for this command, which differs from
    // false.
    m_container->SetCommandStateSource([this](int command) -> std::optional<bool> {
        if (command < 0 || command > 32767 || !m_callback) return std::nullopt;
        return m_callback->OnUpdateCommand(command);
    });
    m_container->LoadExpandStates();
    Bind(wxEVT_MENU, &CEditModeTab::OnMenu, this);
    // The container is sized only here, so it fills the tab apart from a margin above and below.
    // Skip lets the default size handling run as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const wxSize client = GetClientSize();
        m_container->SetSize(0, CEditModeGroupContainerCtrl::kVerticalMargin, client.x,
                             std::max(0, client.y - 2 * CEditModeGroupContainerCtrl::kVerticalMargin));
        event.Skip();
    });
    Show();
    return true;
}

void CEditModeTab::OnMenu(wxCommandEvent& event) {
    const int command = event.GetId();
    // The event is not skipped, so a link's command stops at the tab and does not climb on to the
    // page's own menu handler.
    if (command >= 0 && command <= 32767 && m_callback) m_callback->OnCommand(command);
}

// ---- the page ---------------------------------------------------------------------------------

CEditModePage::CEditModePage() {
    m_tabFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_tabFont.SetPixelSize(wxSize(0, 14));
    m_topFont = BoldFont(18);
    m_bottomFont = BoldFont(16);
}

// The buttons, tab control and tabs are child windows, which wxWidgets destroys with their
// parents, so the raw pointers need no delete.
CEditModePage::~CEditModePage() = default;

bool CEditModePage::Create(wxWindow* parent, wxWindowID id, const ResourceModule* module) {
    if (!wxPanel::Create(parent, id, wxPoint(0, 0), parent ? parent->GetClientSize() : wxDefaultSize,
                         wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE))
        return false;
    Hide();
    m_module = module;
    // These bare labels are kept because RefreshStepButton rebuilds the button text from them each
    // time the step changes.
    m_undoLabel = Text(module, kUndoLabel, L"Undo");
    m_redoLabel = Text(module, kRedoLabel, L"Redo");
    const EditPanelColors& colors = GetEditPanelColors();
    SetBackgroundColour(SchemeColour(colors.panelBack));
    SetForegroundColour(SchemeColour(colors.panelText));
    CreateButtons();
    // Until a manager answers: no steps to take back, no page commands.
    GetButton(kUndoButton)->Hide();
    GetButton(kRedoButton)->Hide();
    GetButton(kMenuButton)->Disable();

    m_tabControl = new CTabCtrlSetColors(this, kTabControl);
    m_tabControl->SetFont(m_tabFont);
    std::vector<EditModeTabItem> items;
    // If the template cannot be loaded, items stays empty and the page comes up with no tabs.
    if (const auto menu = LoadMenuTemplate(module, kToolsMenu)) items = EditModeTabsFromMenu(*menu);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* tab = new CEditModeTab;
        if (tab->Create(m_tabControl, items[i])) {
            tab->SetCallback(this);
            tab->Hide();
        } else {
            // Its item stays, without a window; the other tabs work.
            delete tab;
            tab = nullptr;
        }
        // A failed tab is stored as null so that m_tabs keeps the same indexes as the items in the
        // tab control. Loops over m_tabs therefore have to test for null.
        m_tabs.push_back(tab);
        m_tabControl->InsertItem(int(i), items[i].text);
    }
    m_tabControl->Bind(EVT_TAB_SELCHANGE, [this](wxCommandEvent&) {
        ShowTab(m_tabControl->GetCurSel());
        Update();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Relayout();
        event.Skip();
    });
    Bind(wxEVT_BUTTON, &CEditModePage::OnButton, this);
    Bind(wxEVT_MENU, &CEditModePage::OnMenuCommand, this);
    Bind(wxEVT_CHAR_HOOK, &CEditModePage::OnCharHook, this);
    ShowTab(0);
    m_tabControl->Raise();
    // The size handler was bound only a moment ago, so the first layout is requested directly.
    Relayout();
    return true;
}

// Has to run before any GetButton call whose result is used unchecked, since it fills m_buttons
// with every id in the table.
void CEditModePage::CreateButtons() {
    for (const ButtonRow& row : kButtonRows) {
        auto* button = new CVykButtonST;
        button->Create(this, row.id, row.label, wxDefaultPosition, wxSize(row.width, row.height));
        m_buttons.push_back(button);
    }
    ApplyThemeToButton(GetButton(kDevelopButton), kDevelopTip, false);
    ApplyThemeToButton(GetButton(kEditButton), kEditTip, false);
    ApplyThemeToButton(GetButton(kUndoButton), 0, false);
    ApplyThemeToButton(GetButton(kRedoButton), 0, false);
    ApplyThemeToButton(GetButton(kDoneButton), kDoneTip, true);
    ApplyThemeToButton(GetButton(kMenuButton), kMenuTip, true);
    ApplyThemeToButton(GetButton(kCloseButton), kCloseTip, true);
    ApplyThemeToPlainButton(GetButton(kPreviousButton), kPreviousIcon, kPreviousTip, 16, 16);
    ApplyThemeToPlainButton(GetButton(kNextButton), kNextIcon, kNextTip, 16, 16);
    for (int id : {kDevelopButton, kEditButton}) GetButton(id)->SetFont(m_topFont);
    for (int id : {kDoneButton, kMenuButton, kCloseButton}) GetButton(id)->SetFont(m_bottomFont);
}

// Returns null for an unknown id, or for any id before CreateButtons has run.
CVykButtonST* CEditModePage::GetButton(int id) const {
    for (CVykButtonST* button : m_buttons)
        if (button->GetId() == id) return button;
    return nullptr;
}

// Null can mean either an index out of range or a tab whose window could not be created.
CEditModeTab* CEditModePage::GetTab(int index) const {
    return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : nullptr;
}

// Places everything from the current client size. The guard covers size events that arrive before
// the buttons and tab control exist. Hidden undo and redo buttons are placed too, so their strip
// stays reserved and showing one needs no new layout.
void CEditModePage::Relayout() {
    if (m_buttons.empty() || !m_tabControl) return;
    const wxSize client = GetClientSize();
    const int w = client.x, h = client.y;
    CVykButtonST *develop = GetButton(kDevelopButton), *edit = GetButton(kEditButton);
    CVykButtonST *undo = GetButton(kUndoButton), *redo = GetButton(kRedoButton);
    CVykButtonST *done = GetButton(kDoneButton), *menu = GetButton(kMenuButton), *close = GetButton(kCloseButton);
    CVykButtonST *previous = GetButton(kPreviousButton), *next = GetButton(kNextButton);
    const int topHeight = develop->GetSize().y;
    develop->SetSize(kMargin, kMargin, std::max(0, w / 2 - kMargin), topHeight);
    // Subtracting w / 2 instead of halving again gives the odd pixel to this button: at width 301
    // the left one is 147 wide and this one 148.
    edit->SetSize(w / 2, kMargin, std::max(0, w - w / 2 - kMargin), topHeight);

    const int menuHeight = menu->GetSize().y, stepHeight = redo->GetSize().y;
    const int bottom = h - menuHeight - kMargin;
    menu->Move(kMargin, bottom);
    const int block = next->GetSize().x + done->GetSize().x + previous->GetSize().x;
    // Centres the three buttons as one block: widths of 26, 64 and 26 make 116, so at page width
    // 300 the block starts at 150 - 58 = 92.
    int x = w / 2 - block / 2;
    for (CVykButtonST* b : {next, done, previous}) {
        b->Move(x, bottom);
        x += b->GetSize().x;
    }
    close->Move(w - close->GetSize().x - kMargin, bottom);

    const int stepWidth = std::max(0, (w - 3 * kMargin) / 2);
    // The page is stacked upwards from the bottom edge. At height 400, with a 26 high bottom row
    // and 22 high step buttons, the bottom row starts at 371, the step buttons at 346, and the
    // space above ends at 343.
    const int stepTop = h - stepHeight - menuHeight - 2 * kMargin;
    undo->SetSize(kMargin, stepTop, stepWidth, stepHeight);
    redo->SetSize(w - stepWidth - kMargin, stepTop, stepWidth, stepHeight);

    int tabsBottom = h - stepHeight - menuHeight - 3 * kMargin;
    if (m_toolRow) {
        const int toolRowHeight = m_toolRow->GetBestSize().y;
        // The tool row takes its height and one margin from the tabs. Continuing the example, a 30
        // high row moves the end of the tabs from 343 to 310 and itself fills 313 to 343.
        tabsBottom -= toolRowHeight + kMargin;
        m_toolRow->SetSize(kMargin, tabsBottom + kMargin, std::max(0, w - 2 * kMargin), toolRowHeight);
    }
    const int tabsTop = kMargin + topHeight + kMargin;
    m_tabControl->SetSize(kMargin, tabsTop, std::max(0, w - 2 * kMargin), std::max(0, tabsBottom - tabsTop));
    // The tabs are children of the tab control, so this rectangle is in its client coordinates.
    // AdjustRect changes it in place to the area the tabs are given.
    RECT display{0, 0, m_tabControl->GetClientSize().x, m_tabControl->GetClientSize().y};
    m_tabControl->AdjustRect(&display);
    for (CEditModeTab* tab : m_tabs)
        if (tab) tab->SetSize(display.left, display.top, display.right - display.left, display.bottom - display.top);
}

void CEditModePage::SetToolRowWindow(wxWindow* window) {
    m_toolRow = window;
    Relayout();
}

void CEditModePage::SetEditManager(CEditMgr* manager) {
    m_manager = manager;
    // RefreshUndoButtons returns at once on a hidden page, so the page is shown for the call and
    // then put back as it was. The manager must be stored before this.
    const bool shown = IsShown();
    // The buttons follow the manager whether or not the page is shown yet.
    Show();
    RefreshUndoButtons();
    Show(shown);
    for (CEditModeTab* tab : m_tabs)
        if (tab) tab->GetContainer()->UpdateCommandStates();
}

void CEditModePage::RefreshStepButton(CVykButtonST* button, unsigned label, bool can, const wchar_t* text) {
    const std::wstring& bare = label == kUndoLabel ? m_undoLabel : m_redoLabel;
    // With the label "Undo" and the step text "Crop" the button reads "Undo: Crop". A null or
    // empty text, or no step to take, leaves the bare label.
    const std::wstring shown = can && text && *text ? bare + L": " + text : bare;
    button->SetLabel(LiteralLabel(shown));
    button->SetTooltipText(wxString(shown));
    // A step that cannot be taken hides its button instead of greying it.
    button->Show(can);
}

void CEditModePage::RefreshUndoButtons() {
    if (!IsShown()) return;
    CVykButtonST *undo = GetButton(kUndoButton), *redo = GetButton(kRedoButton);
    if (!undo || !redo) return;
    if (!m_manager) {
        RefreshStepButton(undo, kUndoLabel, false, nullptr);
        RefreshStepButton(redo, kRedoLabel, false, nullptr);
        // Without a manager no page command can run, so the menu button is greyed as well.
        GetButton(kMenuButton)->Disable();
        return;
    }
    RefreshStepButton(undo, kUndoLabel, m_manager->CanUndo() != 0, m_manager->GetUndoText());
    RefreshStepButton(redo, kRedoLabel, m_manager->CanRedo() != 0, m_manager->GetRedoText());
    // The menu button is for the commands that can act.
    static constexpr int kPageCommands[] = {kSaveAsCommand, kSendCopyCommand, kSaveCommand};
    GetButton(kMenuButton)->Enable(std::any_of(std::begin(kPageCommands), std::end(kPageCommands), [this](int command) {
        return m_manager->CanRunPageCommand(command) != 0;
    }));
}

// Makes up for refreshes skipped while the page was hidden, so it must be called once the page is
// visible.
void CEditModePage::OnShown() {
    RefreshUndoButtons();
    for (CEditModeTab* tab : m_tabs)
        if (tab) tab->GetContainer()->UpdateCommandStates();
}

void CEditModePage::ShowTab(int index) {
    if (index < 0 || index >= int(m_tabs.size())) return;
    // The test avoids selecting the current tab again, which matters when this call comes from the
    // selection handler itself.
    if (m_tabControl->GetCurSel() != index) m_tabControl->SetCurSel(index);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]) m_tabs[i]->Show(int(i) == index);
    m_tabControl->Raise();
    Refresh();
}

std::optional<bool> CEditModePage::OnUpdateCommand(int command) {
    const EditModeFilter* filter = FindEditModeFilter(command);
    // Empty means the command is not a filter link and the page has no say. A known filter without
    // a manager falls through to false below.
    if (!filter) return std::nullopt;
    // A link whose group has no page to show yet is greyed, as the Image menu's commands are.
    return m_manager && m_manager->IsFilterGroupAvailable(filter->group, m_filterContext) != 0 &&
           m_manager->OffersFilterGroup(filter->group, filter->page, m_manager->GetPixelFormat());
}

void CEditModePage::OnCommand(int command) {
    const EditModeFilter* filter = FindEditModeFilter(command);
    if (!filter || !m_manager) return;
    m_manager->OpenFilterGroup(filter->group, filter->page, 0, 0);
}

void CEditModePage::LeaveEditMode() {
    // Only asks the host; the page does not hide itself. Without a manager or host nothing
    // happens.
    if (IHostAppCB* host = m_manager ? m_manager->GetHost() : nullptr) host->RequestLeaveEditMode();
}

std::unique_ptr<wxMenu> CEditModePage::BuildPageMenu() const {
    auto menu = std::make_unique<wxMenu>();
    const auto stream = LoadMenuTemplate(m_module, kPageMenu);
    // The result is never null: a template that fails to load gives an empty menu, so callers can
    // dereference it.
    if (!stream) return menu;
    IHostAppCB* host = m_manager ? m_manager->GetHost() : nullptr;
    // Starts as savable, and counts only when the host reports a current item. With no host or no
    // item the save command therefore stays in the menu, enabled or not by the manager.
    int savable = 1;
    const bool hasItem = host && host->IsCurrentItemSavable(&savable);
    for (const MenuTemplateItem& item : FirstPopupItems(*stream)) {
        if (!item.command) {
            menu->AppendSeparator();
            continue;
        }
        // A current item that cannot be saved has no save command at all.
        if (int(item.command) == kSaveCommand && hasItem && !savable) continue;
        menu->Append(int(item.command), wxString(item.text));
        menu->Enable(int(item.command), m_manager && m_manager->CanRunPageCommand(int(item.command)) != 0);
    }
    return menu;
}

void CEditModePage::ShowPageMenu() {
    CVykButtonST* button = GetButton(kMenuButton);
    std::unique_ptr<wxMenu> menu = BuildPageMenu();
    // Has to come before PopupMenu, which does not return until the menu is closed. The local
    // unique_ptr keeps the menu alive for that time.
    NoteMenuWhenOpen(*menu, "edit page menu opened");
    // The position is in page coordinates, at the button's left and bottom edges. The chosen
    // command arrives in OnMenuCommand.
    PopupMenu(menu.get(), button->GetPosition().x, button->GetRect().GetBottom());
}

void CEditModePage::OnButton(wxCommandEvent& event) {
    switch (event.GetId()) {
    case kUndoButton:
    case kRedoButton:
        if (!m_manager) return;
        event.GetId() == kUndoButton ? m_manager->Undo() : m_manager->Redo();
        // Taking a step changes what can be undone and redone, so both buttons need new text and
        // visibility.
        RefreshUndoButtons();
        break;
    case kDoneButton:
    case kCloseButton: LeaveEditMode(); break;
    case kMenuButton: ShowPageMenu(); break;
    case kPreviousButton:
        if (m_manager) m_manager->PostPrevious();
        break;
    case kNextButton:
        if (m_manager) m_manager->PostNext();
        break;
    case kDevelopButton:
        if (IHostAppCB* host = m_manager ? m_manager->GetHost() : nullptr) host->SwitchEditToDevelop();
        break;
    // Ids without a case, kEditButton among them, are passed on to the parent window.
    default: event.Skip(); break;
    }
}

void CEditModePage::OnMenuCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    if (!m_manager) return;
    // Permission is asked again here because the event may not come from the page menu, where
    // disabled items cannot be chosen. A refused command falls through to Skip and travels on.
    if (command == kSaveAsCommand && m_manager->CanRunPageCommand(command))
        m_manager->PostSaveAs();
    else if ((command == kSendCopyCommand || command == kSaveCommand) && m_manager->CanRunPageCommand(command))
        m_manager->RunPageCommand(command);
    else
        event.Skip();
}

void CEditModePage::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The hook sees keys before the focused control does, so a plain Enter leaves edit mode even
    // when a button has the focus. With Shift, Ctrl or Alt held the key is passed on.
    if (!event.HasAnyModifiers() && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE))
        LeaveEditMode();
    else
        event.Skip();
}
