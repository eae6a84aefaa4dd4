/*
 * Lets the user choose the proportion and orientation of a batch crop and keeps them in a
 * CBatchCrop record. A change of a control starts a short timer, and its tick updates the preview
 * and then moves the crop tool's rectangle. FillRecord turns the controls into a record; storing
 * uses it on the real operation, while the validity check and the tool's rectangle use it on a
 * scratch record. As on the other batch pages, ready is 0 while code fills the controls, which
 * holds back refreshes, stores and the ratio dialog.
 */
#include "BatchUI/BatchCropTab.h"

#include <mutex>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchCrop.h"
#include "BatchUI/BatchGeometryToolTargets.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchGeometryTabRules.h"
#include "EditUI/SmallFilterDialogs.h"
#include "Foundation/TestEvents.h"

namespace {

// The list's texts. The language library has no batch texts of its own for the rows, so they
// are written here; the custom row's text comes from the library.
const wchar_t* const kProportionTexts[] = {
    L"1 x 1 (square)", L"2 x 3", L"3 x 5", L"4 x 3", L"4 x 5", L"4 x 6", L"5 x 7", L"8 x 10",
    L"Wallet (2.5 x 3.5)", L"NTSC (4 : 3)", L"PAL (5 : 4)", L"Widescreen (16 : 9)",
};

// Guards g_asker, which, when set, answers in place of the ratio dialog.
std::mutex g_askerLock;
CDialogBatchCrop::RatioAsker g_asker;

// Width and height go in as the starting ratio and come back changed only if the dialog is
// confirmed; with false from the dialog they are as they were.
bool AskRatio(wxWindow* parent, int& width, int& height) {
    {
        // The lock is held while the asker runs, so an asker must not call SetRatioAsker: the
        // mutex is not recursive. The block ends before the dialog opens, so a modal dialog never
        // holds the lock.
        std::lock_guard lock(g_askerLock);
        if (g_asker) return g_asker(parent, width, height);
    }
    CResizeCustomRatioDlg dialog;
    dialog.SetRatio(width, height);
    if (!dialog.Create(parent) || dialog.ShowModal() != wxID_OK) return false;
    dialog.GetRatio(&width, &height);
    return true;
}

}  // namespace

// The timer sends its ticks to this page under its own id, and the binding picks out that id.
CDialogBatchCrop::CDialogBatchCrop() : CTabFilterPageEx(kTemplate), m_timer(this, kRefreshTimer) {
    Bind(wxEVT_TIMER, &CDialogBatchCrop::OnTimer, this, kRefreshTimer);
}

CDialogBatchCrop::~CDialogBatchCrop() { m_timer.Stop(); }

// After the swap the parameter holds the former asker, so a caller can put it back later. An empty
// one brings the dialog back.
CDialogBatchCrop::RatioAsker CDialogBatchCrop::SetRatioAsker(RatioAsker asker) {
    std::lock_guard lock(g_askerLock);
    std::swap(g_asker, asker);
    return asker;
}

int CDialogBatchCrop::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchCrop::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchCrop::OnInitDialog() {
    ready = 0;
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(m_body, wxID_ANY, L"Proportion:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_list = new wxChoice(m_body, kProportionList);
    top->Add(m_list, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    m_invalid = new wxStaticText(m_body, wxID_ANY, L"This ratio gives no rectangle: both parts must be above 0.");
    m_invalid->SetForegroundColour(wxColour(200, 40, 40));
    m_invalid->Hide();
    top->Add(m_invalid, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxStaticText(m_body, wxID_ANY, L"Orientation:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    const wchar_t* const orientations[] = {L"As the picture", L"Landscape", L"Portrait"};
    // The first button carries wxRB_GROUP and so opens the group; the others join it, which makes
    // the three exclude each other.
    for (size_t i = 0; i < m_orientation.size(); ++i) {
        m_orientation[i] = new wxRadioButton(m_body, kOrientationIds[i], orientations[i], wxDefaultPosition,
                                             wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        top->Add(m_orientation[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    FitTabBody(m_body);
    // The rows must be there before ShowDefaults, which selects the first one and checks its
    // ratio. The handlers are bound after both.
    FillList();
    ShowDefaults();

    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // The row's id is read from its client data, so the handler does not depend on the order
        // of the rows.
        SelectProportion(int(GetComboSelectedData(m_list)));
    });
    for (size_t i = 0; i < m_orientation.size(); ++i)
        m_orientation[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            // Button and value are tied by position: the second button, Landscape, has i = 1 and
            // stands for kAutomatic + 1.
            SelectOrientation(CBatchCrop::kAutomatic + int(i));
        });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    ready = 1;
}

void CDialogBatchCrop::FillList() {
    // Rows other than the custom one find their text at id - 1, so their ids must run from 1 to
    // 12: id 1 gives the square, id 12 widescreen. The client data is the id itself cast to a
    // pointer, so there is nothing to free and it must not be followed.
    for (const CBatchCrop::Proportion& row : CBatchCrop::kProportions) {
        const wxString text = row.id == CBatchCrop::kCustom ? wxString(CustomProportionText(
                                                                   BatchText(kCustomText).ToStdWstring(),
                                                                   m_customWidth, m_customHeight))
                                                            : wxString(kProportionTexts[row.id - 1]);
        m_list->Append(text, reinterpret_cast<void*>(intptr_t(row.id)));
    }
}

// The custom parts are not touched, so a ratio typed earlier is still there after a reset.
void CDialogBatchCrop::ShowDefaults() {
    m_list->SetSelection(0);
    for (size_t i = 0; i < m_orientation.size(); ++i) m_orientation[i]->SetValue(i == 0);
    ShowValidity();
}

// Both callers select the custom row again afterwards, so the selection does not depend on how the
// control replaces a text.
void CDialogBatchCrop::SetCustomItemText() {
    for (unsigned i = 0; i < m_list->GetCount(); ++i)
        if (reinterpret_cast<intptr_t>(m_list->GetClientData(i)) == CBatchCrop::kCustom)
            m_list->SetString(i, CustomProportionText(BatchText(kCustomText).ToStdWstring(), m_customWidth,
                                                      m_customHeight));
}

wxRadioButton* CDialogBatchCrop::GetOrientationButton(int orientation) const {
    const int index = orientation - CBatchCrop::kAutomatic;
    return index >= 0 && index < int(m_orientation.size()) ? m_orientation[size_t(index)] : nullptr;
}

void CDialogBatchCrop::SelectProportion(int id) {
    SelectComboByData(m_list, id);
    // While code fills the page the custom row is just selected; the question is for the user's
    // own choice.
    if (id == CBatchCrop::kCustom && ready) {
        int width = m_customWidth, height = m_customHeight;
        // Cancel keeps the parts the tab had.
        if (AskRatio(this, width, height)) {
            m_customWidth = width;
            m_customHeight = height;
            SetCustomItemText();
            SelectComboByData(m_list, CBatchCrop::kCustom);
        }
    }
    ShowValidity();
    OnChanged();
}

void CDialogBatchCrop::SelectOrientation(int orientation) {
    // Setting a wxRadioButton from code sends no event, so this does not call itself again.
    for (size_t i = 0; i < m_orientation.size(); ++i)
        m_orientation[i]->SetValue(CBatchCrop::kAutomatic + int(i) == orientation);
    OnChanged();
}

void CDialogBatchCrop::ResetControls() {
    ready = 0;
    ShowDefaults();
    ready = 1;
    // ready is already 1 here, so the tick will not be dropped by OnTimer.
    m_timer.StartOnce(10);
}

// Starting a wxTimer that is running restarts it, so the wait counts from the last change: changes
// at 0, 4 and 8 ms give one tick at about 18 ms.
void CDialogBatchCrop::OnChanged() {
    // Several changes within the interval give one refresh.
    if (ready) m_timer.StartOnce(10);
}

void CDialogBatchCrop::OnTimer(wxTimerEvent&) {
    m_timer.Stop();
    if (!ready) return;
    if (m_host) m_host->UpdatePreview(0);
    // Placed after the preview is asked for, because the rectangle is worked out for the size of
    // the displayed picture.
    PlaceTool();
}

void CDialogBatchCrop::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* crop = dynamic_cast<CBatchCrop*>(operation);
    if (!crop) return;
    ready = 0;
    SelectComboByData(m_list, crop->GetProportionId());
    // The parts are taken over only from a record that uses them; for other proportions the tab
    // keeps its own.
    if (crop->GetProportionId() == CBatchCrop::kCustom) {
        m_customWidth = crop->GetCustomWidth();
        m_customHeight = crop->GetCustomHeight();
        SetCustomItemText();
        SelectComboByData(m_list, CBatchCrop::kCustom);
    }
    // An orientation outside the three leaves the buttons as they are.
    if (wxRadioButton* button = GetOrientationButton(crop->GetOrientation()))
        for (wxRadioButton* each : m_orientation) each->SetValue(each == button);
    ShowValidity();
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

// The custom parts are written whichever row is selected. The record passed in keeps its
// orientation if no button is checked.
void CDialogBatchCrop::FillRecord(CBatchCrop& crop) const {
    crop.SetProportionId(int32_t(GetComboSelectedData(m_list)));
    // The last checked button wins; none checked leaves the record's value.
    for (size_t i = 0; i < m_orientation.size(); ++i)
        if (m_orientation[i]->GetValue()) crop.SetOrientation(CBatchCrop::kAutomatic + int32_t(i));
    crop.SetCustomWidth(m_customWidth);
    crop.SetCustomHeight(m_customHeight);
}

void CDialogBatchCrop::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* crop = dynamic_cast<CBatchCrop*>(operation);
    if (!crop || !ready) return;
    FillRecord(*crop);
    test_events::Event("batch crop stored")
        .Add("proportion", crop->GetProportionId())
        .Add("orientation", crop->GetOrientation());
}

bool CDialogBatchCrop::HasValidProportion() const {
    // A scratch record, so the check can run at any time without touching the operation being
    // edited.
    CBatchCrop crop;
    FillRecord(crop);
    RECT rect{};
    // Any picture shape will do: the parts alone decide whether a rectangle exists.
    return crop.GetCropRect(1000, 1000, rect);
}

void CDialogBatchCrop::ShowValidity() {
    if (!m_invalid) return;
    const bool invalid = !HasValidProportion();
    // Showing or hiding the message changes the height of the page, so the body is laid out again,
    // but only when the state really changes.
    if (m_invalid->IsShown() == invalid) return;
    m_invalid->Show(invalid);
    FitTabBody(m_body);
}

// Gives nothing without a host or a displayed picture, or where CropRectOnPreview finds no
// rectangle. Both sizes are passed on because the crop is defined on the input picture and drawn
// on the preview.
std::optional<RECT> CDialogBatchCrop::PreviewCropRect() {
    IBatchProcessHostCB* batchHost = GetBatchHost();
    if (!batchHost || !m_host) return std::nullopt;
    CBatchCrop crop;
    FillRecord(crop);
    SIZE input{0, 0};
    batchHost->GetInputSize(input);
    CDIBPtr preview;
    m_host->GetDisplayImage(&preview, 0);
    if (preview.IsNull()) return std::nullopt;
    return CropRectOnPreview(crop, input, SIZE{LONG(preview->GetWidth()), LONG(preview->GetHeight())});
}

void CDialogBatchCrop::OnActivate() {
    if (!m_host) return;
    m_host->CreateTool(kCropToolId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
    PlaceTool();
}

void CDialogBatchCrop::OnDeactivate() {
    // The base class runs while m_tool is still set; the pointer is cleared after that.
    CTabFilterPageEx::OnDeactivate();
    m_tool = nullptr;
}

// An existing tool is just moved. Without one OnActivate makes it, attaches the page and places
// the rectangle.
void CDialogBatchCrop::RefreshViewTool() {
    if (GetTool())
        PlaceTool();
    else
        OnActivate();
}

void CDialogBatchCrop::PlaceTool() {
    // Without a tool there is nothing to place; a ratio that gives no rectangle leaves the
    // tool's rectangle as it was.
    if (!GetTool()) return;
    if (const std::optional<RECT> rect = PreviewCropRect())
        if (auto* target = dynamic_cast<IBatchCropToolTarget*>(GetTool())) target->SetCropRect(*rect);
}
