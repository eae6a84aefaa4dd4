/*
 * The resize page puts mode buttons, six size edits and several lists on a panel and feeds each
 * change into m_model, which links the sizes and hands back the texts to show. GetTabInfo supplies
 * the host that later gives the source picture and takes preview requests, so the model starts at
 * 0 x 0 if the panel is built without one. RenderFilteredImage reads the target size from the
 * model and the method and sharpness from the lists. Settings texts travel both ways between
 * presets and the same state, and m_quiet holds back previews while many controls change together.
 * The file size estimate runs on a worker that reports back through CallAfter.
 */
#include "EditUI/ResizePage.h"

#include <cwchar>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/PagePresets.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SmallFilterDialogs.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kTop = 60, kWidth = 250, kRow = 26, kGap = 6, kEditWidth = 60;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

CFlatComboBox* List(wxWindow* parent, int id, wxPoint at, int width, long style = wxCB_READONLY) {
    auto* list = new CFlatComboBox;
    list->Create(parent, id, at, wxSize(width, kRow), style);
    list->SetFlat(true);
    list->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    return list;
}

const wchar_t* const kSpinner[4] = {L"|", L"/", L"--", L"\\"};

}  // namespace

CResizeDlg::CResizeDlg(uint32_t formatTag) : CTabFilterPage(kTemplate), m_formatTag(formatTag) {}

// The flag is cleared before the estimator is stopped, so a step that is still queued finds it
// false, or gone, and does nothing.
CResizeDlg::~CResizeDlg() {
    *m_alive = false;
    m_estimator.Stop();
}

int CResizeDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Gives 0 x 0 without a host or without a picture, so callers must not divide by the result
// unchecked.
SIZE CResizeDlg::SourceSize() const {
    if (!m_host)
        return {0, 0};
    CDIBPtr source;
    m_host->GetSourceImage(&source);
    return source.IsNull() ? SIZE{0, 0} : SIZE{source->GetWidth(), source->GetHeight()};
}

void CResizeDlg::OnInitDialog() {
    // Refresh0 does nothing while this is set, so the half-built page asks for no preview.
    m_quiet = true;
    const SIZE source = SourceSize();
    int bits = 24;
    if (m_host) {
        CDIBPtr image;
        m_host->GetSourceImage(&image);
        if (!image.IsNull())
            bits = image->GetBitCount();
    }
    // A missing side counts as 100 only for working out the size limit; the model itself is
    // started with the real, possibly zero, size.
    const SIZE sourceOr100{source.cx > 0 ? source.cx : 100, source.cy > 0 ? source.cy : 100};
    m_model.Start(source.cx, source.cy,
                  ResizeMaximum(int(sourceOr100.cx), int(sourceOr100.cy), bits, AvailablePhysicalMemory()));

    int y = kTop;
    const wchar_t* modeNames[3] = {L"Pixels", L"Percent", L"Print size"};
    const int modeIds[3] = {kPixelsRadio, kPercentRadio, kPrintRadio};
    const int editIds[6] = {kPixelWidth, kPixelHeight, kPercentWidth, kPercentHeight, kPrintWidth, kPrintHeight};
    for (int mode = 0; mode < 3; ++mode) {
        m_modes[size_t(mode)] = new wxRadioButton(this, modeIds[mode], modeNames[mode], wxPoint(kLeft, y),
                                                  wxSize(100, kRow), mode == 0 ? wxRB_GROUP : 0);
        for (int side = 0; side < 2; ++side) {
            // Fields are numbered in pairs by mode: 0 and 1 pixels, 2 and 3 percent, 4 and 5
            // print, with width first. Print height is 2 * 2 + 1 = 5. The same number indexes
            // editIds and m_edits and is cast to ResizeField, so the three orders must stay in
            // step.
            const int field = mode * 2 + side;
            auto* edit = new CNumEdit(mode == 2 ? 1 : 0);
            edit->Create(this, editIds[field], m_model.Text(ResizeField(field)),
                         wxPoint(kLeft + 105 + side * (kEditWidth + 10), y), wxSize(kEditWidth, kRow));
            m_edits[size_t(field)] = edit;
            // Bound after Create, so the starting text does not come back through OnEdit as if it
            // had been typed.
            edit->Bind(wxEVT_TEXT, [this, field](wxCommandEvent&) { OnEdit(ResizeField(field)); });
            if (mode == 2)
                edit->Bind(wxEVT_KILL_FOCUS, [this, field](wxFocusEvent& e) {
                    // The control needs the focus event for its own work, so it is passed on. Then
                    // all six texts are rewritten, since no edit is being typed in any more.
                    e.Skip();
                    m_model.LeavePrintEdit(ResizeField(field));
                    ShowEdits(-1);
                });
        }
        y += kRow + kGap;
    }
    m_unit = List(this, kUnitList, wxPoint(kLeft + 105, y), kWidth - 105);
    // The position in the list goes to SetUnit as it is, so these strings must keep the order of
    // the model's units.
    for (UINT id = 26659; id <= 26661; ++id)
        m_unit->Append(Text(id));
    m_unit->SetSelection(0);
    y += kRow + kGap;
    new wxStaticText(this, wxID_ANY, L"Pixels per inch", wxPoint(kLeft, y + 4), wxSize(104, kRow));
    // Style 0 replaces the read-only default, so that a resolution outside the list can be typed.
    m_resolution = List(this, kResolutionList, wxPoint(kLeft + 105, y), 80, 0);
    for (const wchar_t* ppi : {L"72", L"96", L"120", L"300", L"600"})
        m_resolution->Append(ppi);
    m_resolution->SetSelection(3);
    y += kRow + kGap * 2;
    m_keep = new wxCheckBox(this, kKeepAspect, L"Keep aspect ratio", wxPoint(kLeft, y), wxSize(kWidth, kRow));
    m_keep->SetValue(true);
    y += kRow;
    m_aspect = List(this, kAspectList, wxPoint(kLeft, y), kWidth);
    m_aspect->Append(Text(kOwnAspect));
    for (const wchar_t* entry : {L"1 x 1", L"2 x 3", L"3 x 2", L"3 x 5", L"5 x 3"})
        m_aspect->Append(entry);
    m_aspect->Append(Text(kCustomAspect));
    m_aspect->SetSelection(0);
    y += kRow + kGap * 2;
    new wxStaticText(this, wxID_ANY, L"Resampling", wxPoint(kLeft, y + 4), wxSize(100, kRow));
    m_method = List(this, kMethodList, wxPoint(kLeft + 105, y), kWidth - 105);
    // Seven loaded names take positions 0 to 6 and the fixed one after them position 7, which
    // ShowMethodControls tests for. The position is also what is rendered with and saved, so
    // inserting an entry would change the meaning of stored settings.
    for (UINT id = kFirstMethod; id < kFirstMethod + 7; ++id)
        m_method->Append(Text(id));
    m_method->Append(L"Morvasse");
    m_method->SetSelection(5);
    y += kRow + kGap;
    m_sharpnessLabel = new wxStaticText(this, wxID_ANY, L"Sharpness", wxPoint(kLeft, y + 4), wxSize(100, kRow));
    m_sharpness = List(this, kSharpnessList, wxPoint(kLeft + 105, y), kWidth - 105);
    for (const wchar_t* entry : {L"Soft", L"Normal", L"Sharp", L"Sharper"})
        m_sharpness->Append(entry);
    m_sharpness->SetSelection(1);
    y += kRow + kGap;
    new wxStaticText(this, wxID_ANY, L"Megapixels", wxPoint(kLeft, y + 4), wxSize(100, kRow));
    m_megapixels = new wxTextCtrl(this, kMegapixels, L"", wxPoint(kLeft + 105, y), wxSize(kEditWidth, kRow), wxTE_READONLY);
    y += kRow + kGap * 2;
    m_estimateButton = new CVykButtonST;
    m_estimateButton->Create(this, kEstimateButton, "File size", wxPoint(kLeft, y), wxSize(90, kRow));
    ApplyThemeToButton(m_estimateButton, 0, false);
    m_estimate = new wxStaticText(this, kEstimate, L"---", wxPoint(kLeft + 100, y + 5), wxSize(kWidth - 100, 18));
    y += kRow;
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + kLeft));

    for (int mode = 0; mode < 3; ++mode)
        m_modes[size_t(mode)]->Bind(wxEVT_RADIOBUTTON, [this, mode](wxCommandEvent&) { ChooseMode(mode); });
    m_unit->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        m_model.SetUnit(m_unit->GetSelection());
        ShowEdits(-1);
        Refresh0();
    });
    // Serves both picking and typing. An empty or non-numeric text reads as 0, and the model
    // answers with the value it really took. If that differs from the text, it is written back
    // with ChangeValue, which sends no text event and so does not start this handler again.
    const auto resolution = [this](wxCommandEvent&) {
        const long typed = std::wcstol(m_resolution->GetValue().wc_str(), nullptr, 10);
        const int taken = m_model.SetResolution(int(typed));
        if (m_resolution->GetValue() != wxString::Format("%i", taken)) {
            m_resolution->ChangeValue(wxString::Format("%i", taken));
            m_resolution->SetInsertionPointEnd();
        }
        ShowEdits(-1);
        Refresh0();
    };
    m_resolution->Bind(wxEVT_COMBOBOX, resolution);
    m_resolution->Bind(wxEVT_TEXT, resolution);
    m_keep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_model.SetKeepAspect(m_keep->GetValue());
        m_aspect->Enable(m_keep->GetValue());
        ShowEdits(-1);
        Refresh0();
    });
    m_aspect->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseAspect(m_aspect->GetSelection()); });
    m_method->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        ShowMethodControls();
        Refresh0();
    });
    m_sharpness->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Refresh0(); });
    m_estimateButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EstimateFileSize(); });

    // These calls touch controls from all over the page, so they have to wait until the last one
    // exists.
    ShowMethodControls();
    ChooseMode(kResizePixels);
    ShowEdits(-1);
    m_quiet = false;
}

void CResizeDlg::ShowMethodControls() {
    const bool own = m_method->GetSelection() == 7;
    m_sharpness->Show(own);
    m_sharpnessLabel->Show(own);
}

// Brings the edits in line with the model. The argument is the field number of the edit to leave
// alone, or -1 to rewrite all of them.
void CResizeDlg::ShowEdits(int typing) {
    // On building the page this box is made after the six edits, so once it exists they do too.
    if (!m_megapixels)
        return;
    // The edit being typed in keeps what the user typed; the others follow.
    for (int f = 0; f < 6; ++f) {
        const wxString text(m_model.Text(ResizeField(f)));
        // Only a text that differs is written, which leaves the caret alone elsewhere, and
        // ChangeValue keeps the write from arriving in OnEdit as new typing.
        if (f != typing && m_edits[size_t(f)]->GetValue() != text)
            m_edits[size_t(f)]->ChangeValue(text);
    }
    m_megapixels->ChangeValue(wxString::Format("%.2f", m_model.Megapixels()));
}

void CResizeDlg::Refresh0() {
    if (!m_quiet && m_host)
        m_host->UpdatePreview(0);
}

void CResizeDlg::OnEdit(ResizeField field) {
    CNumEdit* edit = m_edits[size_t(field)];
    const std::wstring typed = edit->GetValue().ToStdWstring();
    // The model takes the typed text and returns what the edit should hold; the edit is touched
    // only if the two differ.
    const std::wstring shown = m_model.Edit(field, typed);
    if (shown != typed)
        edit->ChangeValue(shown);
    ShowEdits(int(field));
    Refresh0();
}

void CResizeDlg::ChooseMode(int mode) {
    m_model.SetMode(mode);
    m_modes[size_t(mode)]->SetValue(true);
    // Halving the field number gives its mode: with mode 1 (percent), fields 2 and 3 are enabled
    // and the other four disabled.
    for (int f = 0; f < 6; ++f)
        m_edits[size_t(f)]->Enable(f / 2 == mode);
    m_unit->Enable(mode == kResizePrint);
    m_resolution->Enable(mode == kResizePrint);
}

// Turns a list entry into a height-to-width ratio for the model. The first entry passes 0, the
// last asks for two numbers, and those between come from ResizeAspectOfEntry. A custom 4 wide by 3
// high gives 3 / 4 = 0.75.
void CResizeDlg::ChooseAspect(int index) {
    const int custom = int(m_aspect->GetCount()) - 1;
    double ratio = ResizeAspectOfEntry(index);
    if (index == 0) {
        ratio = 0;
    } else if (index == custom) {
        int w = m_customWidth, h = m_customHeight;
        // m_askRatio takes the place of the dialog when it is set. Both start from the last custom
        // numbers; if nothing is chosen or a side is not positive, the model keeps its ratio and
        // those numbers stay.
        const bool chosen = m_askRatio ? m_askRatio(w, h) : AskCustomRatio(this, w, h);
        if (!chosen || w <= 0 || h <= 0)
            return;
        m_customWidth = w, m_customHeight = h;
        ratio = double(h) / w;
        m_aspect->SetString(unsigned(custom), CustomAspectEntryText(Text(kCustomAspect).ToStdWstring(), w, h));
        // Selected again after its text was replaced, so that the list is sure to show the new
        // ratio.
        m_aspect->SetSelection(custom);
    }
    m_model.SetAspectRatio(ratio);
    ShowEdits(-1);
    Refresh0();
}

void CResizeDlg::EstimateFileSize() {
    if (!m_host)
        return;
    CDIBPtr source;
    m_host->GetSourceImage(&source);
    if (source.IsNull())
        return;
    m_spinner = 0;
    // Held weakly, so queued steps do not keep the flag alive themselves; each step checks it on
    // the page's thread just before it runs.
    const std::weak_ptr<bool> alive = m_alive;
    // The worker never touches the window: its results come back as calls on the page's thread.
    const auto onPage = [this, alive](std::function<void()> step) {
        CallAfter([alive, step = std::move(step)] {
            if (const auto live = alive.lock(); live && *live)
                step();
        });
    };
    m_estimator.Start(
        source, m_formatTag, m_model.TargetSize(),
        [onPage, this](int64_t bytes) {
            // A negative count posts nothing, and the label keeps what it last showed.
            if (bytes >= 0)
                onPage([this, bytes] { m_estimate->SetLabel(wxString(FormatByteSize(nullptr, bytes))); });
        },
        [onPage, this] {
            onPage([this] {
                // Asked when the step runs, not when it is posted, so a tick left in the queue is
                // dropped once the estimate is no longer wanted.
                if (m_estimator.IsWanted())
                    m_estimate->SetLabel(kSpinner[m_spinner++ % 4]);
            });
        });
}

// The host is kept even when no info is asked for; previews, estimates and the source size depend
// on it.
int CResizeDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 8454;
        info->runFlags = 33;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CResizeDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }
std::wstring CResizeDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

int CResizeDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                    PixelProgressFunc callback, void* context, int) {
    // A render stops a running estimate at its next progress call.
    m_estimator.Cancel();
    if (!destination)
        return 0;
    // Before the controls exist, method 5 and sharpness 0.5 are used, the same as the selections
    // the page starts with. A list without a selection reports -1, which is raised to 0. Sharpness
    // is half the position, so position 3 gives 1.5.
    const int method = m_method ? std::max(0, m_method->GetSelection()) : 5;
    const float sharpness = m_sharpness ? float(std::max(0, m_sharpness->GetSelection()) * 0.5) : 0.5f;
    // The resolution is passed on only in print mode; the other modes pass 0.
    const int print = m_model.Mode() == kResizePrint ? m_model.Resolution() : 0;
    CDIBPtr result;
    if (!RenderResize(source, m_model.TargetSize(), method, sharpness, print, callback, context, result))
        return 0;
    *destination = result;
    return 1;
}

// Reports no effect only if there is a host and the model is unchanged; without a host the answer
// is 1.
int CResizeDlg::HasEffect(int) { return m_host && m_model.IsUnchanged() ? 0 : 1; }

// Text that cannot be read, or a page not yet built, leaves everything as it was. Otherwise the
// whole load runs quietly and ends in a single preview.
void CResizeDlg::ApplySettingsText(const std::wstring& text) {
    ResizeSettings s;
    if (!ReadResizeSettings(text, s) || !m_megapixels)
        return;
    m_quiet = true;
    m_model.Load(s);
    m_unit->SetSelection(m_model.Unit());
    m_resolution->ChangeValue(wxString::Format("%d", m_model.Resolution()));
    // Only the list row is set, and ChooseAspect does not run, so loading a preset with the custom
    // entry opens no dialog.
    if (s.aspectSelection >= 0 && s.aspectSelection < int(m_aspect->GetCount()))
        m_aspect->SetSelection(s.aspectSelection);
    m_method->SetSelection(s.filter >= 0 && s.filter < 8 ? s.filter : 5);
    // The reverse of halving the position: 1.5 * 2 + 0.5 = 3.5 is cut to 3. Anything outside the
    // list falls back to position 1.
    const int sharpness = int(s.sharpness * 2 + 0.5);
    m_sharpness->SetSelection(sharpness >= 0 && sharpness < int(m_sharpness->GetCount()) ? sharpness : 1);
    ShowMethodControls();
    m_keep->SetValue(m_model.KeepAspect());
    m_aspect->Enable(m_model.KeepAspect());
    ChooseMode(m_model.Mode());
    ShowEdits(-1);
    m_quiet = false;
    Refresh0();
}

void CResizeDlg::LoadSettings(CPresetItem* item, int) {
    if (item)
        ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

// Also works before the page is built: the model supplies the sizes, and the list values keep the
// defaults of ResizeSettings.
void CResizeDlg::GetSettings(std::wstring& text) {
    ResizeSettings s;
    m_model.WriteEdits(s);
    if (m_aspect) {
        s.aspectSelection = std::max(0, m_aspect->GetSelection());
        s.filter = std::max(0, m_method->GetSelection());
        s.sharpness = std::max(0, m_sharpness->GetSelection()) * 0.5;
    }
    text = WriteResizeSettings(s);
}

int CResizeDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list)
        return 0;
    for (const auto& [name, preset] : ResizePresets()) {
        const std::wstring text = WriteResizeSettings(preset);
        DefaultConfig config;
        config.name = LoadResourceString(nullptr, name);
        config.data = text.c_str();
        // The size is in bytes and includes the terminating zero. The data pointer refers to this
        // round's text and is valid only until the round ends.
        config.size = (text.size() + 1) * sizeof(wchar_t);
        list->AddDefaultConfig(config);
    }
    return 1;
}

void RegisterResizePage() {
    RegisterFilterPage("CResizeDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        // The mode argument becomes the format tag that EstimateFileSize hands to the estimator.
        return std::make_unique<CResizeDlg>(uint32_t(args.mode));
    });
}
