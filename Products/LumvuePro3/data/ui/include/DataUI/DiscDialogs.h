// The dialogs of cataloguing discs: the drive chooser (template 17142), the rebind dialog
// (17211) that ties an inserted disc to a catalogued disc, and the folder-selection dialog
// (17118) whose check marks live in CSpecifyFoldersModel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/treebase.h>

#include "Catalog/records/EntityRecords.h"
#include "Data/DiscKinds.h"
#include "Data/NorrithCatalog.h"
#include "Data/SpecifyFoldersModel.h"

class CAssetStore;
class CDataManager;
class wxButton;
class wxChoice;
class wxImageList;
class wxListCtrl;
class wxTreeCtrl;

// Texts of the dialogs (their template and control ids name no texts: 17153, 17159 and 17212
// are others).
constexpr int kTextRebindNote = 17143, kTextConfirmRebind = 17150, kTextNameCaption = 17111, kTextRebindButton = 17157;

class CMultipleCDNorrithChooserDialog : public wxDialog {
public:
    static constexpr int kTemplateID = 17142, kComboID = 17141;

    // Lists the drives that report their volume ("label (root)"); the others are left out.
    CMultipleCDNorrithChooserDialog(const std::vector<DiscDrive>& drives, wxWindow* parent);
    // The chosen position among the listed drives after OK, else -1.
    int GetSelection() const { return m_chosen; }
    // The chosen drive's root after OK, else empty.
    std::filesystem::path GetChosenRoot() const;

private:
    std::vector<DiscDrive> m_listed;
    wxChoice* m_combo = nullptr;
    int m_chosen = -1;
};

class CRebindNorrithDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17211, kListID = 17160, kLabelID = 17161, kDiscIDID = 17162, kNoteID = 17163;

    CRebindNorrithDlg(CAssetStore& store, const std::wstring& discID, const std::wstring& label,
                      const std::wstring& note, wxWindow* parent);
    // The catalogued disc that now carries the inserted disc's id and label, after OK.
    const CDBFolderRootRec* GetChosenRoot() const { return m_chosen; }
    wxListCtrl* List() const { return m_list; }
    // OK: the selected row's record takes the new id and label and is saved.
    bool Rebind();

private:
    void UpdateOk();

    CAssetStore& m_store;
    std::wstring m_discID, m_label;
    std::vector<CDBFolderRootRec> m_roots;
    const CDBFolderRootRec* m_chosen = nullptr;
    wxListCtrl* m_list = nullptr;
    wxButton* m_ok = nullptr;
};

class CSpecifyFoldersDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17118, kTreeID = 17140, kSelectAllID = 17137, kClearAllID = 17138;

    CSpecifyFoldersDlg(const std::wstring& titleSuffix, wxWindow* parent);
    // The record whose folder nodes the tree shows; `ownPictures` tells whether a node's own
    // folder holds pictures. Fills the tree.
    void SetRecord(CDiscContent& record, std::function<bool(const ImageFolder&)> ownPictures);

    wxTreeCtrl* Tree() const { return m_tree; }
    const CSpecifyFoldersModel& Model() const { return m_model; }
    wxTreeItemId ItemOfNode(int node) const;
    // A click on an item's check mark.
    void Toggle(const wxTreeItemId& item);
    // OK: the record's nodes take the choice.
    void Apply();

private:
    void ShowStates();

    CDiscContent* m_record = nullptr;
    CSpecifyFoldersModel m_model;
    std::vector<wxTreeItemId> m_treeItems;  // by model item
    wxTreeCtrl* m_tree = nullptr;
    wxImageList* m_states = nullptr;
};

class wxTextCtrl;
class wxTimer;

// The naming dialog (17153): the catalogued disc's name, 1 to 78 characters once trimmed and
// none of \ / : * ? " < > |; stored as typed (cut to 79) in the record.
class CNorrithNameDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17153, kEditID = 17154, kDiscIDID = 17136, kLabelID = 17137;

    CNorrithNameDlg(CDiscContent& record, const std::wstring& volumeLabel, wxWindow* parent);
    wxTextCtrl* Edit() const { return m_edit; }
    // OK: 0 and the name stored, or the id of the text that says what is wrong.
    int Accept();
    // Shows a refusal; a message box unless replaced (tests).
    std::function<void(int textID)> showError;

private:
    CDiscContent& m_record;
    wxTextCtrl* m_edit = nullptr;
};

// The insert-disc prompt (17117): waits for the disc, polling every 250 ms, and ends with OK
// half a second after it appeared. Re-bind (17159) runs `rebind`, which ends the prompt with
// OK when it answers true.
class CInsertNorrithDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17117, kNameID = 17139, kDiscIDID = 17136, kLabelID = 17137,
                         kRebindID = 17159, kPollMs = 250, kSettleMs = 500;

    CInsertNorrithDlg(const std::wstring& discID, const std::wstring& label, const std::wstring& name,
                      std::function<bool()> discIsIn, std::function<bool()> rebind, wxWindow* parent);
    ~CInsertNorrithDlg() override;

private:
    void Finish(int code);

    std::function<bool()> m_discIsIn, m_rebind;
    wxTimer* m_timer = nullptr;
};

// How the disc dialogs are run: modally, or by the tests.
using DialogRunner = std::function<int(wxDialog& dialog)>;
int RunModal(wxDialog& dialog);

// The drive chooser's turn when several drives hold a usable disc: CMultipleCDNorrithChooserDialog
// through `run`; -1 when it is cancelled.
DriveChooser MakeDriveChooser(wxWindow* parent, DialogRunner run = RunModal);
// The re-bind button of the insert prompt: picks the disc in the drives (the chooser decides
// among several), reads its identity and shows the re-bind dialog. True when a catalogued disc
// was bound to the picked disc.
bool RebindInsertedDisc(CAssetStore& store, const DiscDriveSource& drives, wxWindow* parent,
                        const DialogRunner& run = RunModal);
// The insert-disc prompt the program registers with SetInsertDiscPrompt: CInsertNorrithDlg over
// the active window, looking for the disc in `drives`, with re-binding through RebindInsertedDisc
// into the manager's catalog (nothing is re-bound while it has none).
InsertDiscPrompt MakeInsertDiscPrompt(CDataManager& manager, DiscDriveSource drives = {});

// The confirmation (17212) before a disc the catalog does not know is bound to a catalogued
// disc: shows the disc's id and label; OK goes on to the re-bind dialog.
class CConfirmRebindDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 17212, kDiscIDID = 17136, kLabelID = 17137;

    CConfirmRebindDlg(const std::wstring& discID, const std::wstring& label, wxWindow* parent);
};
