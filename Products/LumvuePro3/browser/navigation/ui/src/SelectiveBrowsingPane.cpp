/*
 * Stacks an information text over a selective browsing tree, with a narrow grip strip kept free at
 * the right edge. Width and auto-hide state are read on construction and written back on
 * destruction, provided a key path was given. The information part reaches the pane through two
 * callbacks, one that asks whether it is pinned and one that toggles it. The tree starts without
 * sources and gets them through Attach, while SlideStep opens or collapses the pane in steps.
 */
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"

#include "BrowserNavigationUI/SelectiveBrowsingTree.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "FileList/TocPaneModel.h"
#include "Foundation/ResourceModule.h"

namespace {
constexpr wchar_t kWidthValue[] = L"SBPaneWidth", kAutoHideValue[] = L"SBPaneAutoHide";
constexpr int kInfoString = 3370;
}  // namespace

CSelectiveBrowsingInfoPane::CSelectiveBrowsingInfoPane(wxWindow* parent, wxWindowID id, std::function<bool()> pinned,
                                                       std::function<void()> togglePin)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_pinned(std::move(pinned)),
      m_togglePin(std::move(togglePin)) {
    SetName("SelectiveBrowsingInfoPane");
    m_text = new wxStaticText(this, kTextId, wxString(), wxPoint(3, 3), wxDefaultSize, wxST_NO_AUTORESIZE);
    // Without a toggle callback there is no pin button, and the later methods test m_pin for that.
    if (m_togglePin) {
        m_pin = new CButtonST();
        m_pin->Create(this, kPinId, wxString(), wxPoint(0, 3), wxSize(22, 20));
        m_pin->SetTooltipText(UINT(kPinTip));
        m_pin->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Toggled first, because the icon is chosen by asking for the state again.
            m_togglePin();
            UpdatePinIcon();
        });
        UpdatePinIcon();
    }
    ApplyColors();
    Bind(wxEVT_SIZE, &CSelectiveBrowsingInfoPane::OnSize, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ApplyColors();
        e.Skip();
    });
}

void CSelectiveBrowsingInfoPane::SetText(const wxString& text) {
    m_text->SetLabelText(text);
    // The 27 pixels are the left margin of 3 and 24 for the pin. At width 200 the text has 173 and
    // ends at 176, where the 22 pixel pin starts. The floor of 10 keeps the wrap width positive in
    // a narrow strip.
    m_text->Wrap(std::max(GetClientSize().x - 27, 10));
}

wxString CSelectiveBrowsingInfoPane::GetText() const { return m_text->GetLabelText(); }

void CSelectiveBrowsingInfoPane::UpdatePinIcon() {
    if (!m_pin) return;
    m_pin->SetIcon(m_pinned && m_pinned() ? kPinnedIcon : kAutoHideIcon, 16, 16);
    m_pin->Refresh();
}

void CSelectiveBrowsingInfoPane::ApplyColors() {
    const wxColour back = UiColour(GetUiPaneBackColor());
    SetBackgroundColour(back);
    m_text->SetBackgroundColour(back);
    m_text->SetForegroundColour(UiColour(GetUiPaneTextColor()));
    if (m_pin) m_pin->SetBackgroundColor(GetUiPaneBackColor());
    Refresh();
}

void CSelectiveBrowsingInfoPane::OnSize(wxSizeEvent& event) {
    event.Skip();
    LayOut(event.GetSize());
}

void CSelectiveBrowsingInfoPane::LayOut(const wxSize& size) {
    const wxString text = m_text->GetLabelText();
    m_text->SetSize(3, 3, std::max(size.x - 27, 0), std::max(size.y - 6, 0));
    m_text->SetLabelText(text);
    m_text->Wrap(std::max(size.x - 27, 10));
    if (m_pin) m_pin->SetSize(size.x - 24, 3, 22, 20);
}

CSelectiveBrowsingPane::CSelectiveBrowsingPane(wxWindow* wrapper, wxWindow* content, std::wstring keyPath)
    : CBasePane(wrapper, content), m_wrapper(wrapper), m_keyPath(std::move(keyPath)) {
    SetId(kId);
    SetName("SelectiveBrowsingPane");
    // Without a key path these defaults stand, and the destructor writes nothing.
    TocPaneSettings settings;
    if (!m_keyPath.empty()) settings = ReadTocPaneSettings(m_keyPath, kWidthValue, kAutoHideValue);
    SetWidth(settings.width);
    SetAutoHide(settings.autoHide);
    m_info = new CSelectiveBrowsingInfoPane(
        this, CSelectiveBrowsingInfoPane::kId, [this] { return !IsAutoHide(); },
        [this] {
            SetAutoHide(!IsAutoHide());
            // Makes the wrapper run its layout with the new state.
            m_wrapper->SendSizeEvent();
            // The keys go back to the list.
            if (wxWindow* list = m_wrapper->FindWindow("FileList")) list->SetFocus();
        });
    m_info->SetText(wxString(LoadResourceString(nullptr, kInfoString)));
    m_tree = new CSelectiveBrowsingTree(this, nullptr, nullptr, nullptr);
    // Bound after the base's handler, so this one runs first.
    Bind(wxEVT_SIZE, &CSelectiveBrowsingPane::OnSize, this);
    Hide();
}

CSelectiveBrowsingPane::~CSelectiveBrowsingPane() {
    // The base part still exists while this body runs, so its width and auto-hide state can be
    // read.
    if (!m_keyPath.empty()) WriteTocPaneSettings(m_keyPath, {GetWidth(), IsAutoHide()}, kWidthValue, kAutoHideValue);
}

void CSelectiveBrowsingPane::Attach(Observable* frame, const CViewFilter* filter, ISelectiveBrowsingTarget* target) {
    m_tree->Attach(frame, filter, target);
}

void CSelectiveBrowsingPane::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = event.GetSize();
    // At the strip's own width or less this is 0, and both children are hidden below.
    const int width = std::max(size.x - kStrip, 0);
    SetGripRect(wxRect(width, 0, kStrip, size.y));
    m_info->SetSize(0, 0, width, std::min(int(kInfoHeight), size.y));
    // Called directly, so that text and pin are placed without waiting for a size event of the
    // child.
    m_info->LayOut(m_info->GetSize());
    m_tree->SetSize(0, kInfoHeight, width, std::max(size.y - kInfoHeight, 0));
    // The strip alone while collapsed.
    const bool open = width > 0;
    m_info->Show(open);
    m_tree->Show(open);
}

// Moves the pane one step and returns true, or returns false without moving once the target is
// reached: GetWidth() when expanding, kStrip when collapsing. The last step is cut to fit, so if 5
// pixels remain and a step is larger, the pane moves by 5.
bool CSelectiveBrowsingPane::SlideStep(BasePaneState::Timer timer) {
    wxRect rect = GetRect();
    if (timer == BasePaneState::kExpandTimer) {
        if (rect.width >= GetWidth()) return false;
        rect.width = std::min(rect.width + kSlideStep, GetWidth());
    } else {
        if (rect.width <= kStrip) return false;
        rect.width = std::max(rect.width - kSlideStep, int(kStrip));
    }
    SetSize(rect);  // the left edge stays
    Raise();        // over the list while it is open
    return true;
}
