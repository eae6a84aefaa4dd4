// The RAW export's output options (template 21152): one option set per encoder format, chosen in
// a list with check boxes, each with up to three output sizes, and the folder, prefix,
// existing-file mode and colour profile that all sets share. A preset bar keeps named copies of
// the whole list, among them the one last confirmed with OK.
//
// The dialog object lives as long as its caller's work and may be shown several times: its sets
// keep the user's edits between showings and are handed out only after OK.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "BatchRaw/ProcessingOptions.h"
#include "BatchRaw/RawFormatList.h"
#include "BatchRaw/RawOutputSizes.h"
#include "EditUI/PresetControlsDialog.h"

class CBatchRawProcessingOptions;
class CDataManager;
class CDirRefTable;
class CPlugInManager;
class IBatchQuestions;
class IBrowser;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxSlider;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

// The preset bar: the presets are values of the key named by text 21186, each the whole list as
// the options' preset text.
class CBRPOptionsPresetControlsDialog : public CPresetControlsDialog {
public:
    explicit CBRPOptionsPresetControlsDialog(CBatchRawProcessingOptions& owner) : m_owner(owner) {}

    int LoadPresets(const std::wstring& setName) override;
    int SavePresets() override;
    void FillItemFromPage(CPresetItem* item) override;
    void ApplyItemToPage(CPresetItem* item) override;
    // Selects and applies the preset of that name; false when there is none.
    bool ApplyNamed(const std::wstring& name);

private:
    CBatchRawProcessingOptions& m_owner;
};

class CBatchRawProcessingOptions : public wxDialog {
public:
    static constexpr int kTemplateId = 21152;
    enum ControlId : int {
        kFormatList = 21162, kExistingList = 21173, kFolderBox = 21174, kBrowseButton = 21176, kEmbedBox = 21168,
        kProfileList = 21175, kEncoderButton = 21163, kPrefixEdit = 21169, kSlotBox = 21164, kFullSizeBox = 21192,
        kWidthSlider = 21155, kHeightSlider = 21156, kWidthEdit = 21201, kHeightEdit = 21204, kWidthSpin = 21195,
        kHeightSpin = 21198, kUnitList = 21170, kResolutionList = 21189, kSlotLabel = 21186, kSizeLabel = 21266,
        kResolutionLabel = 21267, kResetButton = 3729
    };
    // Texts of the dialog.
    enum TextId : uint32_t { kTextLastConfirmed = 26666, kTextSlotLabel = 21208 };

    CBatchRawProcessingOptions(wxWindow* parent, const std::wstring& keyPath, CDirRefTable* items,
                               CDataManager* dataManager, IBrowser* newFolderTarget);
    ~CBatchRawProcessingOptions() override;

    void SetTitle(bool set, const std::wstring& text);
    void SetColorProfile(const std::wstring& path, bool convert);
    // The source's size in pixels: the proportion every size keeps and the size new sets start
    // with. Set before every showing.
    void SetImageSize(int32_t width, int32_t height);
    // The files the options are for (not owned); the first gives the default output folder.
    void SetItems(CDirRefTable* items) { m_items = items; }
    int ShowModal() override;

    // One set for the format "jpg" with its defaults, enabled (owned by the dialog).
    ProcessingOptionsList* GetDefaultProcessingOptions();
    // The enabled sets after OK (owned by the dialog), or null when none is enabled.
    ProcessingOptionsList* GetProcessingOptions();

    std::wstring WriteOptionsXml() const;
    void ReadOptionsXml(const std::wstring& text);

    // Seams: the questions and messages (the program's dialogs by default) and the plug-ins the
    // formats come from (the program's by default).
    void SetQuestions(IBatchQuestions* questions) { m_questions = questions; }
    void SetPlugIns(const CPlugInManager* plugIns) { m_plugIns = plugIns; }

    const ProcessingOptionsList& Sets() const { return m_sets; }
    int CurrentSet() const { return m_current; }
    const std::vector<RawFormatRow>& Formats() const { return m_formats; }
    CBRPOptionsPresetControlsDialog* PresetBar() const { return m_presetBar; }

private:
    struct SlotControls {
        wxCheckBox* on = nullptr;
        wxCheckBox* fullSize = nullptr;
        wxSlider* widthSlider = nullptr;
        wxSlider* heightSlider = nullptr;
        wxTextCtrl* widthEdit = nullptr;
        wxTextCtrl* heightEdit = nullptr;
        wxSpinButton* widthSpin = nullptr;
        wxSpinButton* heightSpin = nullptr;
        wxChoice* units = nullptr;
        wxChoice* resolution = nullptr;
        wxStaticText* label = nullptr;
        wxStaticText* sizeLabel = nullptr;
        wxStaticText* resolutionLabel = nullptr;
    };

    void CreateControls();
    void OnInitDialog(wxInitDialogEvent& event);
    void FillDropDowns();
    void ListProfiles();
    void FillFormatList();
    void ShowSet(int index);
    void UpdateSlotControls();
    void UpdateOkButton();
    void UpdateSlotLabels();
    void ApplyUnits(int slot);
    void ShowSlotValues(int slot);
    void SetSlotWidth(int slot, double width);
    void SetSlotHeight(int slot, double height);
    void OnEditChanged(int slot, bool width);
    void OnSpin(int slot, bool width, int direction);
    void OnRowSelected(wxListEvent& event);
    void ApplyFolderBox();
    void OnPrefixChanged();
    void OnBrowse();
    void OnEncoderSettings();
    void OnReset();
    void OnOK();
    void Closing();
    void RestartRefresh();
    bool RowChecked(int row) const;
    std::vector<bool> CheckedRows() const;
    double Aspect() const;
    double Factor(int slot) const;
    float HeightOf(float width) const;
    ProcessingOptions& Current() { return m_sets[size_t(m_current)]; }
    std::wstring FirstFileFolder() const;

    std::wstring m_keyPath;
    CDirRefTable* m_items;
    CDataManager* m_dataManager;
    IBrowser* m_newFolderTarget;
    IBatchQuestions* m_questions = nullptr;
    std::unique_ptr<IBatchQuestions> m_dialogQuestions;
    const CPlugInManager* m_plugIns = nullptr;

    std::wstring m_forcedProfile;
    bool m_convert = false;
    std::wstring m_title;
    bool m_titleSet = false;
    std::wstring m_defaultFolder;

    std::vector<RawFormatRow> m_formats;
    ProcessingOptionsList m_sets;
    std::unique_ptr<ProcessingOptionsList> m_handedOut;
    int m_defaultSet = 0;
    bool m_listFilled = false;
    bool m_selectionsHandled = false;
    int m_inUpdate = 0;
    int m_profileIndex = 0;
    int m_current = 0;
    int32_t m_imageWidth = 0, m_imageHeight = 0;
    std::vector<std::wstring> m_profilePaths;

    CBRPOptionsPresetControlsDialog* m_presetBar = nullptr;
    wxListCtrl* m_formatList = nullptr;
    wxChoice* m_existing = nullptr;
    wxComboBox* m_folder = nullptr;
    wxButton* m_browse = nullptr;
    wxCheckBox* m_embed = nullptr;
    wxChoice* m_profiles = nullptr;
    wxButton* m_encoder = nullptr;
    wxTextCtrl* m_prefix = nullptr;
    wxButton* m_ok = nullptr;
    SlotControls m_slots[ProcessingOptions::kSlots];
    wxTimer m_refresh;
};
