/*
 * Lists the image sources that the session reports, lets the user pick one and opens it when Next
 * is pressed. Rows are sorted by name, so each row carries the source's index in the session's
 * list as item data, and that index is what opens the source. The opened source and its controller
 * are kept while the same row stays chosen, so going back and forth does not reopen it. Selection
 * changes and page activation both lead to UpdateWizardButtons, which works from the event loop
 * rather than at once.
 */
#include "ImportUI/AcquireSource.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Browser/IBrowser.h"
#include "Controls/Icon.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/AcquireFLController.h"
#include "Import/TwainSession.h"
#include "ImportUI/AcquireWizard.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"

CAcquireSource::CAcquireSource(CAcquireWizard& sheet, IBrowser* frame, CTwainSession& session, int parameter)
    : CWizard97Page(sheet, CAcquireWizard::kSourcePage, kHeaderTitle, kHeaderSubtitle),
      m_wizard(sheet),
      m_frame(frame),
      m_session(session),
      m_parameter(parameter) {
    const int cx = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X), cy = wxSystemSettings::GetMetric(wxSYS_SMALLICON_Y);
    // GetMetric gives -1 for a metric the platform does not know, so the size falls back to 16 by
    // 16.
    const wxSize iconSize(cx > 0 ? cx : 16, cy > 0 ? cy : 16);
    m_images.Create(iconSize.x, iconSize.y, true, 2);
    // When no icon can be made the image list stays empty, and FillSourceList then gives its rows
    // image -1, meaning none.
    if (HICON icon = CreateIconFromAlphaResource(nullptr, kIcon, iconSize.x, iconSize.y,
                                                 wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW))) {
        m_images.Add(BitmapFromIcon(icon));
        DestroyIcon(icon);
    }

    wxWindow* body = Body();
    m_list = new wxListCtrl(body, kListId, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_HEADER | wxLC_SORT_ASCENDING | wxBORDER_THEME);
    m_list->SetName("AcquireSourceList");
    // SetImageList leaves ownership with the page, where AssignImageList would hand it to the
    // control; m_images is a member and must not be deleted by the list.
    m_list->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    m_list->AppendColumn(wxString(LoadResourceString(nullptr, kColumnText)), wxLIST_FORMAT_LEFT);
    auto* settings = new wxButton(body, kCameraSettingsId, _("&Settings..."));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_list, 1, wxEXPAND);
    column->Add(settings, 0, wxALIGN_RIGHT | wxTOP, FromDIP(8));
    body->SetSizer(column);

    // One column across the list, room left for a vertical scroll bar.
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // With a client width of 300 and a scroll bar of 17 the column gets 283. Zero and negative
        // results are skipped because negative widths have special autosize meanings in
        // wxListCtrl.
        const int width = m_list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
        if (width > 0) m_list->SetColumnWidth(0, width);
        event.Skip();
    });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        UpdateWizardButtons();
        event.Skip();
    });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        UpdateWizardButtons();
        event.Skip();
    });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CAcquireSource::OnItemActivated, this);
    settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCameraSettings(); });

    FillSourceList();
    // Must follow FillSourceList. An empty list, also after a failed OpenSourceManager, keeps Next
    // disabled.
    m_noSources = m_list->GetItemCount() == 0;
    UpdateWizardButtons();
}

CAcquireSource::~CAcquireSource() = default;

// Session names "Scan B" (0) and "cam A" (1) become the rows "cam A" with data 1 and "Scan B" with
// data 0.
void CAcquireSource::FillSourceList() {
    m_list->DeleteAllItems();
    if (!m_session.OpenSourceManager(&m_wizard)) return;
    std::vector<std::wstring> names;
    m_session.GetSourceNames(names);
    std::wstring stored;
    if (const OptionsPtr<CAcquireOptions>& options = m_wizard.GetAcquireOptions(); !!options)
        stored = options.Lock()->m_twainSource;
    // In name order, letter case aside, as a sorted list view keeps its entries; the item data
    // stays the index in the connection's list.
    std::vector<std::pair<wxString, int>> entries;
    for (size_t i = 0; i < names.size(); ++i) entries.emplace_back(wxString(names[i]), int(i));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.CmpNoCase(b.first) < 0; });
    for (const auto& [name, index] : entries) {
        // The row number comes from InsertItem, since the list has a sort style and may choose the
        // place itself.
        const long row = m_list->InsertItem(m_list->GetItemCount(), name, m_images.GetImageCount() ? 0 : -1);
        m_list->SetItemData(row, index);
        // This match is exact in letter case, unlike the sort, and selects the source stored by an
        // earlier OnWizardNext.
        if (!stored.empty() && names[size_t(index)] == stored) {
            m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_list->EnsureVisible(row);
        }
    }
}

void CAcquireSource::UpdateWizardButtons() {
    // The constructor calls this before the wizard has added the page to the sheet, so Pages() and
    // the current page are read only once the event loop runs.
    CallAfter([this] {
        const bool first = !Sheet().Pages().empty() && Sheet().Pages().front() == this;
        int buttons = first ? 0 : PSWIZB_BACK;
        if (!m_noSources && m_list->GetSelectedItemCount() > 0) buttons |= PSWIZB_NEXT;
        Sheet().SetWizardButtons(buttons);
        if (m_wizard.GetCurrentPage() == this) m_wizard.TellPage();
    });
}

bool CAcquireSource::OnSetActive() {
    UpdateWizardButtons();
    return true;
}

void CAcquireSource::OnItemActivated(wxListEvent&) {
    if (m_session.GetSourceCount() > 0) Sheet().PressButton(WizardButton::Next);
}

// Returns the id of the page to show, or -1 when no row is selected or the source does not open.
int CAcquireSource::OnWizardNext() {
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) return -1;
    const int index = int(m_list->GetItemData(row));
    const OptionsPtr<CAcquireOptions>& options = m_wizard.GetAcquireOptions();
    if (m_parameter == 0 && !!options) options.Lock()->m_deviceType = 0;
    // If source 1 is open and the user comes back and picks 1 again, nothing is reopened; picking
    // 0 replaces both source and controller.
    if (!m_controller || index != m_controllerSource) {
        // The controller holds a pointer to the session, so it goes before the source is closed.
        // It also stays null after a failed open, which makes the next try enter this branch even
        // for the same index.
        m_controller.reset();
        m_session.CloseSource();
        if (!m_session.OpenSource(index)) {
            MessageBoxIDs(nullptr, this, kOpenFailedText, CAcquireWizard::kCaption, MB_OK | MB_ICONERROR);
            return -1;
        }
        m_controllerSource = index;
        // The name is stored only after the source has opened, so a failed choice does not replace
        // the last working one.
        if (!!options) options.Lock()->m_twainSource = m_list->GetItemText(row).ToStdWstring();
        m_controller = std::make_unique<CAcquireFLControllerTwain>(m_frame, &m_session);
    }
    m_wizard.PushPage(CAcquireWizard::kSourcePage);
    return CAcquireWizard::kModePage;
}

int CAcquireSource::OnWizardBack() { return m_wizard.PopPage(); }

void CAcquireSource::OnHelp() { OpenHelpTopic(CAcquireWizard::kHelpTopic, this); }

void CAcquireSource::OnCameraSettings() {
    // This goes by the focused row, not the selected one, and uses only its name; the source need
    // not be open.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (row < 0) return;
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    CPlugInManager* plugIns = data ? data->GetPlugInManager() : nullptr;
    if (!plugIns) return;
    int model = -1;
    if (DC_PlugIn* plugIn = plugIns->FindCameraPlugIn(m_list->GetItemText(row).utf8_str().data(), &model))
        plugIn->ShowPlugInDialog(static_cast<wxWindow*>(&m_wizard));
}
