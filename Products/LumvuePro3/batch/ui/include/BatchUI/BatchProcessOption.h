// The wizard's output options page: where the processed pictures go (beside the originals,
// optionally in a sub-folder, or into one folder), how they are named (their own names or a
// template with sequence numbers and metadata fields, with the name of the first file shown),
// the image and pixel format with the encoder's settings, the metadata that travels, and what
// happens to a file that exists. The page edits the output settings of the current operation set
// and hands the engine the files; Next checks what was typed, Back keeps it unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/wizard.h>

#include "BatchWizard/BatchOutputRules.h"
#include "Win/WinTypes.h"

class CBatchContext;
class CBatchOutputOption;
class CDirRefTable;
class CPlugInManager;
class IBrowser;
class IE_PlugIn;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

// The page's controls, commands and texts.
enum : int {
    kOptionSourceFolder = 11026,
    kOptionSpecificFolder = 11013,
    kOptionFolderBox = 11047,
    kOptionBrowse = 3093,
    kOptionSubFolderCheck = 10540,
    kOptionSubFolderBox = 11071,
    kOptionKeepNames = 10756,
    kOptionTemplateNames = 3564,
    kOptionTemplateBox = 11048,
    kOptionPlaceholderButton = 3730,
    kOptionTemplateLabel = 11030,
    kOptionSampleLabel = 3408,
    kOptionSampleName = 3534,
    kOptionFormatList = 10430,
    kOptionEncoderButton = 11029,
    kOptionPixelFormatList = 3713,
    kOptionKeepMetadata = 3479,
    kOptionKeepAudio = 3488,
    kOptionKeepProfile = 3496,
    kOptionKeepDate = 3728,
    kOptionCopyCatalog = 3497,
    kOptionExistingList = 11051,
    // The placeholder menu's commands.
    kOptionMetadataField = 11020,
    kOptionOriginalName = 11021,
    kOptionSequenceOptions = 11022,
    kOptionSequenceDigits = 11023,
};
inline constexpr UINT kOptionBrowseTitle = 909, kKeepSourcePixelFormat = 21046, kExistingFirstText = 11061;
// The relative-folder message: the design's 850 already names another text in the bundle.
inline constexpr UINT kOutputFolderNotAbsoluteText = 21259;
inline constexpr const wchar_t* kTemplateHistory = L"MultiBatchTemplate";
inline constexpr const wchar_t* kFolderHistory = L"MultiBatchOutputFolder";
inline constexpr const wchar_t* kSubFolderHistory = L"MultiBatchSubOutputFolder";
inline constexpr const wchar_t* kEncoderSettingsName = L"BatchProcessEncode";
inline constexpr UINT kHistoryLength = 20;

class CBatchProcessOption : public wxWizardPageSimple {
public:
    // None is owned; `items` is the wizard's table of files.
    CBatchProcessOption(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);
    ~CBatchProcessOption() override;

    // The encoders come from `plugIns` (not owned; null: the image library's manager).
    void SetPlugInManager(CPlugInManager* plugIns) { m_plugIns = plugIns; }

    // ---- What the page does, for its wizard and its tests --------------------------------
    // Fills the page from the output settings (the page being shown).
    void Activate();
    // Next: the checks, then the settings; false, with the message shown, when a check failed.
    bool Next();
    // Back: the settings unchecked.
    void Back();
    // The three histories into the registry (the page being left).
    void SaveHistories();
    // The settings from the controls.
    void WriteSettings();
    // The message of the first check that fails, 0 when all pass.
    UINT Check() const;
    // The placeholder menu's commands and the page's buttons, as the user picks them.
    void RunPlaceholderCommand(int command);
    void EditEncoderOptions();
    void Browse();
    void SelectFormat(int index);
    // The sample name from a template text.
    void MakeSampleName(const std::wstring& templateText);

    wxComboBox* GetFolderBox() const { return m_folder; }
    wxComboBox* GetSubFolderBox() const { return m_subFolder; }
    wxComboBox* GetTemplateBox() const { return m_template; }
    wxChoice* GetFormatList() const { return m_format; }
    wxChoice* GetPixelFormatList() const { return m_pixelFormat; }
    wxChoice* GetExistingList() const { return m_existing; }
    wxTextCtrl* GetSampleName() const { return m_sample; }
    wxButton* GetEncoderButton() const { return m_encoderButton; }
    CBatchOutputOption* GetOutputSettings() const;
    const std::vector<uint8_t>& GetEncoderBlock() const { return m_block; }
    int32_t GetSequenceStart() const { return m_sequenceStart; }
    bool GetSequenceNumbers() const { return m_sequenceNumbers; }

private:
    void BuildControls();
    void FillFormatList();
    void FillPixelFormats(IE_PlugIn* encoder);
    void FormatChanged();
    void UpdateEncoderButton();
    void DestinationChanged();
    void SubFolderChanged();
    void NameChoiceChanged();
    void LoadBlock(uint32_t format);
    MetadataBoxes ReadMetadataBoxes() const;
    void OnPageChanging(wxWizardEvent& event);
    // The current text of an editable box: its selected item, or what was typed.
    static std::wstring BoxText(const wxComboBox* box);
    // The text at the top of the box, selected; an equal entry moves there, an empty text changes
    // nothing.
    static void PutOnTop(wxComboBox* box, const std::wstring& text);
    IE_PlugIn* EncoderFor(uint32_t format) const;
    CPlugInManager* PlugIns() const;
    std::wstring KeyPath() const;

    IBrowser* m_frame;
    CBatchContext* m_context;
    CDirRefTable* m_items;
    CPlugInManager* m_plugIns = nullptr;

    std::vector<uint8_t> m_block;     // the current format's encoder settings
    std::vector<uint32_t> m_formatIds;  // the format list's ids, in its order
    std::vector<int32_t> m_pixelCodes;  // the pixel format list's codes, in its order
    uint32_t m_formatId = 0;
    int32_t m_pixelFormatCode = 0;
    int32_t m_sequenceStart = 1;
    bool m_sequenceNumbers = true;

    wxRadioButton* m_sourceFolder = nullptr;
    wxRadioButton* m_specificFolder = nullptr;
    wxComboBox* m_folder = nullptr;
    wxButton* m_browse = nullptr;
    wxCheckBox* m_subFolderCheck = nullptr;
    wxComboBox* m_subFolder = nullptr;
    wxRadioButton* m_keepNames = nullptr;
    wxRadioButton* m_templateNames = nullptr;
    wxComboBox* m_template = nullptr;
    wxButton* m_placeholders = nullptr;
    wxWindow* m_templateLabel = nullptr;
    wxWindow* m_sampleLabel = nullptr;
    wxTextCtrl* m_sample = nullptr;
    wxChoice* m_format = nullptr;
    wxButton* m_encoderButton = nullptr;
    wxChoice* m_pixelFormat = nullptr;
    wxCheckBox* m_keepMetadata = nullptr;
    wxCheckBox* m_keepAudio = nullptr;
    wxCheckBox* m_keepProfile = nullptr;
    wxCheckBox* m_keepDate = nullptr;
    wxCheckBox* m_copyCatalog = nullptr;
    wxChoice* m_existing = nullptr;
};
