// The catalog page of the options dialog: the catalog folder, the backup reminder, EXIF import,
// the IPTC conflict prompts and the embed prompt, and the catalog's date mode with its fixed date.
#pragma once

#include "OptionsDialog/DatabasePageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CGlobalOptions;
class IBrowser;
class wxChoice;
class wxDatePickerCtrl;
class wxStaticText;
class wxTimePickerCtrl;

class COptionsNewDatabaseDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 127;
    static constexpr UINT kNameId = 1053;
    static constexpr int kFolder = 3190, kPickFolder = 3191, kBackupReminder = 3460, kBackupInterval = 3433,
                         kIntervalLabel = 10328, kImportExif = 3728, kIptcKeywords = 10540, kIptcSuppCats = 10541,
                         kEmbedPrompt = 3729, kDateMode = 3727, kDateRadio0 = 10081, kDateRadio1 = 10082,
                         kDateRadio2 = 10083, kDate = 10084, kTime = 10085, kExcludedFolders = 3719;
    static constexpr UINT kPickerTitle = 1057, kNewFolderMessage = 1054, kNewFolderCaption = 1055;

    COptionsNewDatabaseDlg(COptions* options, CGlobalOptions* global, IBrowser* frame);
    ~COptionsNewDatabaseDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    CDatabasePageValues& Values() { return m_values; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void EnableBackup();
    void EnableDate();
    void ShowDate(const FILETIME& when);
    FILETIME PickedDate() const;
    void OnPickFolder();
    void OnExcludedFolders();

    CGlobalOptions* m_global;
    IBrowser* m_frame;  // handed to the excluded-folders dialog
    CDatabasePageValues m_values;
    int m_dateOn = 0;  // 3727, through its validator
    bool m_exifSwitchedOn = false;
    wxStaticText* m_folder = nullptr;
    wxDatePickerCtrl* m_date = nullptr;
    wxTimePickerCtrl* m_time = nullptr;
};
