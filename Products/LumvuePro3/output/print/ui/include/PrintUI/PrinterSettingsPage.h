// The print dialog's printer tab (template 13001): the printer with its status and driver, the
// paper, orientation and copies, which pages print, gamma, the output resolution and filter and
// EXIF printing. Printers come through IPrinterAccess (Print/PrinterAccess.h); without a CUPS
// destination the tab says so and offers to add a printer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "Print/PrintSettings.h"
#include "Print/PrinterAccess.h"

class CPrintDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxPrintData;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The printers every new printer tab reads; CUPS unless a test gives its own.
using PrinterAccessFactory = std::function<std::unique_ptr<IPrinterAccess>()>;
void SetPrinterAccessFactory(PrinterAccessFactory factory);
// The program the Add printer button starts (found on PATH); the tests name one that is absent.
void SetPrinterSetupProgram(std::string program);
// Where the button sends the user when that program is missing.
inline constexpr const char* kPrinterAdminLink = "http://localhost:631/admin";

class CPrinterSettingsDlg : public wxPanel {
public:
    static constexpr int kPage = 13001, kPrinterCombo = 13107, kStatusText = 13109, kDriverText = 13110;
    static constexpr int kCopiesEdit = 13111, kCopiesSpin = 13112, kAllPages = 13113, kPageRange = 13114;
    static constexpr int kFirstPage = 13115, kLastPage = 13116, kResolutionCombo = 13117, kFilterCombo = 13118;
    static constexpr int kGammaCheck = 13119, kGammaEdit = 13120, kGammaSpin = 13121, kPaperCombo = 13122;
    static constexpr int kPropertiesButton = 13123, kExifCheck = 13125, kColorButton = 13187, kGammaLabel = 13209;
    static constexpr int kOrientationCombo = 13448;
    static constexpr int kNoPrinterText = 13436, kAddPrinterButton = 13437, kPageRangeMessage = 13353;
    static constexpr int kPrintToFileText = 13438;

    CPrinterSettingsDlg(wxWindow* parent, CPrintDlg* owner);
    ~CPrinterSettingsDlg() override;

    void LoadFromSettings();
    int IsPrinterReady() const;
    int GetPageRange(int& first, int& last);
    std::wstring GetPrinterName() const;
    void SetPageRange(int first, int last, int force);
    // The print data of the chosen printer: its name, paper, orientation and copies, and for
    // Print to File its PDF file.
    wxPrintData PrintData() const;
    bool PrintsToFile() const;
    // The Pages radio is checked.
    bool IsRangeChosen() const;
    // A print keeps the copies and the range in the printer's block of the kind's record (in its
    // toolkit settings text: the block's own copy count is stored as 1), which the next dialog
    // opens with. `all`: every page.
    void KeepForPrint(bool all, int first, int last);
    // The Add printer button: the printer setup program, watched from the main loop, then the
    // printers again; without it the CUPS web page.
    void AddPrinter();
    // The printers again (after the setup program ended).
    void Enumerate();
    // The test event of where the copies and the page range are and what they hold.
    void ReportLayout() const;

    bool m_initialised = false;
    const std::vector<PrinterDestination>& Destinations() const { return m_destinations; }
    const PrinterSettings& CurrentSettings() const { return m_settings; }

private:
    void BuildControls();
    void ChoosePrinterAt(int index, bool keepStored);
    // The copies and the range a stored block printed, shown again.
    void ShowStoredPrintChoice();
    void RefreshPrinterInformation();
    void TellPrintDialog();
    void ShowPrinterControls(bool printers);
    void OnCopiesText();
    void OnGammaText(bool focusLost);
    void OnGammaCheck();
    void RebuildPreviews();
    void OnProperties();
    CPrintDlgSettings::PageSettingsHead* EditedSettings() const;

    CPrintDlg* m_owner;
    std::unique_ptr<IPrinterAccess> m_access;
    std::vector<PrinterDestination> m_destinations;
    PrinterMedia m_media;
    PrinterSettings m_settings;
    int m_current = -1;
    wxChoice *m_printers = nullptr, *m_paper = nullptr, *m_orientation = nullptr, *m_resolution = nullptr,
             *m_filter = nullptr;
    wxStaticText *m_status = nullptr, *m_driver = nullptr, *m_noPrinter = nullptr;
    wxTextCtrl *m_copies = nullptr, *m_gamma = nullptr, *m_first = nullptr, *m_last = nullptr;
    wxCheckBox *m_gammaCheck = nullptr, *m_exif = nullptr;
    wxRadioButton *m_all = nullptr, *m_range = nullptr;
    wxButton* m_addPrinter = nullptr;
    // The setup program's watch, removed when the page goes first.
    unsigned m_childWatch = 0;
    bool m_inHandler = false;
};
