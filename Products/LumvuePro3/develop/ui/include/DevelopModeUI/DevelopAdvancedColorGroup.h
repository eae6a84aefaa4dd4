// The Tune tab's colour-profile group: a check box that switches an output colour profile on and
// the list of the display profiles installed in the colour-profile folders. The settings keep the
// profile's file name; a stored name that is not installed stays in the settings untouched.
#pragma once

#include <string>
#include <vector>

#include "DevelopModeUI/DevelopGroup.h"

class CFlatComboBox;
class wxCheckBox;

class CDevelopAdvancedColorGroup : public CDevelopGroup {
public:
    static constexpr int kTemplate = 27324, kUseProfile = 27349, kProfileList = 27350;

    CDevelopAdvancedColorGroup();
    ~CDevelopAdvancedColorGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void GetTitle(std::wstring& out) override;

    wxCheckBox* GetCheck() const { return m_check; }
    CFlatComboBox* GetList() const { return m_list; }
    // The full paths of the listed profiles, in the list's order.
    const std::vector<std::wstring>& GetPaths() const { return m_paths; }

private:
    void OnCheckClicked();
    void OnSelectionChanged();
    // Tells the test event log where the open list's first entry stands.
    void AnnounceOpenList();

    std::vector<std::wstring> m_paths;
    std::wstring m_storedName;  // the settings' name while no listed profile has it
    wxCheckBox* m_check = nullptr;
    CFlatComboBox* m_list = nullptr;
};
