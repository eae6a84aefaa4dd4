// The colour management page: whether colour management is on, the input, monitor and printer
// profiles, the rendering intent, soft proofing with its profile and intent, embedded profiles
// and managed previews. It runs as a page of the options dialog, alone as a dialog of its own
// (the colour manager's), and as the comparison subclass on one of the four comparison
// instances (always alone). The profile list dialog shows every profile's description.
#pragma once

#include <array>
#include <string>

#include <wx/dialog.h>

#include "OptionsDialog/ColorMgtPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"
#include "Win/WinTypes.h"

class wxChoice;

class COptionsColorMgtDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 172;
    static constexpr UINT kNameId = 1032;
    static constexpr DWORD kHelpContext = 111000;
    // Controls.
    static constexpr int kInputProfile = 3890, kBasicIntent = 3891, kProofIntent = 3892, kMonitorProfile = 3893,
                         kPrinterProfile = 3894, kProofProfile = 3895, kProofOff = 3896, kProofOn = 3897,
                         kProofProfileLabel = 3898, kProofIntentLabel = 3899, kEnabled = 3901, kMonitorLabel = 3902,
                         kPrinterLabel = 3903, kIntentLabel = 3904, kProfileList = 3906, kUseEmbedded = 3908,
                         kInputLabel = 3910, kPreview = 3489, kResetProfiles = 3732, kHelpButton = 4034;
    static constexpr std::array<int, kProfileBoxes> kProfileControls = {kInputProfile, kMonitorProfile,
                                                                        kPrinterProfile, kProofProfile};

    // `alone` 0 as a page of the options dialog (its window made by the dialog), 1 to run alone
    // over `parent` with DoModal.
    COptionsColorMgtDlg(wxWindow* parent, COptions* options, int alone);
    ~COptionsColorMgtDlg() override;

    // Alone: the page in a dialog of its own, centred over the parent with its icon; wxID_OK
    // after OK (the page has saved), wxID_CANCEL otherwise. Once: the dialog stays (hidden) until
    // the page object goes, so that the caller can read it.
    int DoModal();
    // The dialog the page runs in while alone (null otherwise).
    wxDialog* GetHost() const { return m_host; }

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    // The commands, as the buttons run them.
    void OnResetProfiles();
    void OnProfileList();

    const CSortStringArray& GetProfileList() const { return m_profiles; }
    const std::wstring& GetTipText(int box) const { return m_tips[size_t(box)]; }
    bool IsDisplayChanged() const { return m_values.displayChanged; }
    bool IsAlone() const { return m_alone != 0; }

protected:
    // The comparison subclass's values.
    COptionsColorMgtDlg(wxWindow* parent, COptions* options, int alone, int index);

    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK();

    CColorMgtPageValues m_values;

private:
    bool FillProfileCombos();
    bool ShowValues();
    void UpdateEnabling();
    void EnableProofGroup(bool on);
    void ReadControls();
    void UpdateProfileTip(int box);
    void AddDeviceNames();
    void ClearLists();
    bool IsChecked(int control) const;
    void SetChecked(int control, bool on);
    wxChoice* Box(int control) const;

    wxWindow* m_formerParent;
    wxDialog* m_host = nullptr;
    int m_alone;
    CSortStringArray m_profiles;
    std::array<std::wstring, kProfileBoxes> m_tips;
};

// The page on one of the four comparison instances; outside 0 to 3 it reads and writes nothing.
class COptionsCompareColorMgtDlg : public COptionsColorMgtDlg {
public:
    COptionsCompareColorMgtDlg(wxWindow* parent, COptions* options, int index, int alone);

    void AddChangeFlags(int* flags) override;
    int GetIndex() const { return m_index; }

private:
    int m_index;
};

// The list of every profile with its description, over the page.
class CColorProfileListDlg : public wxDialog {
public:
    static constexpr int kText = 3907;
    CColorProfileListDlg(wxWindow* parent, const std::wstring& text);
    const std::wstring& GetText() const { return m_text; }

private:
    std::wstring m_text;
};

// Lets the colour managers run the page alone (CLumvueColorManager::OpenOptionsDialog).
void InstallColorOptionsDialog();
