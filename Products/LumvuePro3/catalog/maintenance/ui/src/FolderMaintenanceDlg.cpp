/*
 * Shows the catalog's folders in a tree with size statistics and a pie, and lets the user delete
 * thumbnails, remove folders or rebind one. A worker thread reads the catalog and posts roots,
 * statistics and an end message through a mailbox; the dialog thread alone changes tree_ and the
 * windows. tree_ is the model, and ShowTree rebuilds the view from it after a change. working_
 * keeps actions away while the worker reads, and closing_ tells the worker to stop. The actions
 * themselves run on the dialog thread, and what they changed makes up the answer of Run.
 */
#include "MaintenanceUI/FolderMaintenanceDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>

#include <mutex>

#include "Catalog/requests/RequestCodes.h"
#include "ControlsUI/trees/TreeCtrl.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

constexpr unsigned kCaption = 6304, kFillingText = 6283, kDeletingText = 6284, kRemovingText = 6285,
                   kRemovingMissingText = 6286, kDeleteQuestion = 11414, kDeleteCaption = 11415,
                   kRemoveQuestion = 11418, kRemoveCaption = 11416, kRemoveMissingQuestion = 11419,
                   kRemoveMissingCaption = 11417, kCatalogBusyText = 11526;
constexpr unsigned kRebindCaption = 6310, kRebindTitle = 6236, kRebound = 6240, kNotRebound = 6319,
                   kRebindAnswerCaption = 6320;
// These numbers serve as button captions, as menu ids and as the commands given to Act. Their
// order must match ids and buttons_ in the constructor.
constexpr unsigned kButtonTexts[4] = {11518, 11515, 11516, 11517};

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// One event type carries all messages of the worker; the event id tells a root, the statistics and
// the end of the work apart.
wxDEFINE_EVENT(EVT_FOLDER_MAINTENANCE, wxThreadEvent);

// The tree's images (bitmap 6305's cells): the theme's pictures for drives, folders and discs.
wxImageList* MakeImages(wxWindow* window) {
    const wxSize size = window->FromDIP(wxSize(16, 16));
    auto* images = new wxImageList(size.x, size.y, true, kFolderImageCount);
    const wxArtID art[kFolderImageCount] = {
        wxART_REPORT_VIEW, wxART_HARDDISK, wxART_GO_HOME, wxART_REMOVABLE, wxART_HARDDISK, wxART_GO_HOME,
        wxART_CDROM,       wxART_FOLDER,   wxART_FOLDER_OPEN, wxART_MISSING_IMAGE, wxART_MISSING_IMAGE,
        wxART_CDROM,       wxART_CDROM,
    };
    for (const wxArtID& id : art) {
        wxBitmap bitmap = wxArtProvider::GetBitmap(id, wxART_OTHER, size);
        // A picture the theme lacks becomes an empty cell, because the items name their image by
        // index and a skipped cell would shift the ones after it.
        if (!bitmap.IsOk()) bitmap = wxBitmap(size.x, size.y);
        images->Add(bitmap);
    }
    return images;
}

const CVolumeQuery& SystemVolumes() {
    static const CVolumeQuery system;
    return system;
}

// Empty by default, in which case the rebind dialog opens the normal folder browser.
CDBFolderMaintenance::FolderChooser& Chooser() {
    static CDBFolderMaintenance::FolderChooser chooser;
    return chooser;
}

}  // namespace

// The worker's way to the dialog: closed (target null) before the dialog goes.
struct CDBFolderMaintenance::Mailbox {
    std::mutex lock;
    wxEvtHandler* target = nullptr;
    void Post(int id, const std::function<void(wxThreadEvent&)>& fill = {}) {
        // The lock is held until the event is queued, so the destructor cannot clear the target
        // between the test and the use. The fill function runs under the same lock and must not
        // call Post itself.
        std::lock_guard guard(lock);
        if (!target) return;
        auto* event = new wxThreadEvent(EVT_FOLDER_MAINTENANCE, id);
        if (fill) fill(*event);
        // wxQueueEvent takes over the event, so it is not deleted here.
        wxQueueEvent(target, event);
    }
};

void CDBFolderMaintenance::SetFolderChooser(FolderChooser chooser) { Chooser() = std::move(chooser); }

CDBFolderMaintenance::CDBFolderMaintenance(wxWindow* parent, std::unique_ptr<ICatalog> catalog,
                                           std::wstring catalogPath, std::wstring helpPath,
                                           CDataManager* dataManager, std::wstring registryKey,
                                           const CVolumeQuery* volumes)
    : wxDialog(parent, wxID_ANY, Text(kCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU),
      catalog_(std::move(catalog)),
      catalogPath_(std::move(catalogPath)),
      helpPath_(std::move(helpPath)),
      registryKey_(std::move(registryKey)),
      dataManager_(dataManager),
      volumes_(volumes ? *volumes : SystemVolumes()),
      actions_(*catalog_, catalogPath_),
      size_(ReadFolderMaintenanceSize(registryKey_)),
      mailbox_(std::make_shared<Mailbox>()) {
    // The initialisers above read catalog_, catalogPath_ and registryKey_ to build actions_ and
    // size_. Members are initialised in the order of their declaration, so those three must stay
    // declared before the two that use them.
    SetName("FolderMaintenance");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, Text(kFolderTopString));
    view_ = new CTreeCtrl(frame->GetStaticBox(), kTree);
    // The dialog keeps the ownership of the list and deletes it in its destructor.
    view_->SetNormalImageList(MakeImages(this));
    frame->Add(view_, 1, wxEXPAND | wxALL, 5);
    upper->Add(frame, 1, wxEXPAND | wxRIGHT, 10);

    // The statistics with the pie and its legend.
    auto* stats = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    // Adds a label and a value field, and stores the field in the member passed by reference so
    // that OnValues can fill it later.
    const auto row = [&](wxWindow* label, wxStaticText*& value, int id) {
        stats->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        value = new wxStaticText(this, id, wxString());
        stats->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    };
    row(new wxStaticText(this, wxID_ANY, _("Items:")), itemCount_, kItemCount);
    row(new wxStaticText(this, wxID_ANY, _("Thumbnails:")), thumbnailCount_, kThumbnailCount);
    const auto swatch = [&](int id, const wxColour& colour, const wxString& text) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* box = new wxPanel(this, id, wxDefaultPosition, FromDIP(wxSize(12, 12)));
        box->SetBackgroundColour(colour);
        line->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        line->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        stats->Add(line, 0, wxALIGN_CENTER_VERTICAL);
    };
    swatch(kMagentaSwatch, wxColour(255, 0, 255), _("Thumbnails"));
    thumbnailBytes_ = new wxStaticText(this, kThumbnailBytes, wxString());
    stats->Add(thumbnailBytes_);
    swatch(kBlueSwatch, wxColour(0, 0, 255), _("Other"));
    otherBytes_ = new wxStaticText(this, kOtherBytes, wxString());
    stats->Add(otherBytes_);
    stats->Add(new wxStaticText(this, wxID_ANY, _("Total:")));
    totalBytes_ = new wxStaticText(this, kTotalBytes, wxString());
    stats->Add(totalBytes_);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(stats, 0, wxBOTTOM, 10);
    pie_ = new wxWindow(this, kPie, wxDefaultPosition, FromDIP(wxSize(180, 110)));
    // With this style the system does not erase the background, so the paint handler clears the
    // whole area itself before drawing.
    pie_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    pie_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(pie_);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        PaintPie(dc, wxRect(pie_->GetClientSize()));
    });
    side->Add(pie_, 0, wxEXPAND);
    upper->Add(side, 0, wxEXPAND);
    column->Add(upper, 1, wxEXPAND | wxALL, 10);

    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    const int ids[4] = {kDeleteThumbnails, kRemove, kRemoveMissing, kRebind};
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new wxButton(this, ids[i], Text(kButtonTexts[i]));
        actions->Add(buttons_[i], 0, wxRIGHT, 6);
    }
    column->Add(actions, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(new wxStaticLine(this, 6401), 0, wxEXPAND | wxALL, 7);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    busy_ = new wxStaticText(this, kBusy, wxString());
    bottom->Add(busy_, 1, wxALIGN_CENTER_VERTICAL);
    optimize_ = new wxButton(this, kOptimize, _("&Optimize Catalog..."));
    // The optimisation wizard is not there yet.
    optimize_->Disable();
    bottom->Add(optimize_, 0, wxRIGHT, 5);
    help_ = new wxButton(this, kHelp, _("&Help"));
    bottom->Add(help_, 0, wxRIGHT, 5);
    ok_ = new wxButton(this, wxID_OK);
    ok_->SetDefault();
    bottom->Add(ok_, 0);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(column);
    SetMinSize(wxSize(kFolderMaintenanceMinWidth, kFolderMaintenanceMinHeight));
    SetSize(wxSize(size_.width, size_.height));
    Centre(wxBOTH);

    Bind(EVT_FOLDER_MAINTENANCE, &CDBFolderMaintenance::OnRoot, this, kRootMessage);
    Bind(EVT_FOLDER_MAINTENANCE, &CDBFolderMaintenance::OnValues, this, kValuesMessage);
    Bind(EVT_FOLDER_MAINTENANCE, &CDBFolderMaintenance::OnBusy, this, kBusyMessage);
    // OK, Cancel and the window's close box all go through RequestClose, so none of them can end
    // the dialog while the worker still runs.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestClose(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestClose(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { RequestClose(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, kHelp);
    for (int i = 0; i < 4; ++i) {
        Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { Act(kButtonTexts[i]); }, ids[i]);
        Bind(wxEVT_MENU, [this, i](wxCommandEvent&) { Act(kButtonTexts[i]); }, int(kButtonTexts[i]));
    }
    view_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        UpdateButtons();
        if (FolderMaintenanceItem* item = Selected())
            test_events::Event("folder maintenance selected").Add("text", win::WideToUtf8(item->text)).Add("image", item->image);
    });
    view_->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) { ContextMenu(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the default handler run too, which lays out the sizers again. The size noted
        // here is the one the destructor stores.
        event.Skip();
        size_ = {GetSize().GetWidth(), GetSize().GetHeight()};
        if (IsShown()) test_events::Event("folder maintenance sized").Add("width", size_.width).Add("height", size_.height);
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) Report("folder maintenance shown");
    });
    // The target must be set before StartFill, or the worker's first messages would be dropped.
    mailbox_->target = this;
    ShowTree();
    StartFill();
}

// The order matters. The flag asks the worker to stop, the cleared target discards its late
// messages, and the join makes sure it no longer uses catalog_ or the other members when they are
// destroyed.
CDBFolderMaintenance::~CDBFolderMaintenance() {
    closing_ = true;
    {
        // The lock is released before the join; otherwise a worker inside Post would wait for it
        // while this thread waits for the worker.
        std::lock_guard guard(mailbox_->lock);
        mailbox_->target = nullptr;
    }
    if (worker_.joinable()) worker_.join();
    WriteFolderMaintenanceSize(registryKey_, size_);
    delete view_->GetNormalImageList();
}

void CDBFolderMaintenance::Report(const char* what) {
    test_events::Event(what)
        .Add("width", GetSize().GetWidth())
        .Add("height", GetSize().GetHeight())
        .Add("items", tree_.CountBelowTop())
        .Add("working", working_.load())
        .Add("answer", FolderMaintenanceAnswer(actions_.FoldersChanged(), actions_.ThumbnailsChanged()));
}

// The answer comes from what the actions have changed, not from the code the dialog was ended
// with, so closing by Cancel reports the changes as well.
int CDBFolderMaintenance::Run() {
    ShowModal();
    answer_ = FolderMaintenanceAnswer(actions_.FoldersChanged(), actions_.ThumbnailsChanged());
    return answer_;
}

// ---- filling ----

void CDBFolderMaintenance::StartFill() {
    // Assigning to a std::thread that is still joinable ends the program, so the former worker is
    // joined first.
    if (worker_.joinable()) worker_.join();
    tree_.Clear();
    ShowTree();
    // Set before the thread starts, so that from here on Busy blocks the actions and UpdateButtons
    // leaves the disabled buttons alone while roots arrive.
    working_ = true;
    ShowBusy(true, kFillingText);
    worker_ = std::thread([this] { Fill(); });
}

void CDBFolderMaintenance::Fill() {
    // Runs on the worker: reads the catalog and the disk, and posts copies; never a window.
    const std::shared_ptr<Mailbox> mailbox = mailbox_;
    CDataManager* data = dataManager_;
    // Gives a mount point its display name. Without a data manager the path itself serves as the
    // name; with one that has no entry for the path there is no name.
    CFolderTreeFiller filler(*catalog_, volumes_, [data](const std::wstring& mountPoint) -> std::optional<std::wstring> {
        if (!data) return mountPoint;
        DirEntryRefCountPtr entry = data->GetDirEntry(mountPoint);
        if (!entry) return std::nullopt;
        return entry->GetDisplayName();
    });
    std::vector<CDBFolderRootRec> roots;
    if (!closing_ && filler.ReadRoots(roots) == CDBR_SUCCESS) {
        for (const CDBFolderRootRec& root : roots) {
            if (closing_) break;
            std::optional<FilledFolderRoot> filled = filler.FillRoot(root, closing_);
            // A root without a result is passed over and the next one is tried.
            if (!filled) continue;
            // An event's payload has to be copyable; with a shared pointer the copies refer to one
            // filled root, and OnRoot can move the contents out.
            auto shared = std::make_shared<FilledFolderRoot>(std::move(*filled));
            mailbox->Post(kRootMessage, [&](wxThreadEvent& e) { e.SetPayload(shared); });
        }
    }
    if (!closing_) {
        // The item count is passed as 0 because tree_ belongs to the dialog thread. OnValues puts
        // in the real count, and as the roots were queued earlier they are in the tree by then.
        auto stats = CatalogStatistics(*catalog_, win::PathOfWide(catalogPath_), 0);
        mailbox->Post(kValuesMessage, [&](wxThreadEvent& e) { e.SetPayload(stats); });
    }
    // Must come before the last message: OnBusy joins the thread and ShowBusy takes the busy text
    // down only when working_ is false. The other way round, the dialog could stay in its busy
    // state.
    working_ = false;
    mailbox->Post(kBusyMessage, [](wxThreadEvent& e) { e.SetInt(0); });
}

// Each root shows up as soon as it is read; the whole view is rebuilt for it, with the selection
// kept.
void CDBFolderMaintenance::OnRoot(wxThreadEvent& event) {
    auto filled = event.GetPayload<std::shared_ptr<FilledFolderRoot>>();
    if (!filled || !filled->item) return;
    tree_.AddRoot(std::move(*filled));
    ShowTree();
}

void CDBFolderMaintenance::OnValues(wxThreadEvent& event) {
    stats_ = event.GetPayload<FolderMaintenanceStatistics>();
    // Replaces the count in the message by that of the tree, for the worker could not know it.
    stats_.itemCount = uint32_t(tree_.CountBelowTop());
    itemCount_->SetLabel(wxString::Format("%u", stats_.itemCount));
    thumbnailCount_->SetLabel(wxString::Format("%u", stats_.thumbnailCount));
    thumbnailBytes_->SetLabel(wxString(FormatByteSize(nullptr, stats_.thumbnailBytes)));
    otherBytes_->SetLabel(wxString(FormatByteSize(nullptr, stats_.otherBytes)));
    totalBytes_->SetLabel(wxString(FormatByteSize(nullptr, stats_.totalBytes)));
    Layout();
    pie_->Refresh();
}

void CDBFolderMaintenance::OnBusy(wxThreadEvent& event) {
    // The thread has nothing left to do but return from its last Post, so this join does not hold
    // up the dialog noticeably.
    if (worker_.joinable() && !working_) worker_.join();
    ShowBusy(event.GetInt() != 0, unsigned(event.GetExtraLong()));
    view_->SetFocus();
    Report("folder maintenance filled");
    // Completes a close that RequestClose had to put off because the worker was still running.
    if (closing_ && IsModal()) EndModal(wxID_OK);
}

void CDBFolderMaintenance::ShowTree() {
    // The view follows the headless tree: each item's data is its node in the tree.
    FolderMaintenanceItem* selected = Selected();
    view_->DeleteAllItems();
    std::vector<std::pair<FolderMaintenanceItem*, TreeItem>> pending;
    TreeItemSpec spec;
    spec.text = tree_.Top().text;
    spec.image = tree_.Top().image;
    // The view holds plain pointers into tree_. They are good only as long as the node exists, so
    // a change of the tree must be followed by ShowTree.
    spec.data = reinterpret_cast<uintptr_t>(&tree_.Top());
    const TreeItem top = view_->InsertItem(spec, {});
    pending.emplace_back(&tree_.Top(), top);
    TreeItem reselect;
    std::vector<TreeItem> expand{top};
    // Walks the model with a stack of its own instead of recursion; each entry pairs a node with
    // the view item made for it.
    while (!pending.empty()) {
        auto [item, shown] = pending.back();
        pending.pop_back();
        if (item == selected) reselect = shown;
        std::vector<TreeItemSpec> specs;
        for (const auto& child : item->children) {
            TreeItemSpec each;
            each.text = child->text;
            each.image = child->image;
            each.data = reinterpret_cast<uintptr_t>(child.get());
            specs.push_back(each);
        }
        const std::vector<TreeItem> added = view_->InsertItems(shown, specs);
        // Relies on InsertItems returning the new items in the order of specs, so that index i
        // means the same child on both sides.
        for (size_t i = 0; i < added.size(); ++i) {
            pending.emplace_back(item->children[i].get(), added[i]);
            // The groups and their roots open.
            if (!item->IsFolder()) expand.push_back(added[i]);
        }
    }
    // An item enters this list when its parent is handled, so parents are opened before their
    // children.
    for (const TreeItem& each : expand) view_->Expand(each);
    // When the former selection is gone from the tree, the top item is selected instead.
    view_->SelectCaret(reselect ? reselect : top);
    UpdateButtons();
}

FolderMaintenanceItem* CDBFolderMaintenance::Selected() {
    const TreeItem caret = view_->GetCaretItem();
    auto* item = caret ? reinterpret_cast<FolderMaintenanceItem*>(view_->GetItemData(caret)) : nullptr;
    // The view may still hold the pointer of a node that tree_ has dropped, for instance when
    // StartFill has just cleared it. Such a pointer is answered with null.
    return item && tree_.Contains(item) ? item : nullptr;
}

// Follows the visible items from the root. If the item does not turn up, the caret stays where
// ShowTree put it.
void CDBFolderMaintenance::Select(FolderMaintenanceItem* item) {
    for (TreeItem each = view_->GetRootItem(); each; each = view_->GetNextItem(each, TreeNext::NextVisible))
        if (reinterpret_cast<FolderMaintenanceItem*>(view_->GetItemData(each)) == item) {
            view_->SelectCaret(each);
            break;
        }
    UpdateButtons();
}

// ---- state ----

bool CDBFolderMaintenance::Busy() const { return working_.load(); }

// Showing disables the four action buttons, and OK as well for deleting and removing; during a
// fill OK stays usable so that the user can leave. Hiding has an effect only if the busy text is
// up and the worker has finished.
void CDBFolderMaintenance::ShowBusy(bool show, unsigned text) {
    if (show) {
        busyShown_ = true;
        busyText_ = text;
        busy_->SetLabel(Text(text));
        busy_->Show();
        for (wxButton* button : buttons_) button->Disable();
        if (text == kDeletingText || text == kRemovingText || text == kRemovingMissingText) ok_->Disable();
    } else if (busyShown_ && !Busy()) {
        busyShown_ = false;
        busy_->Hide();
        ok_->Enable();
        UpdateButtons();
    }
}

void CDBFolderMaintenance::UpdateButtons() {
    // Leaves the buttons as ShowBusy set them while a fill runs or the dialog is closing.
    if (Busy() || closing_) return;
    const FolderActionStates states = FolderActionsFor(Selected());
    buttons_[0]->Enable(states.deleteThumbnails);
    buttons_[1]->Enable(states.remove);
    buttons_[2]->Enable(states.removeMissing);
    buttons_[3]->Enable(states.rebind);
}

// Calls OnValues directly with a local event, so the labels and the pie are up to date on return
// and nothing is queued.
void CDBFolderMaintenance::RefreshStatistics() {
    stats_ = CatalogStatistics(*catalog_, win::PathOfWide(catalogPath_), tree_.CountBelowTop());
    wxThreadEvent values(EVT_FOLDER_MAINTENANCE, kValuesMessage);
    values.SetPayload(stats_);
    OnValues(values);
}

void CDBFolderMaintenance::RequestClose() {
    // A second request while the first waits for the worker is a repeat.
    if (closing_.exchange(true)) return;
    if (!Busy()) EndModal(wxID_OK);
    // Else the worker stops at its next root or folder, and its last message ends the dialog.
}

// ---- actions ----

bool CDBFolderMaintenance::Ask(unsigned text, unsigned caption) {
    return MessageBoxIDs(nullptr, this, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Checks, asks, acts and then rebuilds the view. The work runs on this thread and leaves working_
// false, which is what lets the ShowBusy call at the end restore the buttons. The Busy test at the
// start keeps an action from using the catalog while the worker reads it.
void CDBFolderMaintenance::Act(int command) {
    if (Busy() || closing_) return;
    FolderMaintenanceItem* item = Selected();
    const FolderActionStates states = FolderActionsFor(item);
    int32_t status = CDBR_SUCCESS;
    FolderMaintenanceItem* next = nullptr;
    switch (command) {
    case kDeleteThumbnailsCommand:
        if (!states.deleteThumbnails || !Ask(kDeleteQuestion, kDeleteCaption)) return;
        ShowBusy(true, kDeletingText);
        status = actions_.DeleteThumbnails(*item);
        next = item;
        break;
    case kRemoveCommand:
        if (!states.remove || !Ask(kRemoveQuestion, kRemoveCaption)) return;
        // The neighbour has to be found before the removal, while the item still has its place in
        // the tree.
        next = tree_.NextSelection(item);
        ShowBusy(true, kRemovingText);
        status = actions_.RemoveFromCatalog(tree_, item);
        break;
    case kRemoveMissingCommand:
        if (!states.removeMissing || !Ask(kRemoveMissingQuestion, kRemoveMissingCaption)) return;
        next = tree_.NextSelection(item);
        ShowBusy(true, kRemovingMissingText);
        status = actions_.RemoveMissingFolders(tree_, item);
        // Only missing folders go, so the item itself may remain; it is then preferred to the
        // neighbour found above.
        if (tree_.Contains(item)) next = item;
        break;
    case kRebindCommand: {
        if (!states.rebind || !item->node.folder) return;
        CDBFolderRebindDlg rebind(this, *catalog_, *item->node.folder, dataManager_, volumes_);
        // 1 means the folder was rebound. The tree is then read again by the worker, so this case
        // returns early and leaves the view and the busy state to StartFill and its messages.
        if (rebind.ShowModal() == 1) {
            actions_.SetFoldersChanged();
            StartFill();
        }
        Report("folder maintenance rebound");
        return;
    }
    default: return;
    }
    // The steps below run for every status, so the view matches tree_ after a refusal too.
    if (status == CDBR_BUSY) MessageBoxIDs(nullptr, this, kCatalogBusyText, kCaption, MB_OK | MB_ICONWARNING);
    ShowTree();
    // Selects the intended item if it survived, else the top item.
    Select(next && tree_.Contains(next) ? next : &tree_.Top());
    view_->SetFocus();
    RefreshStatistics();
    ShowBusy(false, 0);
    Report("folder maintenance changed");
}

void CDBFolderMaintenance::ContextMenu() {
    FolderMaintenanceItem* item = Selected();
    if (Busy() || !item) return;
    const FolderActionStates states = FolderActionsFor(item);
    wxMenu menu;
    // These two entries are listed whatever the selection allows; Act tests the action states
    // again and returns without a question when the action does not fit.
    menu.Append(kDeleteThumbnailsCommand, Text(kDeleteThumbnailsCommand));
    menu.Append(kRemoveCommand, Text(kRemoveCommand));
    if (item->IsFolder() && item->node.check) menu.Append(kRemoveMissingCommand, Text(kRemoveMissingCommand));
    if (states.rebind) {
        menu.AppendSeparator();
        menu.Append(kRebindCommand, Text(kRebindCommand));
    }
    // PopupMenu returns after the menu has closed, so the local menu lives long enough. The chosen
    // id arrives at the menu handlers bound in the constructor.
    PopupMenu(&menu);
}

// The pie: the thumbnails' share in magenta on a blue face, with a 10-pixel side below.
void CDBFolderMaintenance::PaintPie(wxDC& dc, const wxRect& area) {
    const int depth = FromDIP(10);
    wxRect face = area;
    // Leaves room for the side below the face, and keeps at least 2 pixels of height in a very
    // flat area.
    face.height = std::max(area.height - depth, 2);
    const wxColour blue(0, 0, 255), magenta(255, 0, 255), navy(0, 0, 128), purple(128, 0, 128);
    const double share = std::clamp(double(stats_.share), 0.0, 1.0);
    // The side first: the lower face moved down in the darker colour of the face above it.
    for (int y = depth; y > 0; --y) {
        wxRect side = face;
        side.y += y;
        dc.SetPen(*wxTRANSPARENT_PEN);
        // The arc starts at the left edge and covers the front half first. Above a share of 0.5
        // the whole front edge belongs to the thumbnails and the side is all purple; up to 0.5 it
        // is navy with a purple part on top.
        dc.SetBrush(wxBrush(share > 0.5 ? purple : navy));
        dc.DrawEllipse(side);
        if (share > 0 && share <= 0.5) {
            dc.SetBrush(wxBrush(purple));
            // With a share of 0.25 the arc runs from 180 to 270 degrees, from the left edge to the
            // lowest point. The face uses the same angles, so the side lines up with it.
            dc.DrawEllipticArc(side.x, side.y, side.width, side.height, 180.0, 180.0 + 360.0 * share);
        }
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(blue));
    // The face is drawn last and covers the upper part of the stacked ellipses, leaving only the
    // side visible below it.
    dc.DrawEllipse(face);
    if (share > 0) {
        dc.SetBrush(wxBrush(magenta));
        // From the middle of the left edge, downwards first.
        dc.DrawEllipticArc(face.x, face.y, face.width, face.height, 180.0, 180.0 + 360.0 * share);
    }
}

// ---- rebinding ----

CDBFolderRebindDlg::CDBFolderRebindDlg(wxWindow* parent, ICatalog& catalog, const CDBFolderRec& folder,
                                       CDataManager* dataManager, const CVolumeQuery& volumes)
    : wxDialog(parent, wxID_ANY, Text(kRebindCaption)),
      catalog_(catalog),
      folder_(folder),
      dataManager_(dataManager),
      volumes_(volumes) {
    SetName("FolderRebind");
    // The place is looked up once, as the labels show what the catalog holds when the dialog
    // opens.
    const FolderPlace place = CataloguedPlace(catalog_, folder_);
    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(10));
    const auto row = [&](const wxString& label, int id, const std::wstring& value) {
        grid->Add(new wxStaticText(this, wxID_ANY, label));
        grid->Add(new wxStaticText(this, id, wxString(value)));
    };
    row(_("Folder:"), kName, folder_.Name);
    row(_("Volume label:"), kLabel, place.label);
    row(_("Disc ID:"), kDiscID, place.discID);
    row(_("Path:"), kPath, place.path);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kRebind, _("&Rebind to...")), 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->Add(ok, 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    CentreOnParent();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Rebind(); }, kRebind);
    // OK and Cancel both end with 0, nothing rebound; 1 comes only from a successful Rebind, and
    // Act refills the tree for that value alone.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); }, wxID_CANCEL);
}

void CDBFolderRebindDlg::Rebind() {
    std::wstring chosen;
    if (Chooser()) {
        chosen = Chooser()(this);
    } else {
        // The variable carries the start folder into the browser and the choice out of it. It has
        // to be cleared when the browser does not return 1, or the start folder would be taken for
        // the user's choice.
        chosen = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Pictures).ToStdWstring();
        if (BrowseForFolderAt(this, chosen, LoadResourceString(nullptr, kRebindTitle).c_str(), false) != 1)
            chosen.clear();
    }
    // Without a choice the dialog stays open and the user can try again.
    if (chosen.empty()) return;
    const int32_t status = RebindFolderTo(catalog_, volumes_, folder_.ID, chosen);
    MessageBoxIDs(nullptr, this, status == CDBR_SUCCESS ? kRebound : kNotRebound, kRebindAnswerCaption,
                  MB_OK | MB_ICONINFORMATION);
    // The dialog closes after a failed attempt too, but with 0, so the caller does not count it as
    // a change.
    EndModal(status == CDBR_SUCCESS ? 1 : 0);
}
