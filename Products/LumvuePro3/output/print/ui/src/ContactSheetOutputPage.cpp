/*
 * Builds and runs the tab where a contact sheet's page size, margins, file format and file names
 * are chosen. The choices live in the print dialog: an accepted number, format or name is stored
 * there at once, and a new size or margin also restarts the composition. Spins write into the
 * number edits, so a spun value passes the same checks as a typed one. m_filling mutes the number
 * and name handlers while code changes a control, so code that sets a name under it has to store
 * that name in the dialog itself. When the output is written, the dialog calls back to save the
 * name histories and to show a changed extension.
 */
#include "PrintUI/ContactSheetOutputPage.h"

#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "PlugIns/PlugInManager.h"
#include "Print/PrintOutput.h"
#include "PrintUI/PrintDlg.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kDefaultImageName = 13365, kDefaultMapName = 13366;
constexpr uint32_t kJpegFormat = 0x0047504A;
// A spin keeps moving: its own value never reaches an end.
constexpr int kSpinRange = 1 << 20;

wxString WxText(unsigned id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

// The format records hold text in fixed fields that may be full to the last byte, so the scan
// stops at a zero or at `size`, whichever comes first. A 4-byte field holding "ABCD" gives all
// four characters; one holding "AB" and two zeros gives two.
std::string FixedText(const char* text, size_t size) {
    size_t n = 0;
    while (n < size && text[n]) ++n;
    return std::string(text, n);
}

// The format record of `formatId` in the encoder that lists it; null without one.
const IEP_FormatInfo* FindFormatRecord(uint32_t formatId, IE_PlugIn** encoder) {
    CPlugInManager* plugIns = GetImagePlugInManager();
    IE_PlugIn* found = plugIns ? plugIns->FindEncoderByFormat(formatId) : nullptr;
    // Set before the format is looked up, so the caller's pointer is always assigned: null without
    // a manager or a matching encoder.
    if (encoder) *encoder = found;
    const int index = found ? found->FindFormat(formatId) : -1;
    return index >= 0 ? &found->GetFormats()[size_t(index)] : nullptr;
}

// Text that is not a whole number counts as 0, so a step up from an unreadable field gives 1.
long NumberOf(const wxString& text) {
    long value = 0;
    return text.ToLong(&value) ? value : 0;
}

}  // namespace

// The controls are created first, then the handlers bound, then the stored values filled in.
// Without an owner the work stops after the bindings, since the values to show come from the print
// dialog.
CContactSheetOutputDlg::CContactSheetOutputDlg(wxWindow* parent, CPrintDlg* owner)
    : wxPanel(parent, kTemplate), m_pPrintDlg(owner) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    const struct {
        int edit, spin;
        const wchar_t* label;
    } numbers[] = {{kWidthEdit, kWidthSpin, L"&Width:"},
                   {kHeightEdit, kHeightSpin, L"&Height:"},
                   {kTopEdit, kTopSpin, L"&Top, bottom:"},
                   {kLeftEdit, kLeftSpin, L"&Left, right:"}};
    for (const auto& n : numbers) {
        // The id of an edit is also the string id of its label, so renumbering a control changes
        // which resource text it gets. The buttons and the check box below follow the same scheme.
        grid->Add(new wxStaticText(this, wxID_ANY, WxText(n.edit, n.label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, n.edit, wxString(), wxDefaultPosition, FromDIP(wxSize(64, -1))));
        auto* spin = new wxSpinButton(this, n.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(-kSpinRange, kSpinRange);
        grid->Add(spin);
    }
    column->Add(new wxStaticText(this, wxID_ANY, WxText(13192, L"Image size in pixels:")), 0, wxALL, 6);
    column->Add(grid, 0, wxLEFT | wxRIGHT, 10);

    column->Add(new wxStaticText(this, wxID_ANY, WxText(13188, L"Image &format:")), 0, wxALL, 6);
    auto* format = new wxBoxSizer(wxHORIZONTAL);
    m_formats = new wxChoice(this, kFormatList, wxDefaultPosition, FromDIP(wxSize(120, -1)));
    format->Add(m_formats, 1, wxRIGHT, 6);
    m_encoderButton = new wxButton(this, kEncoderSettings, WxText(kEncoderSettings, L"&Settings..."));
    format->Add(m_encoderButton);
    column->Add(format, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

    // The combo comes in as a reference to the member pointer, which is how m_imageName and
    // m_mapName get set. A browse button is handed back only for the map row, because that button
    // is later enabled and disabled with the check box.
    const auto nameRow = [&](wxComboBox*& combo, int comboId, int browseId, wxButton** browse) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        combo = new wxComboBox(this, comboId, wxString(), wxDefaultPosition, FromDIP(wxSize(120, -1)));
        row->Add(combo, 1, wxRIGHT, 6);
        auto* button = new wxButton(this, browseId, WxText(browseId, L"..."), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT);
        row->Add(button);
        if (browse) *browse = button;
        column->Add(row, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    };
    column->Add(new wxStaticText(this, wxID_ANY, WxText(13200, L"Image &file:")), 0, wxALL, 6);
    nameRow(m_imageName, kImageName, kImageBrowse, nullptr);
    m_imageMap = new wxCheckBox(this, kImageMapCheck, WxText(kImageMapCheck, L"Also write an HTML image &map:"));
    column->Add(m_imageMap, 0, wxALL, 6);
    nameRow(m_mapName, kMapName, kMapBrowse, &m_mapBrowse);
    SetSizer(column);

    // Text events travel up from the edit to the panel, where the id given to Bind picks the edit.
    // The handler gets the same id, so one method serves both sides.
    for (int edit : {kWidthEdit, kHeightEdit})
        Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) { OnSideText(edit); }, edit);
    for (int edit : {kTopEdit, kLeftEdit})
        Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) { OnMarginText(edit); }, edit);
    const std::pair<int, int> spins[] = {{kWidthSpin, kWidthEdit}, {kHeightSpin, kHeightEdit}, {kTopSpin, kTopEdit},
                                         {kLeftSpin, kLeftEdit}};
    for (const auto& [spin, edit] : spins) {
        const bool side = edit == kWidthEdit || edit == kHeightEdit;
        // A spin button supplies only a direction, +1 or -1; the number itself is read from the
        // edit. Typing a value therefore needs no update of the spin's own position. The
        // init-captures copy the structured bindings, which a lambda cannot capture by name before
        // C++20.
        for (const auto& [type, delta] : {std::pair{wxEVT_SPIN_UP, 1}, std::pair{wxEVT_SPIN_DOWN, -1}})
            Bind(type, [this, edit = edit, side, delta = delta](wxSpinEvent&) {
                if (side) OnSideSpin(edit, delta);
                else OnMarginSpin(edit, delta);
            }, spin);
    }
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); }, kFormatList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEncoderSettings(); }, kEncoderSettings);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseImageFile(); }, kImageBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseMapFile(); }, kMapBrowse);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnImageMapCheck(); }, kImageMapCheck);
    // Typing, picking from the list and leaving the box all end in OnNameChanged, which rereads
    // both names, so repeated calls do no harm. Skip passes the event on to the control's own
    // handling, which focus changes in particular depend on.
    for (wxComboBox* combo : {m_imageName, m_mapName}) {
        combo->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { OnNameChanged(); event.Skip(); });
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnNameChanged(); event.Skip(); });
        combo->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) { OnNameChanged(); event.Skip(); });
    }
    // The sizer places the controls after the size event: they are told once it has.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        CallAfter([this] { ReportLayout(); });
        // Without Skip the panel's default size handling would not run and the sizer would not
        // place the controls.
        event.Skip();
    });
    if (!m_pPrintDlg) return;
    FillControls();
    m_bReady = 1;
}

// The cast is unchecked: `id` must be one of the four number edits, which are the plain text
// controls of this panel.
wxTextCtrl* CContactSheetOutputDlg::Edit(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

// Reading and saving the histories both go through this key, so names saved in one run are found
// by the next.
std::wstring CContactSheetOutputDlg::HistoryKey() const { return m_pPrintDlg->PrintKey() + L"\\OutputContactSheet"; }

// Reports positions and names for program tests, and does nothing unless test events are enabled
// and the tab is visible on screen. Each control gives two values, such as "widthX" and "widthY"
// for the width edit.
void CContactSheetOutputDlg::ReportLayout() const {
    if (!test_events::Enabled() || !m_pPrintDlg || !IsShownOnScreen()) return;
    test_events::Event placed("print output tab placed");
    const std::pair<const char*, int> controls[] = {
        {"width", kWidthEdit},       {"height", kHeightEdit},         {"top", kTopEdit},
        {"left", kLeftEdit},         {"format", kFormatList},         {"settings", kEncoderSettings},
        {"image", kImageName},       {"imageBrowse", kImageBrowse},   {"mapCheck", kImageMapCheck},
        {"map", kMapName},           {"mapBrowse", kMapBrowse}};
    for (const auto& [name, id] : controls) {
        const wxPoint at = m_pPrintDlg->CentreInClientArea(FindWindow(id));
        placed.Add(std::string(name) + "X", at.x).Add(std::string(name) + "Y", at.y);
    }
    const auto history = [](const wxComboBox* combo) {
        test_events::List entries;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            entries.Next().Add("name", win::WideToUtf8(combo->GetString(i).ToStdWstring()));
        return entries;
    };
    placed.Add("imageName", win::WideToUtf8(m_imageName->GetValue().ToStdWstring()))
        .Add("mapName", win::WideToUtf8(m_mapName->GetValue().ToStdWstring()))
        .Add("imageHistory", history(m_imageName))
        .Add("mapHistory", history(m_mapName));
}

// ChangeValue raises no text event, and m_filling is set as well. The flag is cleared at the end,
// not put back to its earlier value, so a caller in the middle of its own muted section would be
// unmuted by this call.
void CContactSheetOutputDlg::SetEditNumber(int edit, long value) {
    m_filling = true;
    Edit(edit)->ChangeValue(wxString::Format("%ld", value));
    m_filling = false;
}

// The order matters. The output page size is settled before the side edits show it, the folder is
// known before default names are built from it, and the format is chosen before its extension is
// needed for those names.
void CContactSheetOutputDlg::FillControls() {
    CPrintDlg& dlg = *m_pPrintDlg;
    auto& s = dlg.m_contactSheetSettings;
    dlg.UseOutputPageSize();
    if (dlg.m_outputFolder.empty() && dlg.m_images.GetCount() > 0) {
        const std::wstring& first = dlg.m_images.GetAt(0)->m_path;
        const size_t slash = first.rfind(L'/');
        // The folder is kept without its trailing slash, which SetDefaultFileNames adds:
        // "/pics/a.jpg" gives "/pics". A file in the root gives an empty folder, and the default
        // name then starts with "/" as it should.
        if (slash != std::wstring::npos) dlg.m_outputFolder = first.substr(0, slash);
    }
    SetEditNumber(kWidthEdit, s.siOutputPage.cx);
    SetEditNumber(kHeightEdit, s.siOutputPage.cy);
    // Margins are stored as floats but shown as whole pixels, the fraction cut off: 12.7 is shown
    // as 12.
    SetEditNumber(kTopEdit, long(s.MarginTop));
    SetEditNumber(kLeftEdit, long(s.MarginLeft));

    m_formats->Clear();
    int selected = -1;
    if (CPlugInManager* plugIns = GetImagePlugInManager()) {
        Table<IE_PlugIn, IE_PlugIn*> encoders;
        plugIns->GetEncoderPlugIns(encoders, 0);
        for (int i = 0; i < encoders.GetCount(); ++i)
            for (const IEP_FormatInfo& f : encoders.GetAt(i)->GetFormats()) {
                const std::string label = FixedText(f.shortName, sizeof f.shortName) + " - " +
                                          FixedText(f.description, sizeof f.description);
                // The format id itself is stored in the client data pointer, so there is nothing
                // to free; OnFormatChanged casts it back.
                const int at = m_formats->Append(wxString::FromUTF8(label.c_str()),
                                                 reinterpret_cast<void*>(uintptr_t(f.formatId)));
                // When several encoders list the same format, the first entry is the one selected.
                if (int32_t(f.formatId) == s.dwFormatID && selected < 0) selected = at;
            }
        encoders.RemoveAll();
    }
    if (selected >= 0) {
        m_formats->SetSelection(selected);
        // SetSelection raises no event, so the handler is called by hand to set up the settings
        // button. During construction the name box is still empty here, so no extension is
        // replaced.
        OnFormatChanged();
    } else {
        m_encoderButton->Enable(false);
    }

    bool read = true;
    // Either both names come from the histories or neither does. If one list cannot be read,
    // SetDefaultFileNames refills both, replacing an image list that was already loaded.
    FillHistory(m_imageName, L"ContactSheetFN", s.strLastOutputFilePath, dlg.m_outputFileName, read);
    if (read) FillHistory(m_mapName, L"ImageMapFN", s.strLastOutputImageMap, dlg.m_imageMapFileName, read);
    if (!read) SetDefaultFileNames();
    m_imageMap->SetValue(s.fImageMap != 0);
    m_mapName->Enable(s.fImageMap != 0);
    m_mapBrowse->Enable(s.fImageMap != 0);
    dlg.EnablePrintButton(true);
}

// Loads one name list and picks the entry to show. `read` turns false when nothing was loaded, and
// `path` then stays as it was.
void CContactSheetOutputDlg::FillHistory(wxComboBox* combo, const wchar_t* value, const std::wstring& last,
                                         std::wstring& path, bool& read) {
    m_filling = true;
    combo->Clear();
    read = LoadComboHistory(combo, HistoryKey().c_str(), value) != 0 && combo->GetCount() > 0;
    if (read) {
        // With no last name the newest choice falls to entry 0. Otherwise the first entry that
        // begins with the last name wins, ignoring case: "/out/Sheet" picks "/out/sheet.jpg". If
        // none does, the box and `path` become empty, while `read` stays true.
        int chosen = last.empty() ? 0 : -1;
        const wxString lastText = wxString(last).Lower();
        for (unsigned i = 0; chosen < 0 && i < combo->GetCount(); ++i)
            if (combo->GetString(i).Lower().StartsWith(lastText)) chosen = int(i);
        if (chosen >= 0) combo->SetSelection(chosen);
        else {
            combo->SetSelection(wxNOT_FOUND);
            combo->ChangeValue(wxString());
        }
        // Taken from the box by hand, because OnNameChanged is muted here and would not store it.
        path = combo->GetValue().ToStdWstring();
    }
    m_filling = false;
}

// Needs m_outputFolder and the format id to be set already. With the folder "/pics", the extension
// "JPG" and the fallback texts, the names become "/pics/ContactSheet.jpg" and
// "/pics/ImageMap.htm". Each list is left with that single entry.
void CContactSheetOutputDlg::SetDefaultFileNames() {
    CPrintDlg& dlg = *m_pPrintDlg;
    std::wstring extension;
    if (const IEP_FormatInfo* f = FindFormatRecord(uint32_t(dlg.m_contactSheetSettings.dwFormatID), nullptr))
        extension = wxString::FromUTF8(FixedText(f->extension, sizeof f->extension).c_str()).Lower().ToStdWstring();
    m_filling = true;
    m_imageName->Clear();
    dlg.m_outputFileName = dlg.m_outputFolder + L"/" + LoadResourceStringOr(nullptr, kDefaultImageName, L"ContactSheet") +
                           L"." + extension;
    m_imageName->Append(wxString(dlg.m_outputFileName));
    m_imageName->SetSelection(0);
    m_mapName->Clear();
    dlg.m_imageMapFileName = dlg.m_outputFolder + L"/" + LoadResourceStringOr(nullptr, kDefaultMapName, L"ImageMap.htm");
    m_mapName->Append(wxString(dlg.m_imageMapFileName));
    m_mapName->SetSelection(0);
    m_filling = false;
}

// Stores the chosen format, then fits the image name's extension to it. The format stays chosen
// even if the new name is refused; WriteContactSheetImages compares name and format again before
// writing.
void CContactSheetOutputDlg::OnFormatChanged() {
    CPrintDlg& dlg = *m_pPrintDlg;
    const int at = m_formats->GetSelection();
    if (at < 0) return;
    dlg.m_contactSheetSettings.dwFormatID = int32_t(uintptr_t(m_formats->GetClientData(unsigned(at))));
    IE_PlugIn* encoder = nullptr;
    const IEP_FormatInfo* f = FindFormatRecord(uint32_t(dlg.m_contactSheetSettings.dwFormatID), &encoder);
    const std::wstring extension =
        f ? wxString::FromUTF8(FixedText(f->extension, sizeof f->extension).c_str()).Upper().ToStdWstring() : L"";
    const std::wstring name = m_imageName ? m_imageName->GetValue().ToStdWstring() : std::wstring();
    if (!name.empty() && !extension.empty()) {
        std::wstring changed;
        if (ReplaceOutputExtension(name, extension, changed)) {
            m_filling = true;
            m_imageName->ChangeValue(wxString(changed));
            m_filling = false;
            // The box was changed with the handlers muted, so the dialog's copy is updated here.
            dlg.m_outputFileName = changed;
        } else {
            // The name stays as it was; the message is the one for a name the system refuses.
            MessageBoxID(nullptr, this, IDS_INVALID_NAME, dlg.MessageCaption().c_str(), MB_OK | MB_ICONWARNING);
        }
    }
    // Bit 0 of the record's flags decides: flags of 3 enable the button, flags of 2 do not.
    // Without an encoder or a record it is disabled too.
    m_encoderButton->Enable(encoder && f && (f->flags & 1) != 0);
    // A settings block belongs to one format. Dropping it makes the next user, OnEncoderSettings
    // or WriteContactSheetImages, load the block of the new format instead of passing the old one
    // to a different encoder.
    dlg.m_encoderSettings.reset();
    test_events::Event("print output format chosen")
        .Add("format", dlg.m_contactSheetSettings.dwFormatID)
        .Add("name", win::WideToUtf8(dlg.m_outputFileName));
}

// The block is loaded on first use, edited in place by the encoder's dialog and left in the print
// dialog, where WriteContactSheetImages picks it up. Both use the same key and value name, so
// settings saved here are the ones a later run loads.
void CContactSheetOutputDlg::OnEncoderSettings() {
    CPrintDlg& dlg = *m_pPrintDlg;
    const uint32_t format = uint32_t(dlg.m_contactSheetSettings.dwFormatID);
    const std::wstring key = dlg.PrintKey() + L"CS";
    if (!dlg.m_encoderSettings)
        dlg.m_encoderSettings.reset(LoadEncoderSettings(key.c_str(), L"EncodeSettings", format, HKEY_CURRENT_USER));
    IE_PlugIn* encoder = nullptr;
    FindFormatRecord(format, &encoder);
    if (!encoder || !dlg.m_encoderSettings) return;
    encoder->ShowEncodeParamsDialog(format, PI_HWND(&dlg), dlg.m_encoderSettings.get());
    const auto* words = static_cast<const uint32_t*>(dlg.m_encoderSettings.get());
    // The second word is read only if the first is at least 8, the bytes that two 32-bit words
    // take. Bit 0 of the second word decides whether the block is stored; if it is clear, the
    // edits last only as long as the dialog holds the block.
    if (words[0] >= 8 && (words[1] & 1) != 0)
        SaveEncoderSettings(key.c_str(), L"EncodeSettings", format, dlg.m_encoderSettings.get(), HKEY_CURRENT_USER);
}

// The range is tested first, so a step past either end sounds the bell and leaves the edit alone.
// SetValue, unlike ChangeValue, raises the text event, and OnSideText then stores the side and
// restarts the composition.
void CContactSheetOutputDlg::OnSideSpin(int edit, int delta) {
    const long value = NumberOf(Edit(edit)->GetValue()) + delta;
    if (value < kMinSide || value > kMaxSide) {
        wxBell();
        return;
    }
    Edit(edit)->SetValue(wxString::Format("%ld", value));
}

// No range test is needed here, as OnMarginText makes it. A step down from 0 writes "-1", which
// that handler refuses, sounding the bell and putting 0 back.
void CContactSheetOutputDlg::OnMarginSpin(int edit, int delta) {
    Edit(edit)->SetValue(wxString::Format("%ld", NumberOf(Edit(edit)->GetValue()) + delta));
}

// Runs at each change of the text, not when the edit is left, so an intermediate value below
// kMinSide or an emptied field is refused at once.
void CContactSheetOutputDlg::OnSideText(int edit) {
    if (m_filling) return;
    auto& size = m_pPrintDlg->m_contactSheetSettings.siOutputPage;
    // A reference, so that accepting a value and restoring the old one both work on the side that
    // belongs to this edit.
    LONG& stored = edit == kWidthEdit ? size.cx : size.cy;
    long value = 0;
    if (Edit(edit)->GetValue().ToLong(&value) && value >= kMinSide && value <= kMaxSide) {
        stored = LONG(value);
        // The composition takes the new size as its page.
        m_pPrintDlg->StartComposition();
        return;
    }
    wxBell();
    SetEditNumber(edit, stored);
    // With everything selected, the next typed digit replaces the restored number instead of being
    // added to it.
    Edit(edit)->SelectAll();
    Edit(edit)->ShowPosition(Edit(edit)->GetLastPosition());
}

void CContactSheetOutputDlg::OnMarginText(int edit) {
    if (m_filling) return;
    auto& s = m_pPrintDlg->m_contactSheetSettings;
    const bool vertical = edit == kTopEdit;
    // One number sets two opposite margins, so each may take at most half the side. The division
    // drops the remainder: a height of 601 gives 300, so 300 is accepted and 301 refused.
    const long half = (vertical ? s.siOutputPage.cy : s.siOutputPage.cx) / 2;
    long value = 0;
    const wxString text = Edit(edit)->GetValue();
    if (!text.empty() && text.ToLong(&value) && value >= 0 && value <= half) {
        if (vertical) s.MarginTop = s.MarginBottom = float(value);
        else s.MarginLeft = s.MarginRight = float(value);
        m_pPrintDlg->StartComposition();
        return;
    }
    wxBell();
    SetEditNumber(edit, long(vertical ? s.MarginTop : s.MarginLeft));
    Edit(edit)->SelectAll();
    Edit(edit)->ShowPosition(Edit(edit)->GetLastPosition());
}

// Copies both names from the boxes into the dialog, whichever box changed. It returns early while
// code fills the boxes, or when there is no dialog to store them in.
void CContactSheetOutputDlg::OnNameChanged() {
    if (m_filling || !m_pPrintDlg) return;
    m_pPrintDlg->m_outputFileName = m_imageName->GetValue().ToStdWstring();
    m_pPrintDlg->m_imageMapFileName = m_mapName->GetValue().ToStdWstring();
    test_events::Event("print output names")
        .Add("image", win::WideToUtf8(m_pPrintDlg->m_outputFileName))
        .Add("map", win::WideToUtf8(m_pPrintDlg->m_imageMapFileName));
    // The map's box does not take part: an unused map name still has to be there.
    m_pPrintDlg->EnablePrintButton(!m_imageName->GetValue().empty() && !m_mapName->GetValue().empty());
}

// The flag stored here also decides whether OnWriteOutput tests the map name and whether
// WriteContactSheetImages writes a map for each page.
void CContactSheetOutputDlg::OnImageMapCheck() {
    auto& s = m_pPrintDlg->m_contactSheetSettings;
    const int state = m_imageMap->GetValue() ? 1 : 0;
    if (state == s.fImageMap) return;
    s.fImageMap = state;
    m_mapName->Enable(state != 0);
    m_mapBrowse->Enable(state != 0);
}

void CContactSheetOutputDlg::ChooseImageFile() {
    wxString filter;
    int preselected = 0;
    if (CPlugInManager* plugIns = GetImagePlugInManager()) {
        std::wstring buffer(16384, L'\0');
        // The format passed is the constant one, whatever the format list shows; the returned
        // index is used to preselect a filter.
        preselected = plugIns->BuildEncoderFilter(nullptr, buffer.data(), int(buffer.size()), kJpegFormat, 1);
        // Pairs of label and pattern, each ended by a zero character, the list by one more.
        for (size_t at = 0; at < buffer.size() && buffer[at];) {
            const size_t end = buffer.find(L'\0', at);
            if (!filter.empty()) filter += "|";
            // Labels and patterns are joined with "|", the form wxFileDialog expects: the pairs
            // "A", "*.a" and "B", "*.b" become "A|*.a|B|*.b".
            filter += wxString(buffer.substr(at, end - at));
            at = end + 1;
        }
    }
    // The style has no overwrite prompt, because the files written may carry page numbers.
    // WriteContactSheetImages asks about the numbered names instead.
    wxFileDialog chooser(m_pPrintDlg, wxString(), wxString(m_pPrintDlg->m_outputFolder), wxString(), filter,
                         wxFD_SAVE);
    if (!filter.empty()) chooser.SetFilterIndex(preselected);
    if (chooser.ShowModal() != wxID_OK) return;
    wxString path = chooser.GetPath();
    // Only the part after the last slash is searched for a dot, so "/out.d/sheet" becomes
    // "/out.d/sheet.jpg".
    if (!path.AfterLast('/').Contains('.')) path += ".jpg";
    m_imageName->SetValue(path);
    OnNameChanged();
}

// Works like ChooseImageFile with a fixed filter, and a name without a dot gets ".htm". Cancelling
// leaves the earlier name in place.
void CContactSheetOutputDlg::ChooseMapFile() {
    wxFileDialog chooser(m_pPrintDlg, wxString(), wxString(m_pPrintDlg->m_outputFolder), wxString(),
                         "HTML file (*.htm; *.html)|*.htm;*.html|All files (*.*)|*", wxFD_SAVE);
    if (chooser.ShowModal() != wxID_OK) return;
    wxString path = chooser.GetPath();
    if (!path.AfterLast('/').Contains('.')) path += ".htm";
    m_mapName->SetValue(path);
    OnNameChanged();
}

// OnWriteOutput calls this before the pages are written, and SetImageFileName after a changed
// extension. The value names must match those FillControls reads.
void CContactSheetOutputDlg::SaveFileNameHistories() {
    const std::wstring key = HistoryKey();
    for (const auto& [combo, value] : {std::pair{m_imageName, L"ContactSheetFN"}, std::pair{m_mapName, L"ImageMapFN"}}) {
        // Any text change made while the combo is being saved must not be taken for an edit by the
        // user.
        m_filling = true;
        SaveComboHistory(combo, true, 0, kHistoryBytes, key.c_str(), value);
        m_filling = false;
    }
}

// Called by WriteContactSheetImages when the user agrees to a new extension. The histories were
// saved before that question with the old name, so they are saved again.
void CContactSheetOutputDlg::SetImageFileName(const std::wstring& path) {
    m_filling = true;
    m_imageName->SetValue(wxString(path));
    m_filling = false;
    m_pPrintDlg->m_outputFileName = path;
    SaveFileNameHistories();
}
