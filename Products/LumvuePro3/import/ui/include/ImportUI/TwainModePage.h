// The scanner wizard's mode page (template 202): one scan or several, several as separate files
// or as one multi-page file, and the output format with its encoder's options. The format list
// holds every enabled encoder's formats, or only those written as several pages when one file is
// chosen; the options block of a format is kept under "TwainEncodeParams-%08x". Next stores the
// choices in the wizard's settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ControlsUI/PropertySheetWithHelp.h"

class CAcquireWizard;
class CTwainWizardSettings;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;

class CTwainModePage : public CWizard97Page {
public:
    static constexpr int kMultiScanId = 3465, kSeparateId = 3561, kOneFileId = 3678, kFormatListId = 3437,
                         kFormatOptionsId = 3679;
    static constexpr unsigned kHeaderTitle = 883, kHeaderSubtitle = 884;

    CTwainModePage(CAcquireWizard& sheet, CTwainWizardSettings* settings);

    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnHelp() override;

    // The list's entries ("%s (%s)" of short name and description) and the selected format.
    std::vector<std::wstring> GetFormatTexts() const;
    uint32_t GetSelectedFormat() const;

private:
    struct Format {
        uint32_t id;
        uint32_t flags;
        std::wstring text;
    };
    // Several scans into one file: the multi-page formats and OutputFormatM.
    bool OneFile() const;
    void FillFormats();
    void OnFormatChanged();
    void OnFormatOptions();
    void EnableFileChoice();

    CAcquireWizard& m_wizard;
    CTwainWizardSettings* m_settings;
    std::vector<Format> m_allFormats, m_pageFormats;
    wxCheckBox* m_multiScan = nullptr;
    wxRadioButton* m_separate = nullptr;
    wxRadioButton* m_oneFile = nullptr;
    wxChoice* m_formats = nullptr;
    wxButton* m_formatOptions = nullptr;
};
