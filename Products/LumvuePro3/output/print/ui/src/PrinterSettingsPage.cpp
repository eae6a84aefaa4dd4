/*
 * Runs the printer page of the print dialog: it lists the printers, shows their paper, copies and
 * orientation, and edits page range, gamma, resolution, filter and EXIF choices. BuildControls
 * makes the controls once; Enumerate then fills the printer list and picks one through
 * ChoosePrinterAt, which loads m_media and m_settings. Handlers change m_settings or the owner's
 * settings, and TellPrintDialog passes printer changes on to the owner's workers. m_current
 * indexes m_destinations and is negative while no printer is chosen, so methods that use it test
 * it first. m_inHandler marks text the page writes itself, so that it is not taken for typing.
 */
#include "PrintUI/PrinterSettingsPage.h"

#include <glib.h>
#include <spawn.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/paper.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/WindowHelpers.h"
#include "Print/PrintPageRules.h"
#include "PrintUI/PrintDlg.h"
#include "PrintUI/PrintJob.h"
#include "Win/TextCodec.h"

// Handed to posix_spawn in AddPrinter, so that the setup program inherits this process's
// environment, including the variables that tell it which display to use.
extern char** environ;

namespace {

// Row i of the resolution choice stands for kResolutions[i], so this table and the texts appended
// in BuildControls must keep the same order and length. 0 means the printer's own resolution.
constexpr int kResolutions[] = {0, 75, 150, 200, 300, 600};
// Parallel to the filter choice's rows in the same way. The stored value is the row less one: row
// 0, the default, is -1 and row 3 is 2.
constexpr int kFilters[] = {-1, 0, 1, 2, 3, 4, 5, 6};
// The spin buttons serve as up and down arrows only: their handlers compute from the text field
// and ignore the button's position. The wide range, 1048576 steps either way from 0, keeps a
// button from reaching an end where it would stop sending events.
constexpr int kSpinRange = 1 << 20;

// Built on first use, so it does not depend on the order in which static objects are initialised.
// A page calls the factory once, in its constructor, so a factory set later affects only pages
// made after that.
PrinterAccessFactory& Factory() {
    static PrinterAccessFactory factory = [] { return MakeCupsPrinterAccess(); };
    return factory;
}

std::string& SetupProgram() {
    static std::string program = "system-config-printer";
    return program;
}

wxString WxText(unsigned id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

// The setup program ended: its page (still alive, or the watch was removed) reads the printers again.
void SetupEnded(GPid pid, gint, gpointer data) {
    g_spawn_close_pid(pid);
    // GLib drops a child watch after its one call. Enumerate clears m_childWatch before anything
    // else, so the destructor does not try to remove a source that is already gone.
    static_cast<CPrinterSettingsDlg*>(data)->Enumerate();
}

// The paper of a media name: one of the toolkit's own (Print to File's), else the size a PWG
// name ends with ("iso_a4_210x297mm", "na_letter_8.5x11in").
void SetPaper(wxPrintData& data, const std::wstring& media) {
    if (const wxPrintPaperType* paper = wxThePrintPaperDatabase->FindPaperType(wxString(media))) {
        data.SetPaperId(paper->GetId());
        return;
    }
    const std::optional<SIZE> size = MediaSizeMillimetres(media);
    if (!size) return;
    // The size is a custom one, so the paper id is cleared first; a named paper would otherwise
    // take precedence over the millimetres. A media name that yields no size returns earlier and
    // leaves the paper of the print data as it was.
    data.SetPaperId(wxPAPER_NONE);
    data.SetPaperSize(wxSize(size->cx, size->cy));
}

}  // namespace

void SetPrinterAccessFactory(PrinterAccessFactory factory) { Factory() = std::move(factory); }
void SetPrinterSetupProgram(std::string program) { SetupProgram() = std::move(program); }

CPrinterSettingsDlg::CPrinterSettingsDlg(wxWindow* parent, CPrintDlg* owner)
    : wxPanel(parent, kPage), m_owner(owner), m_access(Factory()()) {
    BuildControls();
    // Set last, because SetPageRange returns early while this is false and so cannot touch fields
    // that BuildControls has not made yet.
    m_initialised = true;
}

CPrinterSettingsDlg::~CPrinterSettingsDlg() {
    // The watch holds a bare pointer to this page. If the setup program is still running, its end
    // would otherwise call Enumerate on a destroyed object.
    if (m_childWatch) g_source_remove(m_childWatch);
}

// Creates the controls, then binds the handlers, then loads the stored values; with this order the
// initial texts set in the constructors reach no handler. The printer list stays empty here, since
// filling it is the work of Enumerate.
void CPrinterSettingsDlg::BuildControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto row = [&](const wxString& label, wxWindow* control) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        line->Add(control, 1, wxEXPAND);
        column->Add(line, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 6);
    };
    m_noPrinter = new wxStaticText(this, kNoPrinterText, WxText(kNoPrinterText, L"No printer is installed."));
    m_addPrinter = new wxButton(this, kAddPrinterButton, WxText(kAddPrinterButton, L"Add printer..."));
    column->Add(m_noPrinter, 0, wxALL, 6);
    column->Add(m_addPrinter, 0, wxLEFT | wxBOTTOM, 6);
    m_printers = new wxChoice(this, kPrinterCombo);
    row(WxText(13206, L"Printer:"), m_printers);
    m_status = new wxStaticText(this, kStatusText, wxString());
    m_driver = new wxStaticText(this, kDriverText, wxString());
    column->Add(m_status, 0, wxLEFT | wxTOP, 6);
    column->Add(m_driver, 0, wxLEFT | wxTOP, 6);
    column->Add(new wxButton(this, kPropertiesButton, WxText(kPropertiesButton, L"P&roperties...")), 0, wxALL, 6);
    m_paper = new wxChoice(this, kPaperCombo);
    row(WxText(13205, L"Paper:"), m_paper);
    m_orientation = new wxChoice(this, kOrientationCombo);
    m_orientation->Append(WxText(13449, L"Portrait"));
    m_orientation->Append(WxText(13450, L"Landscape"));
    row(WxText(13447, L"Orientation:"), m_orientation);

    auto* copies = new wxBoxSizer(wxHORIZONTAL);
    copies->Add(new wxStaticText(this, wxID_ANY, WxText(13203, L"Copies:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_copies = new wxTextCtrl(this, kCopiesEdit, "1", wxDefaultPosition, FromDIP(wxSize(60, -1)));
    copies->Add(m_copies);
    auto* copiesSpin = new wxSpinButton(this, kCopiesSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    copiesSpin->SetRange(-kSpinRange, kSpinRange);
    copies->Add(copiesSpin);
    column->Add(copies, 0, wxALL, 6);

    // wxRB_GROUP starts a group that the next radio button joins, so all pages and page range
    // exclude each other. A radio button created between the two would join the group as well.
    m_all = new wxRadioButton(this, kAllPages, WxText(kAllPages, L"&All pages"), wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
    m_range = new wxRadioButton(this, kPageRange, WxText(kPageRange, L"Pa&ges"));
    m_first = new wxTextCtrl(this, kFirstPage, "1", wxDefaultPosition, FromDIP(wxSize(50, -1)));
    m_last = new wxTextCtrl(this, kLastPage, "1", wxDefaultPosition, FromDIP(wxSize(50, -1)));
    column->Add(m_all, 0, wxLEFT | wxTOP, 6);
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    range->Add(m_range, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    range->Add(m_first);
    range->Add(new wxStaticText(this, wxID_ANY, " - "), 0, wxALIGN_CENTER_VERTICAL);
    range->Add(m_last);
    column->Add(range, 0, wxLEFT | wxTOP, 6);

    auto* gamma = new wxBoxSizer(wxHORIZONTAL);
    m_gammaCheck = new wxCheckBox(this, kGammaCheck, WxText(kGammaCheck, L"&Gamma correction"));
    m_gamma = new wxTextCtrl(this, kGammaEdit, wxString(), wxDefaultPosition, FromDIP(wxSize(50, -1)));
    auto* gammaSpin = new wxSpinButton(this, kGammaSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    gammaSpin->SetRange(-kSpinRange, kSpinRange);
    column->Add(m_gammaCheck, 0, wxLEFT | wxTOP, 6);
    gamma->AddSpacer(20);
    gamma->Add(new wxStaticText(this, kGammaLabel, WxText(kGammaLabel, L"Gamma:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    gamma->Add(m_gamma);
    gamma->Add(gammaSpin);
    column->Add(gamma, 0, wxALL, 6);

    m_resolution = new wxChoice(this, kResolutionCombo);
    const wchar_t* resolutionTexts[] = {L"Printer's own", L"75 dpi", L"150 dpi", L"200 dpi", L"300 dpi", L"600 dpi"};
    for (unsigned i = 0; i < 6; ++i) m_resolution->Append(WxText(13377 + i, resolutionTexts[i]));
    row(WxText(13204, L"Resolution:"), m_resolution);
    m_filter = new wxChoice(this, kFilterCombo);
    const wchar_t* filterTexts[] = {L"Default", L"Box", L"Bilinear", L"Bicubic", L"B-spline", L"Lanczos", L"Mitchell", L"Catmull-Rom"};
    for (unsigned i = 0; i < 8; ++i) m_filter->Append(WxText(13383 + i, filterTexts[i]));
    row(WxText(13202, L"Filter:"), m_filter);
    m_exif = new wxCheckBox(this, kExifCheck, WxText(kExifCheck, L"Use &EXIF printing"));
    column->Add(m_exif, 0, wxALL, 6);
    auto* color = new wxButton(this, kColorButton, WxText(kColorButton, L"&Color management..."));
    column->Add(color, 0, wxALL, 6);
    color->Show(m_owner->m_request.colorManagementButton != 0);
    SetSizer(column);

    // With the images kept loaded, gamma and EXIF cannot be changed from this page: their controls
    // are hidden, and OnGammaText and OnGammaCheck return without effect.
    if (m_owner->m_request.keepImagesLoaded)
        for (int id : {kGammaCheck, kGammaLabel, kGammaEdit, kGammaSpin, kExifCheck}) FindWindow(id)->Hide();

    // A printer picked by hand starts from fresh settings: false keeps the stored block, which
    // belongs to an earlier choice, from being applied to it.
    m_printers->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChoosePrinterAt(m_printers->GetSelection(), false); });
    m_paper->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int at = m_paper->GetSelection();
        // Rows of the paper choice match m_media.names by index. Nothing selected (-1), a row
        // beyond the list and the paper already in use all end here, so the workers are not told
        // of a change that did not happen.
        if (at < 0 || size_t(at) >= m_media.names.size() || m_media.names[size_t(at)] == m_settings.mediaName) return;
        m_settings.mediaName = m_media.names[size_t(at)];
        TellPrintDialog();
    });
    m_orientation->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int orientation = m_orientation->GetSelection() == 1 ? 2 : 1;
        if (orientation == m_settings.orientation) return;
        m_settings.orientation = orientation;
        TellPrintDialog();
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCopiesText(); }, kCopiesEdit);
    // Steps the number in the field rather than a separate counter, so typing and the arrows can
    // be mixed. SetValue, unlike ChangeValue, sends a text event, and through it OnCopiesText
    // checks and stores the new number.
    const auto spinCopies = [this](bool up) {
        const double shown = std::trunc(ReadTypedNumber(m_copies->GetValue().ToStdWstring(), L"."));
        m_copies->SetValue(wxString::Format("%d", int(SpinValue(shown, up, 1))));
    };
    Bind(wxEVT_SPIN_UP, [spinCopies](wxSpinEvent&) { spinCopies(true); }, kCopiesSpin);
    Bind(wxEVT_SPIN_DOWN, [spinCopies](wxSpinEvent&) { spinCopies(false); }, kCopiesSpin);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_first->Disable(), m_last->Disable(), ReportLayout(); }, kAllPages);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_first->Enable(), m_last->Enable(), ReportLayout(); }, kPageRange);
    for (wxTextCtrl* edit : {m_first, m_last})
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            ReportLayout();
            event.Skip();
        });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnGammaCheck(); }, kGammaCheck);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnGammaText(false); }, kGammaEdit);
    // While typing, OnGammaText gets false; on leaving the field it gets true, which lets
    // ReadGamma treat an entry as finished. The event must be skipped, because the toolkit needs
    // to handle focus changes itself.
    m_gamma->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        OnGammaText(true);
        event.Skip();
    });
    const auto spinGamma = [this](bool up) {
        const double shown = ReadTypedNumber(m_gamma->GetValue().ToStdWstring(), m_owner->m_decimalSeparator);
        // Clamped before it is written, so the arrows cannot leave the range from kMinGamma to
        // kMaxGamma. The SetValue below sends a text event, which stores the gamma and rebuilds
        // the previews through OnGammaText.
        const double next = std::clamp(SpinValue(shown, up, 0.1), kMinGamma, kMaxGamma);
        m_gamma->SetValue(FormatTwoDecimals(next, m_owner->m_decimalSeparator));
    };
    Bind(wxEVT_SPIN_UP, [spinGamma](wxSpinEvent&) { spinGamma(true); }, kGammaSpin);
    Bind(wxEVT_SPIN_DOWN, [spinGamma](wxSpinEvent&) { spinGamma(false); }, kGammaSpin);
    m_resolution->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // No selection is -1 and is read as row 0. Choosing row 4 gives 300, which goes into
        // netDPI; row 0 gives 0, and the filter choice is then disabled.
        const int dpi = kResolutions[std::max(0, m_resolution->GetSelection())];
        if (auto* settings = EditedSettings()) settings->netDPI = int16_t(dpi);
        m_filter->Enable(dpi != 0);
    });
    m_filter->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int filter = kFilters[std::max(0, m_filter->GetSelection())];
        // Contact sheets written as files have no settings edited here, so the choice is dropped.
        // Otherwise the filter goes to the contact sheet's settings or to those that full pages
        // and layouts share.
        if (m_owner->GetPrintKind() == kPrintContactSheetOutput) return;
        if (m_owner->GetPrintKind() == kPrintContactSheet) m_owner->m_contactSheetSettings.nFilter = filter;
        else m_owner->m_fullPageSettings.nFilter = filter;
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        const int exif = m_exif->GetValue() ? 1 : 0;
        if (m_owner->GetPrintKind() == kPrintContactSheet) m_owner->m_contactSheetSettings.bUseExifPrinting = exif;
        else if (m_owner->GetPrintKind() != kPrintContactSheetOutput) m_owner->m_fullPageSettings.bUseExifPrinting = exif;
    }, kExifCheck);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); }, kPropertiesButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_owner->EditColorManagement();
        m_owner->Refresh();
    }, kColorButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddPrinter(); }, kAddPrinterButton);
    m_all->SetValue(true);
    // The page fields are usable only while the range button is chosen. SetValue on a radio button
    // sends no event, so the matching state has to be set by hand.
    m_first->Disable();
    m_last->Disable();
    LoadFromSettings();
}

// Gives the part that the two kinds of settings have in common, as a pointer into the owner's own
// data, so writing through it changes the settings at once. Callers must test for null.
CPrintDlgSettings::PageSettingsHead* CPrinterSettingsDlg::EditedSettings() const {
    switch (m_owner->GetPrintKind()) {
    case kPrintFullPage:
    case kPrintLayout: return &m_owner->m_fullPageSettings;
    case kPrintContactSheet: return &m_owner->m_contactSheetSettings;
    default: return nullptr;  // files are written at their own pixels
    }
}

void CPrinterSettingsDlg::Enumerate() {
    m_childWatch = 0;
    const std::vector<PrinterDestination> server = m_access->Destinations();
    m_destinations = ListedDestinations(*m_access, LoadResourceStringOr(nullptr, kPrintToFileText, L"Print to File"));
    m_printers->Clear();
    for (const PrinterDestination& d : m_destinations) m_printers->Append(wxString(d.name));
    // Whether a printer is installed is judged by the server's list. m_destinations will not do,
    // as it is built with a Print to File entry in mind and need not be empty without printers.
    ShowPrinterControls(!server.empty());
    const bool contactSheet = m_owner->GetPrintKind() == kPrintContactSheet;
    const std::wstring& last = contactSheet ? m_owner->m_contactSheetSettings.LastPrinter : m_owner->m_fullPageSettings.LastPrinter;
    const PrinterChoice choice = ChoosePrinter(m_destinations, last, m_access->DefaultName());
    // Forgets the old index, which referred to the previous list. Without this, a printer landing
    // on the same index would count as unchanged, and its media and settings would not be read
    // again.
    m_current = -1;
    // choice.wanted decides whether the stored settings block is used for this printer or an empty
    // one.
    ChoosePrinterAt(choice.index, choice.wanted);
}

void CPrinterSettingsDlg::ReportLayout() const {
    // Where the copies and the range are and what they hold, in the print dialog's client area.
    if (!test_events::Enabled() || !m_owner->IsShownOnScreen()) return;
    test_events::Event laidOut("print printer page laid out");
    const std::pair<const char*, wxWindow*> controls[] = {
        {"copies", m_copies}, {"all", m_all}, {"range", m_range}, {"first", m_first}, {"last", m_last}};
    for (auto [name, window] : controls) {
        const wxPoint at = m_owner->CentreInClientArea(window);
        laidOut.Add(std::string(name) + "X", at.x).Add(std::string(name) + "Y", at.y);
    }
    laidOut.Add("copies", win::WideToUtf8(m_copies->GetValue().ToStdWstring()))
        .Add("pages", m_range->GetValue())
        .Add("first", win::WideToUtf8(m_first->GetValue().ToStdWstring()))
        .Add("last", win::WideToUtf8(m_last->GetValue().ToStdWstring()));
}

void CPrinterSettingsDlg::ShowPrinterControls(bool printers) {
    m_noPrinter->Show(!printers);
    m_addPrinter->Show(!printers);
    // Showing or hiding a control does not move its neighbours; the sizer must run again to close
    // or open the gap.
    Layout();
}

// Makes a listed printer the current one. keepStored takes over the block and page range saved at
// an earlier print. Choosing the current printer again only refreshes the display, so paper,
// orientation and copies already set survive. An index outside the list is ignored.
void CPrinterSettingsDlg::ChoosePrinterAt(int index, bool keepStored) {
    if (index < 0 || size_t(index) >= m_destinations.size()) return;
    const PrinterDestination& d = m_destinations[size_t(index)];
    if (index != m_current) {
        m_current = index;
        if (d.toFile) {
            // A file has no printer to ask for its media, so the toolkit's paper names are
            // offered. SetPaper finds the same names again in the same database, and the first one
            // serves as the default.
            m_media = {};
            for (size_t i = 0; i < wxThePrintPaperDatabase->GetCount(); ++i)
                m_media.names.push_back(wxThePrintPaperDatabase->Item(i)->GetName().ToStdWstring());
            if (!m_media.names.empty()) m_media.defaultName = m_media.names.front();
        } else {
            m_media = m_access->Media(d.name);
        }
        const std::vector<BYTE>& stored = m_owner->GetPrintKind() == kPrintContactSheet
                                              ? m_owner->m_contactSheetSettings.LastDevMode
                                              : m_owner->m_fullPageSettings.LastDevMode;
        m_settings = PrinterSettingsFor(keepStored ? stored : std::vector<BYTE>{}, d.name, m_media);
        // Comes after m_settings is filled, since it reads the key file in it, and before the
        // refresh below, which writes the copies it finds into the field.
        if (keepStored) ShowStoredPrintChoice();
        m_printers->SetSelection(index);
        test_events::Event("print printer chosen")
            .Add("name", win::WideToUtf8(d.name))
            .Add("listed", int(m_destinations.size()))
            .Add("toFile", d.toFile);
        TellPrintDialog();
    }
    RefreshPrinterInformation();
}

// Writes the current printer's state and m_settings into the controls, and changes neither. It
// also refills the paper choice, so it must run after m_media has been replaced.
void CPrinterSettingsDlg::RefreshPrinterInformation() {
    if (m_current < 0) return;
    const PrinterDestination& d = m_destinations[size_t(m_current)];
    m_status->SetLabel(d.toFile ? wxString() : WxText(PrinterStatusText(d), L""));
    m_driver->SetLabel(wxString(d.driver));
    m_paper->Clear();
    for (const std::wstring& name : m_media.names) m_paper->Append(wxString(name));
    const auto at = std::find(m_media.names.begin(), m_media.names.end(), m_settings.mediaName);
    // A paper that is not among the media shows as row 0. With no media at all nothing is
    // selected, as there is no row to select.
    if (!m_media.names.empty()) m_paper->SetSelection(at == m_media.names.end() ? 0 : int(at - m_media.names.begin()));
    m_inHandler = true;
    m_copies->ChangeValue(wxString::Format("%d", m_settings.copies));
    m_inHandler = false;
    m_orientation->SetSelection(m_settings.orientation == 2 ? 1 : 0);
}

// Stores the printer and its settings with the owner, then has the workers select it. Both the
// encoded block and the wxPrintData come from m_settings, so callers must update that first.
void CPrinterSettingsDlg::TellPrintDialog() {
    if (m_current < 0) return;
    const PrinterDestination& d = m_destinations[size_t(m_current)];
    auto& full = m_owner->m_fullPageSettings;
    full.LastDevMode = EncodePrinterSettings(m_settings);
    full.LastPrinter = d.name;
    m_owner->m_contactSheetSettings.LastPrinter = d.name;
    m_owner->Workers().SelectPrinter(PrintData());
}

// Translates m_settings into the toolkit's form: orientation 2 is landscape, anything else
// portrait. Without a current printer it returns the toolkit's defaults.
wxPrintData CPrinterSettingsDlg::PrintData() const {
    wxPrintData data;
    if (m_current < 0) return data;
    const PrinterDestination& d = m_destinations[size_t(m_current)];
    data.SetPrinterName(wxString(d.name));
    data.SetOrientation(m_settings.orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    data.SetNoCopies(m_settings.copies);
    SetPaper(data, m_settings.mediaName);
    if (d.toFile) {
        // Without an output folder the file goes to the user's home, never to the root.
        const wxString folder = m_owner->m_outputFolder.empty() ? wxGetHomeDir() : wxString(m_owner->m_outputFolder);
        const wxString title = m_owner->m_request.title.empty() ? wxString("Print") : wxString(m_owner->m_request.title);
        data.SetPrintMode(wxPRINT_MODE_FILE);
        // With the output folder "/tmp/out" and the title "Album" the file is
        // "/tmp/out/Album.pdf"; an empty title gives "Print.pdf" in that folder.
        data.SetFilename(folder + "/" + title + ".pdf");
    }
    return data;
}

bool CPrinterSettingsDlg::PrintsToFile() const {
    return m_current >= 0 && m_destinations[size_t(m_current)].toFile;
}

bool CPrinterSettingsDlg::IsRangeChosen() const { return m_range->GetValue(); }

// Records what is being printed, so that ShowStoredPrintChoice can bring it back later. Copies and
// page range go into the key file text first, because the block encoded next contains that text.
// Block and printer name are stored for the kind being printed.
void CPrinterSettingsDlg::KeepForPrint(bool all, int first, int last) {
    if (m_current < 0) return;
    m_settings.keyFile = PageRangeKeyFile(m_settings.keyFile, m_settings.copies, all, first, last);
    const std::vector<BYTE> block = EncodePrinterSettings(m_settings);
    const std::wstring& name = m_destinations[size_t(m_current)].name;
    if (m_owner->GetPrintKind() == kPrintContactSheet) {
        m_owner->m_contactSheetSettings.LastDevMode = block;
        m_owner->m_contactSheetSettings.LastPrinter = name;
    } else {
        m_owner->m_fullPageSettings.LastDevMode = block;
        m_owner->m_fullPageSettings.LastPrinter = name;
    }
}

void CPrinterSettingsDlg::ShowStoredPrintChoice() {
    // The block itself keeps one copy; its settings text keeps what was printed.
    if (const std::optional<int> copies = ReadCopiesKeyFile(m_settings.keyFile)) m_settings.copies = *copies;
    const std::optional<StoredPageRange> range = ReadPageRangeKeyFile(m_settings.keyFile);
    if (!range) return;
    // Selecting the button from code sends no event, so the handler that enables the fields does
    // not run and they are enabled here. The stored pages are shown unchecked; GetPageRange
    // compares them with the page count.
    m_range->SetValue(true);
    m_first->Enable();
    m_last->Enable();
    m_first->ChangeValue(wxString::Format("%d", range->first));
    m_last->ChangeValue(wxString::Format("%d", range->last));
}

// Shows the owner's stored values without changing them. Kinds without edited settings leave the
// controls as they were built.
void CPrinterSettingsDlg::LoadFromSettings() {
    const auto* settings = EditedSettings();
    if (!settings) return;
    const bool contactSheet = m_owner->GetPrintKind() == kPrintContactSheet;
    const int filter = contactSheet ? m_owner->m_contactSheetSettings.nFilter : m_owner->m_fullPageSettings.nFilter;
    const int exif = contactSheet ? m_owner->m_contactSheetSettings.bUseExifPrinting
                                  : m_owner->m_fullPageSettings.bUseExifPrinting;
    m_inHandler = true;
    m_gamma->ChangeValue(FormatTwoDecimals(settings->gamma, m_owner->m_decimalSeparator));
    m_inHandler = false;
    m_gammaCheck->SetValue(settings->fGamma != 0);
    for (int id : {kGammaLabel, kGammaEdit, kGammaSpin}) FindWindow(id)->Enable(settings->fGamma != 0);
    // The stored value is turned back into its row: 300 is at index 4 and selects "300 dpi", while
    // a value not in the table, such as 100, selects row 0. The filter below works alike, so a
    // stored 2 selects row 3.
    const auto resolution = std::find(std::begin(kResolutions), std::end(kResolutions), settings->netDPI);
    m_resolution->SetSelection(resolution == std::end(kResolutions) ? 0 : int(resolution - std::begin(kResolutions)));
    m_filter->Enable(settings->netDPI != 0);
    const auto filterRow = std::find(std::begin(kFilters), std::end(kFilters), filter);
    m_filter->SetSelection(filterRow == std::end(kFilters) ? 0 : int(filterRow - std::begin(kFilters)));
    m_exif->SetValue(exif != 0);
}

int CPrinterSettingsDlg::IsPrinterReady() const {
    if (m_current < 0) return 0;
    const PrinterDestination& d = m_destinations[size_t(m_current)];
    // The condition covers the whole "or": printing to a file is ready without asking, and a real
    // printer is ready when IsDestinationReady says so.
    return d.toFile || IsDestinationReady(d) ? 1 : 0;
}

// Returns 1 with the pages to print in first and last, counted from 1, or 0 after telling the user
// what is wrong. After a 0 both hold the rejected numbers and must not be used.
int CPrinterSettingsDlg::GetPageRange(int& first, int& last) {
    const int pages = m_owner->m_pageCount;
    if (m_all->GetValue()) {
        first = 1;
        last = pages;
        return 1;
    }
    first = int(ReadTypedNumber(m_first->GetValue().ToStdWstring(), L"."));
    last = int(ReadTypedNumber(m_last->GetValue().ToStdWstring(), L"."));
    const PageRangeFault fault = CheckPageRange(first, last, pages);
    if (fault == PageRangeFault::None) return 1;
    const std::wstring format = LoadResourceStringOr(nullptr, kPageRangeMessage, L"Enter pages from 1 to %d.");
    // Room for the number and the closing zero: an int needs at most 11 characters, sign included.
    // The result is then cut to the length written. With 12 pages the fallback text fills 25 of 41
    // characters; a failed swprintf returns a negative count and leaves the text empty.
    std::wstring text(format.size() + 16, L'\0');
    text.resize(size_t(std::max(0, std::swprintf(text.data(), text.size(), format.c_str(), pages))));
    const MessageBoxHandler handler = CurrentMessageBoxHandler();
    if (handler) handler(m_owner, text, m_owner->MessageCaption(), MB_OK | MB_ICONWARNING);
    else ShowMessageBox(m_owner, text, m_owner->MessageCaption(), MB_OK | MB_ICONWARNING);
    // The cursor goes to the field at fault with its text selected, so the next key replaces the
    // wrong number.
    wxTextCtrl* wrong = fault == PageRangeFault::First ? m_first : m_last;
    wrong->SetFocus();
    wrong->SelectAll();
    return 0;
}

std::wstring CPrinterSettingsDlg::GetPrinterName() const {
    const int at = m_printers->GetSelection();
    return at < 0 ? std::wstring() : m_printers->GetString(unsigned(at)).ToStdWstring();
}

// Proposes a range without overwriting the user's: once the range button is chosen, only force
// gets through. The values are put in order, so 0 and -3 become 1 and 1, and 5 and 2 become 5 and
// 5.
void CPrinterSettingsDlg::SetPageRange(int first, int last, int force) {
    if (!m_initialised || (!force && m_range->GetValue())) return;
    first = std::max(first, 1);
    last = std::max(last, first);
    m_first->ChangeValue(wxString::Format("%d", first));
    m_last->ChangeValue(wxString::Format("%d", last));
}

// Runs on every change of the field, whether typed or made by the arrows. ReadCopies judges the
// text and says whether to beep and whether to replace it with the value it settled on.
void CPrinterSettingsDlg::OnCopiesText() {
    if (m_inHandler || m_current < 0) return;
    const TypedValue typed = ReadCopies(m_copies->GetValue().ToStdWstring(), m_owner->m_decimalSeparator);
    if (typed.beep) wxBell();
    if (typed.rewrite) {
        m_inHandler = true;
        m_copies->ChangeValue(wxString::Format("%d", int(typed.value)));
        m_inHandler = false;
        m_copies->SetFocus();
        m_copies->SelectAll();
    }
    // Many edits leave the number as it was; stopping here spares the workers from selecting the
    // printer again.
    if (int(typed.value) == m_settings.copies) return;
    m_settings.copies = int(typed.value);
    TellPrintDialog();
}

void CPrinterSettingsDlg::OnGammaText(bool focusLost) {
    auto* settings = EditedSettings();
    if (m_inHandler || !settings || m_owner->m_request.keepImagesLoaded) return;
    const TypedValue typed = ReadGamma(m_gamma->GetValue().ToStdWstring(), m_owner->m_decimalSeparator, focusLost);
    if (typed.rewrite) {
        m_inHandler = true;
        m_gamma->ChangeValue(FormatTwoDecimals(typed.value, m_owner->m_decimalSeparator));
        m_inHandler = false;
        // After a rewrite during typing the text is selected for the next key. When focus is
        // leaving, taking it back would trap the user in the field.
        if (!focusLost) {
            m_gamma->SetFocus();
            m_gamma->SelectAll();
        }
    }
    // Compared as a float, the form in which it is stored. The double 2.2 differs from the float
    // 2.2, so comparing without the conversion would rebuild the previews even when nothing
    // changed.
    if (float(typed.value) == settings->gamma) return;
    settings->gamma = float(typed.value);
    RebuildPreviews();
}

void CPrinterSettingsDlg::OnGammaCheck() {
    auto* settings = EditedSettings();
    if (!settings || m_owner->m_request.keepImagesLoaded) return;
    const bool on = m_gammaCheck->GetValue();
    for (int id : {kGammaLabel, kGammaEdit, kGammaSpin}) FindWindow(id)->Enable(on);
    settings->fGamma = on ? 1 : 0;
    RebuildPreviews();
}

void CPrinterSettingsDlg::RebuildPreviews() {
    // The images may be touched only once the preview thread has stopped. If it does not stop, the
    // pages are left alone, though the caller has already stored the new gamma.
    if (!m_owner->StopPreviewThread()) return;
    // The decoded pages carry the old gamma; the files' information stays.
    for (int i = 0; i < m_owner->m_images.GetCount(); ++i) {
        // Held until the end of this pass of the loop, so each image is locked while it is reset
        // and free again before the next one.
        CPrintImageLock lock(*m_owner->m_images.GetAt(i));
        m_owner->m_images.GetAt(i)->Reset(0);
    }
    m_owner->Workers().StartPreviewThread(false);
}

void CPrinterSettingsDlg::OnProperties() {
    if (m_current < 0) return;
    const TypedValue typed = ReadCopies(m_copies->GetValue().ToStdWstring(), m_owner->m_decimalSeparator);
    // Takes the number now in the field, so that the toolkit's dialog opens with what the user
    // sees. A value of zero or less keeps the earlier copies.
    if (typed.value > 0) m_settings.copies = int(typed.value);
    wxPrintDialogData dialogData;
    dialogData.GetPrintData().SetPrinterName(wxString(m_destinations[size_t(m_current)].name));
    dialogData.GetPrintData().SetNoCopies(m_settings.copies);
    dialogData.GetPrintData().SetOrientation(m_settings.orientation == 2 ? wxLANDSCAPE : wxPORTRAIT);
    wxPrintDialog dialog(m_owner, &dialogData);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxPrintData& chosen = dialog.GetPrintDialogData().GetPrintData();
    // Copies and orientation are what is taken over from the dialog. The count is held to at least
    // 1, since the toolkit's value may be lower.
    m_settings.copies = std::max(1, chosen.GetNoCopies());
    m_settings.orientation = chosen.GetOrientation() == wxLANDSCAPE ? 2 : 1;
    // Stores and passes on the new settings first, then brings the page's controls into line with
    // them.
    TellPrintDialog();
    RefreshPrinterInformation();
}

// Starts the setup program without waiting for it. If it is not in the path or cannot be started,
// the printer administration link is opened instead.
void CPrinterSettingsDlg::AddPrinter() {
    gchar* found = g_find_program_in_path(SetupProgram().c_str());
    if (!found) {
        ShellOpen(kPrinterAdminLink);
        return;
    }
    // Copied so that GLib's string can be freed at once; the copy stays alive through the spawn,
    // which uses it both as the path and as the first argument.
    const std::string program = found;
    g_free(found);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number directly, so anything but 0 means that no program was
    // started and pid must not be watched.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        ShellOpen(kPrinterAdminLink);
        return;
    }
    // The main loop tells us when it ends; the dialog stays usable meanwhile.
    if (m_childWatch) g_source_remove(m_childWatch);
    // GLib collects the child's exit status and calls SetupEnded from the main loop, so nothing
    // else may wait for this pid. The id is kept so that the destructor can cancel the call.
    m_childWatch = g_child_watch_add(pid, SetupEnded, this);
}
