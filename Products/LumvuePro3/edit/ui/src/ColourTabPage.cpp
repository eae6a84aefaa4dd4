/*
 * Provides what a tab page built from one ColourPageRow needs: tab data, a strength slider, a
 * reset button and a view tool to observe. GetTabInfo stores the host; before that, Refresh0 and
 * ObserveViewTool do nothing. Slider moves reach OnStrengthChanged through the notice handler,
 * while m_quiet holds back both that handler and the preview refresh.
 */
#include "EditUI/ColourTabPage.h"

#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

CColourTabPage::CColourTabPage(const ColourPageRow& row) : CTabFilterPage(row.templateId), m_row(row) {}

int CColourTabPage::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

int CColourTabPage::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    FillTabInfo(info, m_row.tabFlags, m_row.tabKind, GetTitle(0));
    return 1;
}

std::wstring CColourTabPage::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, m_row.titleId)); }

int CColourTabPage::MakeStrengthSlider(int top, int minimum, int maximum, int defaultValue) {
    m_strength = new CSafeFancySlider;
    m_strength->wxWindow::Create(this, kStrength, wxPoint(kLeft, top), wxSize(kWidth, 40));
    m_strength->SetLabel(wxString(LoadResourceString(nullptr, kStrengthText)));
    InitFancySlider(m_strength, minimum, maximum, defaultValue, kSliderLook);
    const wxSize size = m_strength->CalcSize();
    // A height of zero from CalcSize keeps the 40 pixels given at creation.
    if (size.y > 0) m_strength->SetSize(kWidth, size.y);
    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet || !m_strength ||
            notice.Sender() != m_strength)
            return;
        OnStrengthChanged(m_strength->GetValue());
    });
    // Both Make functions return the y just below their control, so a page can stack the next one
    // there.
    return top + m_strength->GetSize().y;
}

int CColourTabPage::MakeResetButton(int top) {
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    return top + kButton;
}

void CColourTabPage::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

void CColourTabPage::ShowStrength(int strength) {
    if (!m_strength) return;
    // The former value is put back instead of false, so a call made while the page is already
    // quiet doesn't end that quiet early.
    const bool quiet = m_quiet;
    m_quiet = true;
    m_strength->SetValue(strength);
    m_quiet = quiet;
}

CSubject* CColourTabPage::ObserveViewTool(ToolGuid id, const ToolInfo* hint) {
    if (!m_host) return nullptr;
    m_host->CreateTool(id, hint);
    auto* tool = static_cast<CSubject*>(m_host->GetTool());
    if (!tool) return nullptr;
    tool->Attach(this);
    m_tool = tool;
    return tool;
}

std::wstring CColourTabPage::TextOf(const CPresetItem& item) {
    // The length is bounded by the array, so text that fills it without a terminator is still read
    // within it.
    return {item.data.data(), wcsnlen(item.data.data(), item.data.size())};
}
