/*
 * Holds the dialogs that choose a disc drive, name a disc, select its folders, bind it to another
 * catalogued disc and wait for it to be inserted, with the functions that chain them. Each dialog
 * writes its result into a record, the store or a member when OK is pressed, and the caller reads
 * it after the dialog has ended. OK handlers call Skip to let the dialog close and leave it out to
 * keep it open. RebindInsertedDisc joins the pieces: choose a drive, read the disc's identity,
 * pick the catalogued disc; the insert prompt offers it on a button while a timer looks for the
 * disc.
 */
#include "DataUI/DiscDialogs.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/treectrl.h>

#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DiscIdentity.h"
#include "Foundation/ResourceModule.h"
#include "Win/WidePath.h"

namespace {

// Loads a resource string; the fallback stands in when the string is missing or empty, so a
// caption or label is not left blank.
wxString Text(int id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, UINT(id));
    return text.empty() ? wxString(fallback) : wxString(text);
}

// Builds the button row and hands the OK button back through `ok`, so that a caller can bind to
// the button itself. Such a handler runs before the dialog's own and decides by Skip whether the
// dialog closes.
wxSizer* OkCancel(wxDialog* dialog, wxButton** ok) {
    auto* buttons = new wxStdDialogButtonSizer();
    *ok = new wxButton(dialog, wxID_OK);
    // Enter in the dialog's fields means OK, as in the dialogs' templates.
    (*ok)->SetDefault();
    buttons->AddButton(*ok);
    buttons->AddButton(new wxButton(dialog, wxID_CANCEL));
    buttons->Realize();
    return buttons;
}

// The four check states, 15 x 13 pixels, drawn by the toolkit's renderer in the order of
// FolderCheck: unchecked, checked, partly checked, unavailable.
wxImageList* MakeStateImages(wxWindow* window) {
    auto* images = new wxImageList(15, 13, true, 4);
    const int flags[] = {0, wxCONTROL_CHECKED, wxCONTROL_UNDETERMINED, wxCONTROL_DISABLED};
    for (int f : flags) {
        wxBitmap bitmap(15, 13);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 0, 13, 13), f);
        // The bitmap must leave the device context before the image list reads it; a bitmap that
        // is still selected cannot be used elsewhere reliably.
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap);
    }
    return images;
}

}  // namespace

// Drive chooser

CMultipleCDNorrithChooserDialog::CMultipleCDNorrithChooserDialog(const std::vector<DiscDrive>& drives,
                                                                 wxWindow* parent)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Choose a disc")) {
    // m_listed runs parallel to the rows of the choice: a skipped drive is in neither. With
    // serials 5, 0 and 7, row 1 is the third drive, so a row must be looked up in m_listed and not
    // in `drives`.
    m_combo = new wxChoice(this, kComboID);
    for (const DiscDrive& drive : drives) {
        if (drive.serial == 0) continue;  // its volume cannot be read
        m_listed.push_back(drive);
        m_combo->Append(wxString(drive.label) + L" (" + wxString(win::WideOfPath(drive.root)) + L")");
    }
    if (!m_listed.empty()) m_combo->SetSelection(0);
    wxButton* ok = nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_combo, 0, wxEXPAND | wxALL, 8);
    sizer->Add(OkCancel(this, &ok), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // The row is recorded only on OK. With an empty list GetSelection gives -1, which
        // GetChosenRoot turns into an empty path.
        m_chosen = m_combo->GetSelection();
        event.Skip();
    });
}

std::filesystem::path CMultipleCDNorrithChooserDialog::GetChosenRoot() const {
    return m_chosen >= 0 && static_cast<size_t>(m_chosen) < m_listed.size() ? m_listed[m_chosen].root
                                                                          : std::filesystem::path();
}

// Rebind dialog

CRebindNorrithDlg::CRebindNorrithDlg(CAssetStore& store, const std::wstring& discID, const std::wstring& label,
                                     const std::wstring& note, wxWindow* parent)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Catalogued disc"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_store(store), m_discID(discID), m_label(label) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kNoteID, note), 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, kLabelID, label), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, kDiscIDID, discID), 0, wxLEFT | wxRIGHT, 8);
    m_list = new wxListCtrl(this, kListID, wxDefaultPosition, wxSize(340, 160), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(Text(17154, L"Name"), wxLIST_FORMAT_LEFT, 100);
    m_list->AppendColumn(Text(17155, L"Disc ID"), wxLIST_FORMAT_LEFT, 100);
    m_list->AppendColumn(Text(17156, L"Volume label"), wxLIST_FORMAT_LEFT, 130);
    store.GetFolderRootsOfType(kNorrithRootType, m_roots);
    for (size_t i = 0; i < m_roots.size(); ++i) {
        const long row = m_list->InsertItem(static_cast<long>(i), m_roots[i].Name);
        m_list->SetItem(row, 1, m_roots[i].DiscID);
        m_list->SetItem(row, 2, m_roots[i].VolumeLabel);
        // The row carries its index in m_roots, which Rebind uses to find the record. m_roots must
        // therefore keep its order while the dialog lives.
        m_list->SetItemData(row, static_cast<long>(i));
    }
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(OkCancel(this, &m_ok), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateOk(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateOk(); });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // A re-binding that fails leaves the dialog open, so the user can pick another disc or
        // cancel.
        if (Rebind()) event.Skip();
    });
    // Nothing is selected yet, so this first call disables OK.
    UpdateOk();
}

void CRebindNorrithDlg::UpdateOk() { m_ok->Enable(m_list->GetSelectedItemCount() > 0); }

// Gives the selected catalogued disc the identity and volume label of the inserted one and stores
// it. m_chosen is set only after the store accepted the change, and it points into m_roots, so it
// is valid only as long as the dialog and that vector are left alone.
bool CRebindNorrithDlg::Rebind() {
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) return false;
    CDBFolderRootRec& root = m_roots[static_cast<size_t>(m_list->GetItemData(row))];
    root.DiscID = m_discID;
    root.VolumeLabel = m_label;
    if (m_store.EditFolderRoot(root) != kCatalogCreated) return false;
    m_chosen = &root;
    return true;
}

// Folder selection

CSpecifyFoldersDlg::CSpecifyFoldersDlg(const std::wstring& titleSuffix, wxWindow* parent)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Folders to catalogue"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    if (!titleSuffix.empty()) SetTitle(GetTitle() + L" - " + titleSuffix);
    m_tree = new wxTreeCtrl(this, kTreeID, wxDefaultPosition, wxSize(320, 260),
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    m_states = MakeStateImages(this);
    // SetStateImageList does not pass ownership to the tree, so the images must stay alive as long
    // as the tree draws with them.
    m_tree->SetStateImageList(m_states);
    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    commands->Add(new wxButton(this, kSelectAllID, Text(kSelectAllID, L"Select all")), 0, wxRIGHT, 8);
    commands->Add(new wxButton(this, kClearAllID, Text(kClearAllID, L"Clear all")));
    wxButton* ok = nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    sizer->Add(commands, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(OkCancel(this, &ok), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    CentreOnScreen();

    // The buttons change the model only; ShowStates then copies the new states to the tree. Every
    // change of a check takes this path, so the tree itself holds no state of its own.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_model.SelectAll(), ShowStates(); }, kSelectAllID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_model.ClearAll(), ShowStates(); }, kClearAllID);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        Apply();
        event.Skip();
    });
    // A click on the check image toggles the folder and goes no further. Any other click is
    // skipped to the tree, which still needs it to select and expand items.
    m_tree->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        int flags = 0;
        const wxTreeItemId item = m_tree->HitTest(event.GetPosition(), flags);
        if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) Toggle(item);
        else event.Skip();
    });
}

// Fills the model from the record's folders and builds the tree from the model. The record is kept
// by pointer for Apply, so it must outlive the dialog's use of it.
void CSpecifyFoldersDlg::SetRecord(CDiscContent& record, std::function<bool(const ImageFolder&)> ownPictures) {
    m_record = &record;
    m_model.Fill(record.Folders(), ownPictures);
    m_tree->DeleteAllItems();
    m_treeItems.clear();
    const wxTreeItemId root = m_tree->AddRoot(L"");
    for (const auto& item : m_model.Items()) {
        // A parent must come before its children in the model's items, because its tree item is
        // looked up here by index. For parents -1, 0, 0 the first item goes under the hidden root
        // and the other two under the first.
        const wxTreeItemId parent = item.parent < 0 ? root : m_treeItems[item.parent];
        const wxTreeItemId id = m_tree->AppendItem(parent, record.Folders()[item.node].name);
        record.Folders()[item.node].treeItem = reinterpret_cast<uintptr_t>(id.GetID());
        // m_treeItems gets one entry per model item in the same order; Toggle, ShowStates and
        // ItemOfNode all rely on equal indexes.
        m_treeItems.push_back(id);
    }
    ShowStates();
    wxTreeItemIdValue cookie;
    if (const wxTreeItemId first = m_tree->GetFirstChild(root, cookie); first.IsOk()) m_tree->Expand(first);
}

wxTreeItemId CSpecifyFoldersDlg::ItemOfNode(int node) const {
    // Two steps: the folder's index in the record becomes an index in the model, and that one
    // gives the tree item. A folder the model does not hold gives an invalid id.
    const int item = m_model.ItemOfNode(node);
    return item < 0 ? wxTreeItemId() : m_treeItems[item];
}

void CSpecifyFoldersDlg::Toggle(const wxTreeItemId& id) {
    // The position of the id in m_treeItems is the model's item index. An id that is not found,
    // such as the hidden root's, changes nothing.
    const auto it = std::find(m_treeItems.begin(), m_treeItems.end(), id);
    if (it == m_treeItems.end()) return;
    m_model.SetCheck(static_cast<int>(it - m_treeItems.begin()), CSpecifyFoldersModel::Change::Toggle);
    // All items are drawn again, not just the clicked one, since one toggle may change the states
    // of other folders too.
    ShowStates();
}

void CSpecifyFoldersDlg::ShowStates() {
    // The states count from 1 and the images from 0, hence the minus one: state 1 shows image 0,
    // the unchecked box, and state 4 shows image 3.
    for (size_t i = 0; i < m_treeItems.size(); ++i)
        m_tree->SetItemState(m_treeItems[i], static_cast<int>(m_model.Items()[i].state) - 1);
}

void CSpecifyFoldersDlg::Apply() {
    // Before SetRecord there is no record, and OK then has nothing to write. Until this call the
    // checks live in the model alone.
    if (m_record) m_model.Apply(m_record->Folders());
}

// Naming dialog

CNorrithNameDlg::CNorrithNameDlg(CDiscContent& record, const std::wstring& volumeLabel, wxWindow* parent)
    : wxDialog(parent, kTemplateID, Text(kTextNameCaption, L"Name of the disc")), m_record(record) {
    showError = [this](int textID) {
        wxMessageBox(Text(textID, textID == kTextNameLength ? L"The name must have 1 to 78 characters."
                                                            : L"A name cannot hold \\ / : * ? \" < > |"),
                     Text(kTextNameCaption, L"Name of the disc"), wxOK | wxICON_ERROR, this);
    };
    // The first text that is not empty becomes the proposal: the record's name, the volume label
    // passed in, the record's own label, then string 17108. With no name and the volume label
    // "HOLIDAY", the field starts with "HOLIDAY".
    std::wstring initial = record.GetName();
    for (const std::wstring& next : {volumeLabel, record.GetLabel(), Text(17108, L"Disc").ToStdWstring()})
        if (initial.empty()) initial = next;
    m_edit = new wxTextCtrl(this, kEditID, initial, wxDefaultPosition, wxSize(300, -1));
    m_edit->SetMaxLength(kNorrithNameField - 1);
    wxButton* ok = nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_edit, 0, wxEXPAND | wxALL, 8);
    sizer->Add(new wxStaticText(this, kDiscIDID, record.GetDiscID()), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, kLabelID, volumeLabel), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(OkCancel(this, &ok), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        // Accept answers 0 or the id of the error text. On an error the handler returns without
        // Skip, so the dialog stays open with the whole name selected for retyping.
        if (const int error = Accept()) {
            showError(error);
            m_edit->SetFocus();
            m_edit->SelectAll();
            return;
        }
        event.Skip();
    });
}

int CNorrithNameDlg::Accept() {
    const std::wstring typed = m_edit->GetValue().ToStdWstring();
    // The check comes before the record is touched, so a refused name leaves the record's old one
    // in place.
    if (const int error = CheckNorrithName(typed)) return error;
    m_record.SetName(typed.substr(0, kNorrithNameField - 1));
    return 0;
}

// Insert-disc prompt

CInsertNorrithDlg::CInsertNorrithDlg(const std::wstring& discID, const std::wstring& label, const std::wstring& name,
                                     std::function<bool()> discIsIn, std::function<bool()> rebind, wxWindow* parent)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Insert the disc")), m_discIsIn(std::move(discIsIn)),
      m_rebind(std::move(rebind)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kNameID, name), 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, kDiscIDID, discID), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, kLabelID, label), 0, wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kRebindID, Text(kTextRebindButton, L"Use Another Disc...")), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
    // The callback runs the whole re-binding, and only its success ends the prompt. wxID_OK thus
    // means either that the disc was found or that another one was bound.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_rebind && m_rebind()) Finish(wxID_OK);
    }, kRebindID);
    m_timer = new wxTimer(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // Without a callback, or while the disc is not in, the timer simply runs on. The first
        // look comes one poll interval after the dialog is made, not at once.
        if (!m_discIsIn || !m_discIsIn()) return;
        // Stopped before the wait, so that no further tick can end the dialog a second time.
        m_timer->Stop();
        wxMilliSleep(kSettleMs);  // let the drive settle
        Finish(wxID_OK);
    });
    m_timer->Start(kPollMs);
}

CInsertNorrithDlg::~CInsertNorrithDlg() {
    // The timer is stopped and deleted here, while the dialog that receives its events still
    // exists.
    m_timer->Stop();
    delete m_timer;
}

void CInsertNorrithDlg::Finish(int code) {
    // EndModal may only be called while the dialog runs modally. Shown modeless, it leaves its
    // return code and hides instead, and its owner destroys it.
    if (IsModal()) EndModal(code);
    else {
        SetReturnCode(code);
        Hide();
    }
}

int RunModal(wxDialog& dialog) { return dialog.ShowModal(); }

// The returned chooser answers an index into the list it is given, or -1 after Cancel. If the
// second of three drives has serial 0, the dialog's row 1 is the third drive, and the answer is 2,
// not 1.
DriveChooser MakeDriveChooser(wxWindow* parent, DialogRunner run) {
    return [parent, run = std::move(run)](const std::vector<DiscDrive>& usable) {
        CMultipleCDNorrithChooserDialog chooser(usable, parent);
        if (run(chooser) != wxID_OK) return -1;
        // The chooser leaves out drives without a volume: its choice is found by root.
        const auto chosen = std::find_if(usable.begin(), usable.end(),
                                         [&](const DiscDrive& d) { return d.root == chooser.GetChosenRoot(); });
        return chosen == usable.end() ? -1 : static_cast<int>(chosen - usable.begin());
    };
}

bool RebindInsertedDisc(CAssetStore& store, const DiscDriveSource& drives, wxWindow* parent, const DialogRunner& run) {
    // The empty path names no preferred drive, so the choice falls to the usable drives and, where
    // needed, the chooser.
    const std::unique_ptr<Norrith> disc = ChooseDisc(ListDiscDrives(drives), {}, MakeDriveChooser(parent, run));
    if (!disc) return false;
    CDiscContent record;
    std::wstring label;
    // The identity is read from the disc itself, since it is what the chosen catalogue record will
    // receive. An unreadable disc ends the attempt before any dialog asks.
    if (!disc->ReadIdentity(record, &label)) return false;
    CRebindNorrithDlg dialog(store, record.GetDiscID(), label,
                             Text(kTextRebindNote, L"Choose the catalogued disc of this disc.").ToStdWstring(), parent);
    return run(dialog) == wxID_OK && dialog.GetChosenRoot();
}

InsertDiscPrompt MakeInsertDiscPrompt(CDataManager& manager, DiscDriveSource drives) {
    // The prompt keeps its own copy of `drives` but only a reference to the manager, which must
    // therefore outlive it.
    return [&manager, drives](const std::wstring& discID, const std::wstring& label, const std::wstring& name) {
        // The dialog's constructor needs the callbacks before the dialog exists, so they see it
        // through `self`. It is set before ShowModal, and the dialogs of a re-binding then get the
        // prompt as their parent.
        wxWindow* self = nullptr;
        CInsertNorrithDlg dialog(
            discID, label, name,
            [&] { return FindDriveWithDisc(ListDiscDrives(drives), discID, label).has_value(); },
            [&] {
                // The store is asked for at each click, not when the prompt is made. Without one
                // the re-binding counts as failed and the prompt stays up.
                CAssetStore* store = manager.GetAssetStore();
                return store && RebindInsertedDisc(*store, drives, self);
            },
            wxGetActiveWindow());
        self = &dialog;
        return dialog.ShowModal() == wxID_OK ? 1 : 0;
    };
}

// Confirmation before re-binding

CConfirmRebindDlg::CConfirmRebindDlg(const std::wstring& discID, const std::wstring& label, wxWindow* parent)
    : wxDialog(parent, kTemplateID, Text(17110, L"Update a catalogued disc")) {
    // This dialog only asks and changes nothing: the buttons keep wxDialog's standard handling,
    // and the caller acts on the end code.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                Text(kTextConfirmRebind, L"This disc is not in the catalog. Bind it to a catalogued disc?")),
               0, wxALL, 8);
    sizer->Add(new wxStaticText(this, kDiscIDID, discID), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(new wxStaticText(this, kLabelID, label), 0, wxLEFT | wxRIGHT, 8);
    wxButton* ok = nullptr;
    sizer->Add(OkCancel(this, &ok), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    CentreOnParent();
}
