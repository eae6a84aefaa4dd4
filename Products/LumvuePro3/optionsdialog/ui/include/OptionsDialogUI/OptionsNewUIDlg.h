// The user interface page of the options dialog: the manage mode's preview (mode, delay, media
// playback, placeholder, where the picture information shows, the fields it shows) and the media
// decoder plug-in's auto-play switch.
#pragma once

#include "OptionsDialog/UIPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class IBrowser;
class wxChoice;
class wxSlider;

class COptionsNewUIDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 134;
    static constexpr UINT kNameId = 1030;
    static constexpr int kPreviewMode = 3247, kPreviewDelay = 3245, kPreviewMCI = 3248, kPlaceHolder = 3371,
                         kAutoPlay = 3254, kInfoImage0 = 21989, kInfoImage1 = 21990, kInfoImage2 = 21991,
                         kPreviewFields = 10680;

    // `frame` lends the field picker its data manager; without one the fields button is disabled.
    COptionsNewUIDlg(COptions* options, IBrowser* frame);
    ~COptionsNewUIDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;

    // The preview fields, as the button runs them: the ordered field picker over the browser
    // group's list; its OK stores the list and marks the page.
    void OnPreviewFields();

    CUIPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    IBrowser* m_frame;
    CUIPageValues m_values;
    wxChoice* m_mode = nullptr;
    wxSlider* m_delay = nullptr;
};
