// The save-as dialog over a save request: a file list, the options the request carries and a
// preview of the picture. InstallSaveAsDialog hands it to the save-as operation.
#pragma once

#include "ImageSaving/SaveAs.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/filectrl.h>

class CPlugInManager;
class IE_PlugIn;
class ImageView;
class wxButton;
class wxCheckBox;
class wxChoice;

// One entry of the dialog's format list: "name - description" with the pattern "*.ext".
struct SaveFormatChoice {
    uint32_t formatId = 0;
    std::wstring label;
    std::wstring extension;  // lower case, without the dot
    bool hasOptions = false; // the encoder has an options dialog for it
};
// Every format of the enabled encoders, sorted by label; DNG only when `offerRaw`.
std::vector<SaveFormatChoice> SaveFormatChoices(const CPlugInManager& manager, bool offerRaw);
// `path` with its extension replaced by `extension` (added when it has none); the folder is kept.
std::wstring WithExtension(const std::wstring& path, const std::wstring& extension);

class CSaveAsDialog : public wxDialog {
public:
    CSaveAsDialog(wxWindow* parent, const CSaveAsRequest& request);
    ~CSaveAsDialog() override;

    // Writes the chosen path and options into the request; false without a path. The format is
    // the one the name's extension names when the list offers it, else the chosen one, whose
    // extension a name without any gets.
    bool Apply(CSaveAsRequest& request) const;
    void SetPath(const std::wstring& path);
    void SetKeepDate(bool on);
    void SetKeepMetadata(bool on);
    void SetQuality(int quality);
    // Chooses a format of the list: the name's extension follows, the cached option block goes.
    bool SetFormat(uint32_t formatId);
    uint32_t GetFormat() const { return formatId_; }
    const std::vector<SaveFormatChoice>& GetFormats() const { return formats_; }
    bool CanEditOptions() const;
    // The options button: the stored block (or the encoder's defaults) edited in the encoder's own
    // dialog, stored again when it asks to be the default. 1 when the dialog accepted.
    int EditOptions();
    // The option block Apply hands to the request (owned by the dialog until then; null for none).
    const void* GetOptionBlock() const { return options_; }
    ImageView* GetPreview() const { return preview_.get(); }
    const std::wstring& GetPath() const { return path_; }

private:
    void FormatChanged();
    // The listed format of a file extension (without the dot, any case); 0 for none.
    uint32_t FormatNamedBy(const std::wstring& extension) const;

    wxFileCtrl* files_ = nullptr;
    wxCheckBox* keepDate_ = nullptr;
    wxCheckBox* keepMetadata_ = nullptr;
    wxChoice* quality_ = nullptr;
    wxWindow* previewPane_ = nullptr;
    std::unique_ptr<ImageView> preview_;
    std::wstring path_;
    wxChoice* format_ = nullptr;
    wxButton* optionsButton_ = nullptr;
    std::vector<SaveFormatChoice> formats_;
    uint32_t formatId_ = 0;
    const wchar_t* registryKey_ = nullptr;
    const wchar_t* dialogName_ = nullptr;
    mutable void* options_ = nullptr;  // malloc'd; Apply hands it to the request
};

// Installs the dialog, questions and messages of the save-as operation.
void InstallSaveAsDialog(wxWindow* parent);
