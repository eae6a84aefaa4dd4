// The colour-profile conversion's windows: the main page (the target and source profiles among
// the installed ones, the rendering intent, the embedded-profile check and the options dialog of
// where the outputs go and what a taken name does), the progress page and the finish page with
// the run's log.
#pragma once

#include <string>
#include <vector>

#include "BatchClassicUI/BatchRunPages.h"
#include "ControlsUI/PropertySheetWithHelp.h"

class CBatchIccProfile;
class CDirRefTable;
class IBrowser;
class wxCheckBox;
class wxChoice;
class wxWindow;

// The commands that start it in the browser and the viewer.
inline constexpr int kColorProfileConversionCommand = 11169;
inline constexpr int kViewerBatchIccProfileCommand = 21861;

// An installed profile: its path and the name the lists show (the file name, with its folder
// when another folder holds a file of that name).
struct IccProfileEntry {
    std::wstring path;
    std::wstring shown;
};
// The "*.icc" and "*.icm" files of `folders`, in the folders' order (by name within a folder).
std::vector<IccProfileEntry> InstalledIccProfiles(const std::vector<std::wstring>& folders);
// The last profile whose file name begins with "sRGB"; -1 without one.
int DefaultIccProfile(const std::vector<IccProfileEntry>& profiles);
// The profile that is `path`, else the first of its file name; -1 when none is.
int FindIccProfile(const std::vector<IccProfileEntry>& profiles, const std::wstring& path);
// Whether Little CMS reads the file as a profile.
bool IccProfileOpens(const std::wstring& path);

class CBatchIccProfileDialog : public wxWizardPageSimple {
public:
    enum : int { kTarget = 4658, kSource = 4660, kReadEmbedded = 4662, kOptions = 4665, kIntent = 4667 };
    CBatchIccProfileDialog(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation);
    const std::vector<IccProfileEntry>& Profiles() const { return m_profiles; }

private:
    // The page's choices into the operation; false (staying) without two readable profiles.
    bool TakeChoices();

    CPropertySheetWithHelp* m_sheet;
    CBatchIccProfile& m_operation;
    std::vector<IccProfileEntry> m_profiles;
    wxChoice* m_target = nullptr;
    wxChoice* m_source = nullptr;
    wxChoice* m_intent = nullptr;
    wxCheckBox* m_embedded = nullptr;
};

class CBatchIccProfileProgressDialog : public CBatchProgressPage {
public:
    CBatchIccProfileProgressDialog(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation);
    // A finished line of the run's log.
    void AppendLog(const std::wstring& line);

protected:
    void ProcessItem(int index) override;

private:
    CBatchIccProfile& m_operation;
};

class CBatchIccProfileFinishDialog : public CBatchFinishPage {
public:
    CBatchIccProfileFinishDialog(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation);
};

// Runs the conversion of `items` over `parent`; the three tables get what changed on disk.
// `presetTarget`, else the profile the browser's colour management works in, replaces the
// remembered target profile. True when it ended with Finish.
bool RunBatchIccProfile(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                        CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                        const std::wstring& defaultFolder, const std::wstring& presetTarget = L"");
