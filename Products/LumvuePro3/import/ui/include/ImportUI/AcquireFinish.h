// The acquire wizard's last page (template 121, exterior): a title in the wizards' title font and
// the choice whether the frame browses to the acquired files afterwards, kept in
// "AcquireBrowseImages" of the acquire options. Finish stores the choice; the frame reads it once
// the wizard has ended.
#pragma once

#include <functional>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Options/AcquireOptions.h"
#include "Options/OptionsPtr.h"

class wxCheckBox;
class wxStaticText;

class CAcquireFinish : public CWizard97Page {
public:
    static constexpr int kTemplateID = 121, kTitleId = 3118, kBrowseId = 3126;
    static constexpr unsigned kHelpTopic = 13200;

    // `tellPage` runs whenever the page shows (the wizard's test log of its pages).
    CAcquireFinish(CPropertySheetWithHelp& sheet, OptionsPtr<CAcquireOptions> options, std::function<void()> tellPage = {});

    bool OnSetActive() override;
    bool OnWizardFinish() override;
    void OnHelp() override;
    wxWizardPage* GetNext() const override { return nullptr; }

    wxCheckBox* GetBrowseCheck() const { return m_browse; }

private:
    OptionsPtr<CAcquireOptions> m_options;
    std::function<void()> m_tellPage;
    wxStaticText* m_title = nullptr;
    wxCheckBox* m_browse = nullptr;
    int m_browseChoice = 1;
};
