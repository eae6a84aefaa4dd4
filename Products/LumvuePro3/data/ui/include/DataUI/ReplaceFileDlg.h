// The question a copy or move asks when the target folder holds a file of the same name: both
// files side by side (two linked image views when either is an image) with a written comparison,
// and replace, skip, rename, delete either file or cancel, optionally for every later collision.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/FileComparison.h"
#include "ImageLibUI/ImageView.h"

class CDataManager;
class COptions;
class Image;
class wxButton;
class wxCheckBox;
class wxMenu;
class wxStaticText;
class wxTextCtrl;

// Command ids and end codes of the dialog.
enum ReplaceFileCommand : int {
    kReplaceCancel = 2,
    kReplaceReplace = 3745,
    kReplaceSkip = 3746,
    kReplaceDeleteSource = 3747,
    kReplaceDeleteExisting = 3748,
    kReplaceRename = 3749,
    kReplaceKeepSuggested = 3750,
    kReplaceNameEdit = 3751,
    kReplaceApplyToAll = 3758,
    kReplaceVerdict = 3759,
    kReplaceSuggestedEdit = 3760,
    kReplaceZoomOut = 3763,
    kReplaceZoomIn = 3764,
    kReplaceReset = 3765,
    kReplaceViewMenu = 3766,
    kReplaceNoImages = 3769,
    kReplaceFitted = 3770,
    kReplaceUnfitted = 3771,
    kReplaceUnison = 3772,
};

// An image view of the dialog: it pans its partner with it, scaled by the ratio of the two
// images' sizes, while "MoveCopyScrollUnison" is on.
class MCImageView : public ImageView {
public:
    MCImageView(wxWindow* parent, COptions* options);
    void SetPartner(ImageView* partner) { m_partner = partner; }
    POINT ScrollBy(int dx, int dy) override;
    // Both views at the zoom that fits the larger picture into its parent, centred.
    void FitBoth();

private:
    ImageView* m_partner = nullptr;
    COptions* m_options = nullptr;
    bool m_following = false;
};

class ReplaceFileDlg : public wxDialog {
public:
    // `target` is the target folder; `existing` may be empty (looked up by its path).
    ReplaceFileDlg(wxWindow* parent, const DirEntryRefCountPtr& source, const std::wstring& targetFolder,
                   const std::wstring& suggested, int templateID, CDataManager* manager, COptions* options,
                   DirEntryRefCountPtr existing = DirEntryRefCountPtr());
    ~ReplaceFileDlg() override;

    virtual void OnInitDialog();
    virtual bool OnRename();
    virtual void OnDeleteFile(bool source, bool noConfirmation);
    virtual void SplitSourcePath(std::wstring& name, std::wstring& folder) const;
    virtual void SplitTargetPath(std::wstring& name, std::wstring& folder) const;
    virtual bool CanDeleteSource() const;

    // Fills the labels and the verdict.
    void CompareFiles(bool show);
    // Runs one command as its button or menu item does.
    void Command(int id);
    int GetEndCode() const { return m_endCode; }
    bool GetApplyToAll() const { return m_applyToAll != 0; }
    const std::wstring& GetTargetPath() const { return m_targetPath; }
    const FileComparison& GetComparison() const { return m_comparison; }
    MCImageView* GetView(bool source) const { return source ? m_sourceView : m_targetView; }
    wxMenu* BuildViewMenu() const;
    // The zoom of both views changed: the buttons follow (in while below 100, out while above 0.01).
    void UpdateZoomButtons();
    // Starts both loads (the 30 ms timer's work).
    void StartLoading();

private:
    void End(int code);
    void SetUpViews();
    wxStaticText* Label(int id) const;

    DirEntryRefCountPtr m_source, m_existing;
    std::wstring m_targetPath, m_existingPath, m_suggested;
    MCImageView* m_targetView = nullptr;
    MCImageView* m_sourceView = nullptr;
    Image* m_targetImage = nullptr;
    Image* m_sourceImage = nullptr;
    int m_applyToAll = 0;
    int m_templateID = 220;
    CDataManager* m_manager = nullptr;
    COptions* m_options = nullptr;
    FileComparison m_comparison;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_suggestedEdit = nullptr;
    wxCheckBox* m_all = nullptr;
    wxWindow* m_targetPanel = nullptr;
    wxWindow* m_sourcePanel = nullptr;
    int m_endCode = 0;
    bool m_loaded = false;
};

// Opens both files to choose the dialog (221 with images, else 220), runs it and returns its end
// code; `target` is the folder in and the final path out; `applyToAll` gets the check box's state.
int ShowReplaceFileDlg(wxWindow* parent, const DirEntryRefCountPtr& source, std::wstring& target,
                       const std::wstring& suggested, int* applyToAll, CDataManager* manager, COptions* options);
