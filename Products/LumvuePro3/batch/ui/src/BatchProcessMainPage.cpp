/*
 * Runs the main page of the batch wizard: a list of operations with their settings tabs, the
 * presets, the files and a live preview. The current profile holds the settings; the list's boxes
 * mirror it, and each change ends in a render request to the preview. Selecting a row goes through
 * OnRowSelected, which shows the source, the final picture or one operation's tab. The file list
 * reports its focus through Update, and the tabs call back through ParametersChanged and the tool
 * methods. PrepareNext checks and hands over the run before the wizard may go on.
 */
#include "BatchUI/BatchProcessMainPage.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/eventfilter.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchEngine/BatchContext.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchCropTab.h"
#include "BatchUI/BatchCropTool.h"
#include "BatchUI/BatchProcessFileListDlg.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchUI/BatchProfileSaveAsDlg.h"
#include "BatchUI/BatchResizeTab.h"
#include "BatchUI/BatchResizeTool.h"
#include "BatchUI/BatchTextTool.h"
#include "BatchUI/TabFilterPageEx.h"
#include "BatchWizard/BatchOperationRows.h"
#include "Browser/IBrowser.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/lists/XListCtrl.h"
#include "Data/Asset.h"
#include "Edit/EditMaskBuffer.h"
#include "Edit/Subject.h"
#include "EditUI/PickerTools.h"
#include "EditUI/WatermarkTool.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

namespace {

// The filters that carry the preview file's size to the current operation, in the order they
// apply; each step stops before the operations named with it.
struct SizeStep {
    // The operation whose output size is worked out when the loop in GetInputSize reaches this
    // step.
    int filter;
    std::vector<int> stopsAt;
};
// Order matters, as each step gets the size the one before it gave. With kLCE current, the steps
// up to kColor apply and the loop ends at kExposure, which names kLCE as well.
const SizeStep kSizeSteps[] = {
    {CBatchProfile::kRotate, {CBatchProfile::kRotate}},
    {CBatchProfile::kCrop, {CBatchProfile::kCrop}},
    {CBatchProfile::kResize, {CBatchProfile::kResize}},
    {CBatchProfile::kColor, {CBatchProfile::kColor}},
    {CBatchProfile::kExposure, {CBatchProfile::kExposure, CBatchProfile::kLCE, CBatchProfile::kChannelMixer}},
    {CBatchProfile::kSepia, {CBatchProfile::kSepia}},
    {CBatchProfile::kSharpness, {CBatchProfile::kSharpness}},
    {CBatchProfile::kNoiseRemoval, {CBatchProfile::kNoiseRemoval}},
    {CBatchProfile::kTextOverlay, {CBatchProfile::kTextOverlay}},
    {CBatchProfile::kImageOverlay, {CBatchProfile::kImageOverlay}},
};

// The Z key toggles the view only while no text is typed.
bool FocusIsText() {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return false;
    if (dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxComboBox*>(focus)) return true;
    // The focus can sit on the edit field inside a combo box, a child window of another class, so
    // the parent is looked at too.
    return dynamic_cast<wxComboBox*>(focus->GetParent()) != nullptr;
}

}  // namespace

// The page's keys wherever the focus is inside it: Z held shows the other view, F1 opens help.
class CBatchProcessMainPage::KeyFilter : public wxEventFilter {
public:
    // The filter sees the events of the whole program while it exists, so it has to be added and
    // removed in pairs, here by its lifetime.
    explicit KeyFilter(CBatchProcessMainPage* page) : m_page(page) { wxEvtHandler::AddFilter(this); }
    ~KeyFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        // CHAR_HOOK stands for the key going down and KEY_UP for its release. Both carry a
        // wxKeyEvent, which makes the cast below valid.
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_UP) return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        // Keys pressed outside the page, or while the wizard shows another page, pass through
        // untouched.
        if (!window || (window != m_page && !m_page->IsDescendant(window)) || !m_page->IsShownOnScreen())
            return Event_Skip;
        const auto& key = static_cast<wxKeyEvent&>(event);
        if (type == wxEVT_CHAR_HOOK && key.GetKeyCode() == WXK_F1) {
            m_page->ShowHelp();
            return Event_Processed;
        }
        const bool z = key.GetKeyCode() == 'Z' || key.GetKeyCode() == 'z';
        // Skipping lets Ctrl+Z and Shift+Z, and a plain z typed into a text field, do their usual
        // work.
        if (!z || key.ControlDown() || key.ShiftDown() || FocusIsText()) return Event_Skip;
        m_page->SetZKeyState(type == wxEVT_KEY_UP ? 1 : 0);
        return Event_Processed;
    }

private:
    CBatchProcessMainPage* m_page;
};

// The controls come first, since filling the presets already selects a row and asks the preview
// for a render. The first file is selected last of these steps; its notice goes to Update, which
// needs both the file list and the preview.
CBatchProcessMainPage::CBatchProcessMainPage(wxWizard* wizard, IBrowser* frame, CBatchContext* context,
                                             CDirRefTable* items)
    : wxWizardPageSimple(wizard), m_frame(frame), m_context(context), m_items(items) {
    SetName("BatchProcessMainPage");
    BuildControls();
    FillOperationList();
    FillPresets();
    ShowPageTab(0);
    if (m_fileList->GetFileCount() > 0) m_fileList->SelectFile(0);
    m_keys = std::make_unique<KeyFilter>(this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CBatchProcessMainPage::OnPageChanging, this);
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        Cancel();
        event.Skip();
    });
    Bind(EVT_BATCH_PREVIEW_PREVIOUS, [this](wxCommandEvent&) { m_fileList->SelectPrevious(); });
    Bind(EVT_BATCH_PREVIEW_NEXT, [this](wxCommandEvent&) { m_fileList->SelectNext(); });
    m_initialised = true;
}

CBatchProcessMainPage::~CBatchProcessMainPage() {
    // The key filter goes first, so that no key event can reach a page that is half gone.
    m_keys.reset();
    // The preview's view lets go of the tool before either goes.
    if (m_preview) m_preview->SetViewTool(nullptr);
    if (m_fileList) m_fileList->RemoveObserver(this);
    // No render may outlive the page it reports to.
    if (m_preview) m_preview->Stop();
}

// ---------------------------------------------------------------- controls

void CBatchProcessMainPage::BuildControls() {
    auto dlu = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, BatchText(kBatchMainTitle));
    heading->SetFont(heading->GetFont().Bold());
    top->Add(heading, 0, wxBOTTOM, 2);
    top->Add(new wxStaticText(this, wxID_ANY, BatchText(kBatchMainSubtitle)), 0, wxBOTTOM, dlu(0, 4).y);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pageTabs = new wxNotebook(this, kBatchPageTabs);
    m_operationsTab = new wxPanel(m_pageTabs, wxID_ANY);
    m_filesTab = new wxPanel(m_pageTabs, wxID_ANY);
    m_pageTabs->AddPage(m_operationsTab, BatchText(kBatchOperationsTabText));
    m_pageTabs->AddPage(m_filesTab, BatchText(kBatchFilesTabText));

    auto* ops = new wxBoxSizer(wxVERTICAL);
    ops->Add(new wxStaticText(m_operationsTab, kBatchOperationsLabel, wxString(L"&Operations:")), 0,
             wxLEFT | wxRIGHT | wxTOP, dlu(4, 4).x);
    m_list = new CXListCtrl(m_operationsTab, kBatchOperationList, wxDefaultPosition, dlu(136, 172));
    m_list->SetName("BatchOperationList");
    m_list->InsertColumn(0, L"Operations", XListAlign::Left, dlu(136, 0).x);
    ops->Add(m_list, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, dlu(4, 2).x);
    ops->Add(new wxStaticText(m_operationsTab, kBatchPresetsLabel, wxString(L"&Presets:")), 0,
             wxLEFT | wxRIGHT | wxTOP, dlu(4, 4).x);
    auto* presets = new wxBoxSizer(wxHORIZONTAL);
    m_presets = new wxComboBox(m_operationsTab, kBatchPresetBox, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, wxCB_READONLY);
    m_presets->SetName("BatchPresetBox");
    m_delete = new wxBitmapButton(m_operationsTab, kBatchDeletePresetButton,
                                  wxArtProvider::GetBitmap(wxART_DELETE, wxART_BUTTON, wxSize(16, 16)));
    m_save = new wxBitmapButton(m_operationsTab, kBatchSavePresetButton,
                                wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON, wxSize(16, 16)));
    m_delete->SetToolTip(wxString(L"Delete the preset"));
    m_save->SetToolTip(wxString(L"Save the preset"));
    presets->Add(m_presets, 1, wxALIGN_CENTER_VERTICAL);
    presets->Add(m_delete, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, dlu(2, 0).x);
    presets->Add(m_save, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, dlu(2, 0).x);
    ops->Add(presets, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, dlu(4, 2).x);
    m_reset = new wxButton(m_operationsTab, kBatchResetButton, wxString(L"&Reset"));
    ops->Add(m_reset, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxTOP, dlu(4, 3).x);
    m_caption = new wxStaticText(m_operationsTab, kBatchOperationCaption, wxString());
    m_caption->SetFont(m_caption->GetFont().Bold());
    ops->Add(m_caption, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, dlu(4, 4).x);
    m_tabArea = new wxPanel(m_operationsTab, kBatchTabArea, wxDefaultPosition, dlu(136, 96));
    m_tabArea->SetName("BatchTabArea");
    ops->Add(m_tabArea, 1, wxEXPAND | wxALL, dlu(4, 2).x);
    m_operationsTab->SetSizer(ops);

    auto* files = new wxBoxSizer(wxVERTICAL);
    m_fileList = new CBatchProcessFileListDlg(m_frame, m_items, m_filesTab);
    // The preview does not exist yet at this point, and Update uses it; nothing may change the
    // file list's focus before the preview is made below.
    m_fileList->AddObserver(this);
    files->Add(m_fileList, 1, wxEXPAND);
    m_filesTab->SetSizer(files);

    row->Add(m_pageTabs, 0, wxEXPAND);
    m_preview = MakeBatchPreview(this, m_context);
    // The tabs that show the preview picture's histogram count it again.
    // A new picture has automatic local contrast values of its own (the preview's filter forgets
    // the old ones with the picture).
    m_preview->SetSourceChangedHandler([this] {
        if (CTabFilterPageEx* tab = m_tabs.GetCurrent()) tab->SourceImageChanged();
        if (CTabFilterPageEx* lce = m_tabs.Find(CBatchProfile::kLCE)) lce->ResetAutoValues();
        m_lceAutoHeld = false;
    });
    // The tab keeps the first values it is handed until they are reset: the page holds them.
    m_preview->SetLceAutoValuesHandler([this](const CBatchLCE& values) {
        // Later values are not copied while the first are held, so the tab is handed the same set
        // until a new picture or ResetLceAutoValues clears the flag.
        if (!m_lceAutoHeld) m_lceAuto.CopyFrom(&values);
        m_lceAutoHeld = true;
        if (CTabFilterPageEx* lce = m_tabs.Find(CBatchProfile::kLCE)) lce->SetAutoValues(&m_lceAuto);
    });
    // A tab whose tool shows the operation's input places it once the views settled.
    m_preview->SetToolRefreshHandler([this] {
        if (CTabFilterPageEx* tab = m_tabs.GetCurrent(); tab && tab->HasPreviewTool()) tab->RefreshViewTool();
    });
    m_preview->GetWindow()->SetMinSize(dlu(220, 200));
    row->Add(m_preview->GetWindow(), 1, wxEXPAND | wxLEFT, dlu(4, 0).x);
    top->Add(row, 1, wxEXPAND);
    SetSizer(top);

    m_pageTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        // Notices from a notebook inside one of the tabs travel up to here as well, so the sender
        // is checked.
        if (event.GetEventObject() == m_pageTabs) ShowPageTab(event.GetSelection());
        event.Skip();
    });
    // The list tells only of its check boxes: a changed selection is read after each click or key.
    const auto afterInput = [this](auto& event) {
        event.Skip();
        // The list handles the click or key after this handler has returned, so the new selection
        // can be read only later. A row equal to the current one is ignored.
        CallAfter([this] {
            const int selected = m_list->GetFirstSelectedRow();
            if (selected >= 0 && selected != m_selectedRow) OnRowSelected(selected);
        });
    };
    m_list->GetBody()->Bind(wxEVT_LEFT_DOWN, afterInput);
    m_list->GetBody()->Bind(wxEVT_KEY_DOWN, afterInput);
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() == WM_XLISTCTRL_CHECKBOX_CLICKED && event.Sender() == m_list)
            OnCheckBox(event);
        else
            event.Skip();
    });
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Leaves room for the scroll bar so that the column does not run under it, and stays at 1
        // or more when the list is very narrow.
        m_list->SetColumnWidth(0, std::max(1, m_list->GetClientSize().x - CXListCtrl::kScrollBarWidth));
    });
    m_presets->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { PickPreset(m_presets->GetSelection()); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeletePreset(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveButton(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetOperations(); });
}

void CBatchProcessMainPage::FillOperationList() {
    m_list->Freeze();
    for (int row = 0; row < kBatchRowCount; ++row) {
        const std::wstring text = BatchText(RowTextId(row)).ToStdWstring();
        m_list->InsertRow(row, RowLabel(row, text));
        m_list->SetRowData(row, uint32_t(TypeOfRow(row)));
        // Rows without an operation, the source and the final picture among them, get no box.
        if (FindOperationRow(TypeOfRow(row))) m_list->SetCellCheck(row, 0, 0);
    }
    m_list->Thaw();
}

void CBatchProcessMainPage::FillPresets() {
    std::vector<std::wstring> names;
    if (BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr) {
        // The set of no preset writes into a new sub-folder beside the originals: a run with the
        // record's own defaults (their folder, their names) would write over them.
        manager->ResetToDefault();
        CBatchOutputOption& output = manager->GetCurrentProfile()->GetOutputOption();
        output.SetCreateSubFolder(1);
        output.SetSubFolder(LoadResourceStringOr(nullptr, kBatchFreshSubFolder, L"Batch output"));
        manager->ListProfiles(&names);
    }
    for (const std::wstring& name : names) m_presets->Append(name);
    // A negative index means there is no preset to start with: the fresh set prepared above stays
    // in use and the last row is selected.
    const int start = SelectStartPreset(names, ReadLastUsedPreset(AppKey()));
    if (start >= 0) {
        SelectPresetAndLoad(start);
        return;
    }
    SelectRow(kBatchRowCount - 1);
    m_delete->Disable();
}

std::wstring CBatchProcessMainPage::AppKey() const { return BatchApplicationKey(); }

// ---------------------------------------------------------------- rows

void CBatchProcessMainPage::SelectRow(int row) {
    if (row < 0 || row >= kBatchRowCount) return;
    m_list->SelectAndFocusRow(row);
    m_list->Refresh();
    OnRowSelected(row);
}

int CBatchProcessMainPage::GetSelectedRow() const { return m_selectedRow; }

bool CBatchProcessMainPage::IsRowTicked(int row) const { return m_list->GetCellCheck(row, 0) == 1; }

// Does what a click on the box does. The box is changed before the event, because OnCheckBox reads
// the new state from the list.
void CBatchProcessMainPage::ToggleRow(int row) {
    if (!FindOperationRow(TypeOfRow(row))) return;
    m_list->SetCellCheck(row, 0, IsRowTicked(row) ? 0 : 1);
    CControlEvent event(WM_XLISTCTRL_CHECKBOX_CLICKED, m_list);
    event.WithInts(row, 0);
    OnCheckBox(event);
}

// Selecting what is already shown does nothing, so code that changed the settings without changing
// the row has to ask for a render itself. A row of kNoRowType leaves the selection as it was.
void CBatchProcessMainPage::OnRowSelected(int row) {
    const int type = TypeOfRow(row);
    if (type == kNoRowType) return;
    const int previous = TypeOfRow(m_selectedRow);
    m_selectedRow = row;
    if (type == kSourceRowType || type == kFinalRowType) {
        if ((type == kSourceRowType && !m_showingSource) || (type == kFinalRowType && !m_showingFinal))
            ShowSourceOrFinal(type);
        return;
    }
    // The type can be the same and yet need showing again, when the source or the final picture
    // was on view in between.
    if (type != previous || m_showingSource || m_showingFinal) ShowOperation(type);
}

void CBatchProcessMainPage::ShowSourceOrFinal(int type) {
    // This part runs when coming from an operation, or the first time; going between source and
    // final finds it done already. The operation's tab is let go, and with it the second view.
    if (!m_showingSource && !m_showingFinal) {
        m_preview->EnableZoomControls(true);
        m_lastShown = CurrentType() >= 0 ? CurrentType() : 0;
        m_preview->CancelToolRefresh();
        m_tabs.Select(-1, nullptr);
        m_preview->SetSecondView(false);
    }
    m_showingSource = type == kSourceRowType;
    m_showingFinal = type == kFinalRowType;
    m_preview->SelectRow(type, false);
    m_preview->SetViewLabel(BatchText(RowTextId(RowOfType(type))).ToStdWstring());
    BatchRenderRequest request;
    // The source row asks for no final picture, so its request leaves this flag off.
    request.finalWanted = m_showingFinal;
    m_preview->RequestRender(request, false);
    m_caption->Hide();
    m_preview->ShowSourceView(true);
    m_preview->EnableCompareButton(false);
}

// The reverse of ShowSourceOrFinal: both flags go off, the second view and the compare button
// return, and the operation's tab is made current before the render is requested.
void CBatchProcessMainPage::ShowOperation(int type) {
    m_showingSource = m_showingFinal = false;
    m_caption->Show(type != CBatchProfile::kSepia);
    m_preview->SetSecondView(true);
    m_preview->ShowSourceView(false);
    m_preview->EnableCompareButton(true);
    CBatchProOperation* operation = GetOperation(type);
    CTabFilterPageEx* tab = m_tabs.Create(type, m_tabArea, this, this, operation);
    m_tabs.Select(type, operation);
    // With no tab for the type, the row's own text serves as the title.
    const std::wstring title = tab ? tab->GetTitle(0) : BatchText(RowTextId(RowOfType(type))).ToStdWstring();
    m_caption->SetLabel(title);
    m_preview->SetViewLabel(title);
    EnableZoomFor(tab, type);
    m_preview->SelectRow(type, tab && tab->HasPreviewTool());
    m_operationsTab->Layout();
    m_caption->Update();
    if (type == CBatchProfile::kChannelMixer) m_mixerOrLceShown = 1;
    if (type == CBatchProfile::kLCE) ResetLceAutoValues();
    BatchRenderRequest request;
    request.resultWanted = true;
    m_preview->RequestRender(request, false);
}

// The tab, the preview and the page each keep a trace of the automatic values, so all three are
// cleared together; the next ones to arrive are then taken.
void CBatchProcessMainPage::ResetLceAutoValues() {
    if (CTabFilterPageEx* lce = m_tabs.Find(CBatchProfile::kLCE)) lce->ResetAutoValues();
    m_preview->ResetLceAutoValues();
    m_lceAutoHeld = false;
}

void CBatchProcessMainPage::EnableZoomFor(CTabFilterPageEx* tab, int type) {
    const int row = RowOfType(type);
    // Zoom is off in one case: the tab has a tool, the preview does not show its result, and the
    // row is ticked. A tool that is not in use, or whose result is on view, leaves it on.
    m_preview->EnableZoomControls(!tab || !tab->HasPreviewTool() || tab->PreviewShowsResult() || !IsRowTicked(row));
}

void CBatchProcessMainPage::OnCheckBox(const CControlEvent& event) {
    const int row = int(event.First());
    m_mixerOrLceShown = 1;
    ResetLceAutoValues();
    const int type = TypeOfRow(row);
    // Null for a row without an operation, which ends the work here.
    CBatchProOperation* operation = GetOperation(type);
    if (!operation) return;
    const int ticked = IsRowTicked(row) ? 1 : 0;
    if (operation->IsEnabled() != ticked) operation->SetEnabled(ticked);
    test_events::Event("batch operation").Add("type", type).Add("activated", ticked);
    BatchRenderRequest request;
    // A box above the selected row changes what the selected operation is given: with row 5
    // selected, a click on row 2 sets this and one on row 7 does not.
    request.inputChanged = row < m_selectedRow;
    // On the final row the finished picture is wanted; on the others it is the result up to the
    // selected operation.
    request.resultWanted = !m_showingFinal;
    request.finalWanted = m_showingFinal;
    CTabFilterPageEx* tab = m_tabs.GetCurrent();
    if (tab && tab->HasPreviewTool() && !tab->PreviewShowsResult()) {
        // The tab's tool is not confirmed yet: what comes after it does not change what it shows.
        if (type == CurrentType())
            m_preview->EnableZoomControls(!ticked && request.inputChanged);
        else if (row > m_selectedRow)
            return;
    }
    m_preview->RequestRender(request, false);
}

// ---------------------------------------------------------------- presets

CBatchProfile* CBatchProcessMainPage::GetOperationSet() const {
    BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr;
    return manager ? manager->GetCurrentProfile() : nullptr;
}

// Read from the box itself, so the names include a preset added since the page was opened.
std::vector<std::wstring> CBatchProcessMainPage::GetPresetNames() const {
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < m_presets->GetCount(); ++i) names.push_back(m_presets->GetString(i).ToStdWstring());
    return names;
}

int CBatchProcessMainPage::GetSelectedPreset() const { return m_presets->GetSelection(); }

void CBatchProcessMainPage::PickPreset(int index) {
    if (index < 0 || index >= int(m_presets->GetCount())) return;
    SelectPresetAndLoad(index);
}

// Expects an index inside the box: PickPreset checks it, and the other callers pass one they know
// exists. The manager must have switched profiles before the render, because the ticks and the
// preview are taken from the current one.
void CBatchProcessMainPage::SelectPresetAndLoad(int index) {
    m_presets->SetSelection(index);
    const std::wstring name = m_presets->GetString(unsigned(index)).ToStdWstring();
    if (BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr)
        manager->SelectProfile(name);
    m_delete->Enable();
    RenderAfterListChange();
    if (test_events::Enabled()) {
        const CBatchProfile* set = GetOperationSet();
        std::vector<std::wstring> enabled;
        if (set) set->GetEnabledOperationNames(&enabled);
        // "loaded" compares the current set's name with the file name made from the chosen preset,
        // which shows whether the manager really switched to it.
        test_events::Event("batch preset loaded")
            .Add("name", wxString(name).utf8_string())
            .Add("loaded", set && set->GetName() == BatchProfileManager::MakeProfileFileName(name))
            .Add("operations", int(enabled.size()));
    }
}

// Copies from the settings to the boxes, the opposite direction to OnCheckBox. Rows without an
// operation are passed over.
void CBatchProcessMainPage::MirrorChecks() {
    for (int row = 0; row < kBatchRowCount; ++row)
        if (CBatchProOperation* operation = GetOperation(TypeOfRow(row)))
            m_list->SetCellCheck(row, 0, operation->IsEnabled() ? 1 : 0);
    m_list->Refresh();
}

// Used after another preset became current. The boxes are set first, as showing a row consults
// them.
void CBatchProcessMainPage::RenderAfterListChange() {
    MirrorChecks();
    SelectRow(kBatchRowCount - 1);
    m_preview->CancelToolRefresh();
    if (CTabFilterPageEx* tab = m_tabs.GetCurrent(); tab && tab->HasPreviewTool()) tab->DeactivateTool();
    // Asked for in its own right: if the last row was already on view, SelectRow has requested
    // nothing, though every setting may have changed.
    m_preview->RequestRender({true, true, true}, false);
}

void CBatchProcessMainPage::OnSaveButton() {
    wxMenu menu;
    menu.Append(kBatchSaveCommand, BatchText(kBatchSaveCommand));
    menu.Append(kBatchSaveAsCommand, BatchText(kBatchSaveAsCommand));
    const int command = m_save->GetPopupMenuSelectionFromUser(menu, wxPoint(0, m_save->GetSize().y));
    if (command == kBatchSaveCommand) SavePreset();
    if (command == kBatchSaveAsCommand) SavePresetAs();
}

void CBatchProcessMainPage::SavePreset() {
    const int selected = m_presets->GetSelection();
    // Without a selected preset, as after a reset, there is no name to save under, so the user is
    // asked for one.
    if (selected < 0) {
        SavePresetAs();
        return;
    }
    const std::wstring name = m_presets->GetString(unsigned(selected)).ToStdWstring();
    const bool saved = SaveBatchPreset(this, m_context ? m_context->GetProfileManager() : nullptr, name);
    test_events::Event("batch preset saved").Add("name", wxString(name).utf8_string()).Add("saved", saved);
}

void CBatchProcessMainPage::SavePresetAs() {
    CDialogBatchProcessProfileSaveAs dialog(this);
    if (dialog.ShowModal() != wxID_OK) return;
    SavePresetAs(dialog.GetPresetName());
}

// The box changes after a successful save only. The new entry is appended and selected without
// being loaded, since the current settings are what was just saved.
void CBatchProcessMainPage::SavePresetAs(const std::wstring& name) {
    const bool saved = SaveBatchPresetAs(this, m_context ? m_context->GetProfileManager() : nullptr, GetPresetNames(),
                                         name, kPresetNameTaken);
    test_events::Event("batch preset saved").Add("name", wxString(name).utf8_string()).Add("saved", saved);
    if (!saved) return;
    m_presets->SetSelection(m_presets->Append(name));
    m_delete->Enable();
}

void CBatchProcessMainPage::DeletePreset() {
    const int selected = m_presets->GetSelection();
    if (selected < 0) return;
    const std::wstring name = m_presets->GetString(unsigned(selected)).ToStdWstring();
    // The entry stays in the box if the deletion was declined or failed.
    if (!DeleteBatchPreset(this, m_context ? m_context->GetProfileManager() : nullptr, name)) return;
    m_presets->Delete(unsigned(selected));
    // With presets left, the first is loaded, so the box, the ticks and the current set agree
    // again.
    if (m_presets->GetCount() > 0) {
        SelectPresetAndLoad(0);
        return;
    }
    // The default set is current now; it may hold operations switched on before a preset was
    // saved from it, which the cleared boxes would hide from the run: they go off too.
    if (CBatchProfile* set = GetOperationSet())
        for (int type = 0; type < CBatchProfile::kOperationCount; ++type) set->GetOperation(type)->SetEnabled(0);
    MirrorChecks();
    if (m_context && m_context->GetEngine()) m_context->GetEngine()->SetHighlightedOperation(-1);
    SelectRow(kBatchRowCount - 1);
    m_delete->Disable();
}

// Puts each operation back to its defaults and switches it off. A waiting render is stopped before
// the set changes, and no preset stays selected.
void CBatchProcessMainPage::ResetOperations() {
    m_preview->StopRenderTimer();
    m_presets->SetSelection(wxNOT_FOUND);
    if (BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr) manager->ResetToDefault();
    if (CBatchProfile* set = GetOperationSet())
        for (int type = 0; type < CBatchProfile::kOperationCount; ++type) {
            CBatchProOperation* operation = set->GetOperation(type);
            operation->SetEnabled(0);
            operation->SetDefaults();
        }
    MirrorChecks();
    m_delete->Disable();
    // With the final row selected already, SelectRow would find it on view and request nothing, so
    // the render is asked for directly.
    if (TypeOfRow(m_selectedRow) == kFinalRowType)
        m_preview->RequestRender({true, false, true}, false);
    else
        SelectRow(kBatchRowCount - 1);
}

// ---------------------------------------------------------------- tabs, files, help, Next

void CBatchProcessMainPage::ShowPageTab(int index) {
    // ChangeSelection sends no page-changed event, so this does not call itself again through the
    // handler.
    if (m_pageTabs->GetSelection() != index) m_pageTabs->ChangeSelection(size_t(index));
    if (index == 0) {
        const int type = TypeOfRow(m_selectedRow);
        m_caption->Show(FindOperationRow(type) != nullptr && type != CBatchProfile::kSepia);
        // The operation's tab was let go while the files were on view; it is made current again if
        // the selected row has one.
        if (FindOperationRow(type)) m_tabs.Select(type, GetOperation(type));
    } else {
        m_lastShown = CurrentType();
        m_tabs.Select(-1, nullptr);
    }
}

// Receives the notices of the file list. Updates of another kind are ignored with the same return
// value.
int32_t CBatchProcessMainPage::Update(Observable*, UpdateType* update) {
    const auto* focus = dynamic_cast<BPThumbnailUT*>(update);
    if (!focus) return 1;
    m_preview->SetFileCount(m_fileList->GetFileCount());
    // The empty list is told apart by its count, since a null item in the notice also stands for
    // an unchanged focus. The preview is cleared and both arrows go off.
    if (m_fileList->GetFileCount() == 0) {
        m_preview->EnablePreviousNext(false, false);
        m_preview->SetPreviewItem({});
        return 1;
    }
    m_preview->EnablePreviousNext(!m_fileList->IsFirstFileFocused(), !m_fileList->IsLastFileFocused());
    // An empty record: the focus stayed on the file shown.
    if (focus->item) m_preview->SetPreviewItem(focus->item);
    return 1;
}

int CBatchProcessMainPage::GetHelpContext() const {
    const CTabFilterPageEx* tab = m_tabs.GetCurrent();
    // The getter is not const in the tab's class, hence the cast. A result of 0 leads to the
    // page's general help topic.
    const int id = tab ? const_cast<CTabFilterPageEx*>(tab)->GetHelpContextId() : 0;
    return id ? id : kBatchDefaultHelpContext;
}

void CBatchProcessMainPage::ShowHelp() { OpenBatchHelp(DWORD(GetHelpContext()), this); }

bool CBatchProcessMainPage::PrepareNext() {
    CBatchProfile* set = GetOperationSet();
    // An id of 0 means the run is ready; any other is the text to show. A missing set or item
    // table is reported as having no files.
    const UINT message = set && m_items ? PrepareBatchRun(*set, m_fileList->GetFiles(), *m_items) : kNoFilesMessage;
    if (message) {
        ShowMessageBox(this, BatchText(message).ToStdWstring(), BatchText(kBatchCaption).ToStdWstring(),
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Reached only when the page may be left, so a refused Next leaves the preview's waiting
    // render alone.
    m_preview->StopRenderTimer();
    return true;
}

// Back is not checked, so the user can go back even without files.
void CBatchProcessMainPage::OnPageChanging(wxWizardEvent& event) {
    if (event.GetPage() == this && event.GetDirection() && !PrepareNext()) event.Veto();
}

void CBatchProcessMainPage::Cancel() { m_preview->Stop(); }

// The argument is nonzero for a release. Whether the press or the release toggles the view is up
// to m_z, which is told of both.
void CBatchProcessMainPage::SetZKeyState(int up) {
    if (up ? m_z.KeyUp() : m_z.KeyDown()) ToggleView();
}

void CBatchProcessMainPage::ToggleView() { m_preview->ShowSourceView(!m_preview->IsSourceViewShown()); }

// ---------------------------------------------------------------- the hosts

int CBatchProcessMainPage::ParametersChanged(int) {
    CTabFilterPageEx* tab = m_tabs.GetCurrent();
    const int row = m_selectedRow;
    CBatchProOperation* operation = GetOperation(TypeOfRow(row));
    if (!tab || !operation) return 1;
    // Read before the values are stored, since storing may switch the operation on and the test
    // below needs the earlier state.
    const bool wasTicked = IsRowTicked(row);
    tab->StoreToOperation(operation);
    m_list->SetCellCheck(row, 0, operation->IsEnabled() ? 1 : 0);
    m_list->Refresh();
    m_preview->EnableZoomControls(!operation->IsEnabled() || tab->PreviewShowsResult());
    // With its box already ticked, a tab with a tool keeps drawing over the input and needs no
    // render. If the box was not ticked before, the work goes on and the tool is taken off.
    if ((tab->HasPreviewTool() && wasTicked) || m_fileList->GetFileCount() == 0) return 1;
    // A change should be seen in the result, so the source view gives way to it.
    if (m_preview->IsSourceViewShown()) m_preview->ShowSourceView(false);
    m_preview->CancelToolRefresh();
    if (tab->HasPreviewTool()) tab->DeactivateTool();
    BatchRenderRequest request;
    request.inputChanged = operation->IsEnabled() && !tab->PreviewShowsResult();
    request.resultWanted = true;
    m_preview->RequestRender(request, true);
    return 1;
}

void CBatchProcessMainPage::GetDisplayImage(CDIBPtr* out, int) {
    if (out) *out = m_preview->GetPreviewImage();
}

// At most one tool exists at a time, so the old one is removed first. An unknown id therefore
// leaves no tool installed and returns null. The page owns the tool; the caller gets a pointer
// good until the next CreateTool or DeleteTool.
void* CBatchProcessMainPage::CreateTool(ToolGuid tool, const ToolInfo*) {
    DeleteTool();
    if (tool == CColorSelectTool::kId) {
        // Clicks on the result view report the pixel of the picture under them.
        m_picker = std::make_unique<CSubject>();
        m_toolInstalled = true;
        m_preview->SetPixelPicker([this](const unsigned char bgr[3]) {
            // The notice takes a pointer to changeable data, so the pixel is copied. The copy
            // lives for this call only, and a listener has to take the values at once.
            unsigned char pixel[3] = {bgr[0], bgr[1], bgr[2]};
            if (m_picker) m_picker->Notify(CColorSelectTool::kPickedEvent, pixel);
        });
        return m_picker.get();
    }
    // The crop and resize tabs draw their settings over the preview picture.
    if (tool == CDialogBatchCrop::kCropToolId)
        m_viewTool = std::make_unique<CBatchCropTool>();
    else if (tool == CDialogBatchProcessResize::kResizeToolId)
        m_viewTool = std::make_unique<CBatchResizeTool>();
    else if (tool == CBatchTextTool::kId)
        m_viewTool = std::make_unique<CBatchTextTool>();
    else if (tool == CWatermarkTool::kId)
        m_viewTool = std::make_unique<CWatermarkTool>();
    else
        return nullptr;
    m_toolInstalled = true;
    // The preview keeps a plain pointer to the tool, which DeleteTool withdraws before the object
    // is destroyed.
    m_preview->SetViewTool(m_viewTool.get());
    if (tool == CDialogBatchProcessResize::kResizeToolId) BeginLayering();
    return GetTool();
}

void CBatchProcessMainPage::BeginLayering() { m_preview->BeginLayering(); }

void CBatchProcessMainPage::EndLayering() { m_preview->EndLayering(); }

// The pointer travels as void*, so it must be turned into the subject part first: in a class with
// several bases that part can lie at another address than the object.
void* CBatchProcessMainPage::GetTool() {
    // The host's tool pointer is the tool's subject part.
    if (m_viewTool) return static_cast<CSubject*>(m_viewTool.get());
    return m_picker.get();
}

// Calling it twice is harmless, as the flag is cleared at once. The preview drops the picker and
// the tool before the objects behind them are deleted.
void CBatchProcessMainPage::DeleteTool() {
    if (!m_toolInstalled) return;
    m_toolInstalled = false;
    m_preview->SetPixelPicker({});
    m_preview->SetViewTool(nullptr);
    m_picker.reset();
    m_viewTool.reset();
    // Only the resize tool begins a layered preview; ending one that did not begin does nothing.
    EndLayering();
}

// Takes over the buffer, which must have come from new and may be null.
void CBatchProcessMainPage::FreeMaskBuffer(EditMaskBuffer* buffer) { delete buffer; }

// Works out the size the current operation is given: the file's own size, carried through the
// enabled operations before it. Without a preview item the result is 0 by 0.
void CBatchProcessMainPage::GetInputSize(SIZE& size) {
    size = {0, 0};
    const DirEntryRefCountPtr item = m_preview->GetPreviewItem();
    if (!item) return;
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
        int32_t width = 0, height = 0;
        // An item the catalog has not described yet is read once here.
        const auto read = [&] { return asset->GetWidth(width, 0) && asset->GetHeight(height, 0) && width > 0; };
        // The sizes are tried as they are, then once more after reading the file. If that fails
        // too, the size stays 0 by 0 and the steps below start from that.
        if (read() || (asset->ReadImageProperties() && read())) size = {width, height};
    }
    CBatchEngine* engine = m_context ? m_context->GetEngine() : nullptr;
    if (!engine) return;
    // With no current tab this is -1, which no step names, so the loop runs to its end.
    const int current = m_tabs.GetCurrent() ? CurrentType() : -1;
    for (const SizeStep& step : kSizeSteps) {
        // The vignette, and no current tab, let every step apply.
        if (std::find(step.stopsAt.begin(), step.stopsAt.end(), current) != step.stopsAt.end()) break;
        const CBatchProOperation* operation = GetOperation(step.filter);
        const CBatchBaseFilter* filter = engine->GetFilter(step.filter);
        // Operations that are off leave the size alone. With kResize current, the rotate and crop
        // steps may change it here, and the loop has ended before the resize itself is counted.
        if (operation && operation->IsEnabled() && filter) size = filter->GetOutputSize(size.cx, size.cy, operation);
    }
}

// OnCheckBox and MirrorChecks take null to mean a row without an operation, so callers that use
// other rows have to test the result.
CBatchProOperation* CBatchProcessMainPage::GetOperation(int type) {
    CBatchProfile* set = GetOperationSet();
    return set ? set->GetOperation(type) : nullptr;
}

void CBatchProcessMainPage::GetPreviewItem(DirEntryRefCountPtr& item) { item = m_preview->GetPreviewItem(); }

// A plain pointer into the frame's options, null without a frame or options; the caller does not
// own it.
CBrowserOptions* CBatchProcessMainPage::GetBrowserOptions() {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    return options ? options->GetBrowserOptions().GetPointer() : nullptr;
}
