/*
 * Asks what to do when an incoming file meets one of the same name, and hands the answer back as a
 * button id. ShowReplaceFileDlg tests both files as images, picks template 221 (with pictures) or
 * 220 (without) and runs the dialog modally. The constructor derives the paths, opens the images
 * and builds the controls; from then on buttons, checkbox and menu items arrive in Command, which
 * either closes through End or adjusts the views. Two MCImageViews, each the other's partner,
 * borrow the images that the dialog owns. SetUpViews prepares them and StartLoading then starts
 * the decoding, so the two are called in that order.
 */
#include "DataUI/ReplaceFileDlg.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "Controls/LabelLayout.h"
#include "ControlsUI/Label.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FileOperationEngine.h"
#include "DataUI/FileOperationDialogs.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/TextCodec.h"

namespace {

// String resource ids for Text. ValidateFileName.cpp uses 1119 and 1109 too, for its bad-character
// warning and its caption, so a change to those strings shows in both places.
enum : UINT {
    kTextBadName = 1119,
    kTextNameExists = 1137,
    kTextUnfitted = 1138,
    kTextNoImages = 1139,
    kTextUnison = 1140,
    kTextFitted = 1141,
    kTextNoName = 1142,
    kTextRenameCaption = 1109,
};
// Ids by which CompareFiles finds the labels again after OnInitDialog has created them. The
// description and view ids exist in template 221 only.
enum : int {
    kSourceName = 3756, kSourceFolder = 3753, kTargetName = 3754, kTargetFolder = 3752,
    kSourceSize = 3757, kSourceDescription = 3768, kTargetSize = 3755, kTargetDescription = 3761,
    kTargetViewControl = 3762, kSourceViewControl = 3767,
};
// The step is the square root of 2, so two presses double the zoom: 1.0, 1.41, 2.0.
constexpr double kZoomStep = 1.4142135623730951, kMaxZoom = 100.0, kMinZoom = 0.01;

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// Cuts at the last forward slash: "/pics/a.jpg" gives "a.jpg" and "/pics". Without a slash the
// whole text is the name and the folder is empty. path is read again after name is written, so the
// two must not be the same string.
void SplitPath(const std::wstring& path, std::wstring& name, std::wstring& folder) {
    const size_t slash = path.rfind(L'/');
    name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The error_code overload keeps a failed lookup from throwing; such a path counts as not existing.
bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(win::WideToUtf8(path), error);
}

}  // namespace

// ---- MCImageView ----

MCImageView::MCImageView(wxWindow* parent, COptions* options) : ImageView(parent), m_options(options) {}

// Pans this view, then moves the partner to the same relative place. The return value tells of
// this view's movement only.
POINT MCImageView::ScrollBy(int dx, int dy) {
    const POINT moved = ImageView::ScrollBy(dx, dy);
    // Read at each pan, so a change in the View menu works at once. Without options the views
    // scroll together.
    const bool unison = !m_options || m_options->GetMoveCopyOptions().Lock()->m_scrollUnison;
    // A pan that moved nothing, as at the edge of the image, leaves the partner where it is.
    if (m_following || !unison || !m_partner || (moved.x == 0 && moved.y == 0)) return moved;
    Image* mine = GetImage();
    Image* theirs = m_partner->GetImage();
    if (!mine || !theirs || mine->GetWidth() <= 0 || mine->GetHeight() <= 0) return moved;
    // Works from the absolute position rather than from dx and dy, so rounding errors don't add up
    // over many small pans. With this image 1000 wide and the partner's 500, rx is 0.5 and x = 300
    // sends the partner to 150.
    const POINT at = GetScrollPosition();
    const double rx = double(theirs->GetWidth()) / mine->GetWidth(), ry = double(theirs->GetHeight()) / mine->GetHeight();
    // The partner's own ScrollBy must not pan this view back.
    auto* partner = dynamic_cast<MCImageView*>(m_partner);
    if (partner) partner->m_following = true;
    m_partner->ScrollTo(POINT{LONG(std::lround(at.x * rx)), LONG(std::lround(at.y * ry))});
    // Lowered again at once, so that a later pan in the partner can lead this view.
    if (partner) partner->m_following = false;
    return moved;
}

// Gives both images one common zoom, the largest at which each still fits, so their sizes can be
// compared by eye. The client area of this view's parent is the measure for both.
void MCImageView::FitBoth() {
    wxWindow* parent = GetWindow() ? GetWindow()->GetParent() : nullptr;
    if (!parent || !GetImage()) return;
    const wxSize client = parent->GetClientSize();
    double zoom = kMaxZoom;
    for (ImageView* view : {static_cast<ImageView*>(this), m_partner}) {
        if (!view || !view->GetImage()) continue;
        const double w = view->GetImage()->GetWidth(), h = view->GetImage()->GetHeight();
        // In a 300 x 220 area an image of 599 x 439 allows 300/600 = 0.5 and one of 299 x 219
        // allows 1.0, so both get 0.5. The added 1 also keeps an image of size zero from dividing
        // by zero.
        zoom = std::min({zoom, client.y / (h + 1), client.x / (w + 1)});
    }
    for (ImageView* view : {static_cast<ImageView*>(this), m_partner}) {
        if (!view || !view->GetImage()) continue;
        view->SetZoom(zoom);
        const POINT limit = view->GetScrollLimit();
        // Half of the scroll limit centres the image.
        view->ScrollTo(POINT{limit.x / 2, limit.y / 2});
    }
}

// ---- ReplaceFileDlg ----

ReplaceFileDlg::ReplaceFileDlg(wxWindow* parent, const DirEntryRefCountPtr& source, const std::wstring& targetFolder,
                               const std::wstring& suggested, int templateID, CDataManager* manager, COptions* options,
                               DirEntryRefCountPtr existing)
    : wxDialog(parent, wxID_ANY, L"Replace File", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_source(source), m_existing(std::move(existing)), m_suggested(suggested), m_templateID(templateID),
      m_manager(manager), m_options(options) {
    const std::wstring name = source.IsNull() ? std::wstring() : source->GetName();
    // Two paths that may differ: with folder "/pics", source "a.jpg" and suggestion "a_1.jpg", the
    // existing path is "/pics/a.jpg" and the target "/pics/a_1.jpg". The comparison and deletion
    // use the first, a rename changes the second.
    m_existingPath = targetFolder + L"/" + name;
    m_targetPath = targetFolder + L"/" + (suggested.empty() ? name : suggested);
    // The entry is needed for deleting the existing file; it is looked up when the caller passed
    // none.
    if (m_existing.IsNull() && manager) m_existing = manager->GetDirEntry(m_existingPath);
    if (m_templateID == 221) {
        // Owned by the dialog and deleted in its destructor. An image that cannot be opened is
        // kept all the same, and SetUpViews leaves it out of its view.
        m_targetImage = new Image(m_existingPath.c_str());
        m_sourceImage = new Image(source->GetPath().c_str());
        for (Image* image : {m_targetImage, m_sourceImage}) {
            if (!image->CanOpen()) continue;
            image->ReadAllPageInfo();
        }
    }
    // Comes last, because building the controls also compares the files and so needs the paths and
    // the images with their page info.
    OnInitDialog();
}

ReplaceFileDlg::~ReplaceFileDlg() {
    // Both decode threads stop before anything is deleted, since they work on the images and the
    // views point at each other. The views then go before the images they borrow.
    for (MCImageView* view : {m_targetView, m_sourceView})
        if (view) view->StopDecodeThread();
    delete m_targetView;
    delete m_sourceView;
    delete m_targetImage;
    delete m_sourceImage;
}

// Null when no control has the id or it is of another class, so callers test the result.
wxStaticText* ReplaceFileDlg::Label(int id) const { return dynamic_cast<wxStaticText*>(FindWindow(id)); }

// Creates the controls, fills them through CompareFiles, then binds the events and, for images,
// makes the views. Each part relies on the one before it.
void ReplaceFileDlg::OnInitDialog() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* verdict = new wxStaticText(this, kReplaceVerdict, L" ");
    top->Add(verdict, 0, wxEXPAND | wxALL, 8);
    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    const bool images = m_templateID == 221;
    // Builds one column, for the new or the existing file. Its controls are children of the static
    // box, yet FindWindow on the dialog still reaches them, as it searches descendants.
    const auto side = [&](bool source) {
        auto* column = new wxStaticBoxSizer(wxVERTICAL, this, source ? L"New file" : L"Existing file");
        wxWindow* box = column->GetStaticBox();
        std::wstring name, folder;
        source ? SplitSourcePath(name, folder) : SplitTargetPath(name, folder);
        column->Add(new wxStaticText(box, source ? kSourceName : kTargetName, name, wxDefaultPosition, wxSize(300, -1),
                                     wxST_ELLIPSIZE_MIDDLE), 0, wxEXPAND | wxALL, 2);
        column->Add(new wxStaticText(box, source ? kSourceFolder : kTargetFolder, folder, wxDefaultPosition,
                                     wxSize(300, -1), wxST_ELLIPSIZE_MIDDLE), 0, wxEXPAND | wxALL, 2);
        // The labels draw their own text and say no size of their own: one line of text high.
        const wxSize line(-1, GetCharHeight() + 6);
        column->Add(new CLabel(box, source ? kSourceSize : kTargetSize, L" ", wxDefaultPosition, line, textfmt::SS_LEFTNOWORDWRAP), 0, wxEXPAND | wxALL, 2);
        if (images) {
            column->Add(new CLabel(box, source ? kSourceDescription : kTargetDescription, L" ", wxDefaultPosition, line, textfmt::SS_LEFTNOWORDWRAP), 0,
                        wxEXPAND | wxALL, 2);
            // An empty host for now; its MCImageView is created further down, once the sizer has
            // laid the panel out.
            auto* panel = new wxPanel(box, source ? kSourceViewControl : kTargetViewControl, wxDefaultPosition,
                                      wxSize(300, 220));
            (source ? m_sourcePanel : m_targetPanel) = panel;
            column->Add(panel, 1, wxEXPAND | wxALL, 2);
        }
        sides->Add(column, 1, wxEXPAND | wxALL, 4);
    };
    // The existing file takes the first column and the new one the second.
    side(false);
    side(true);
    top->Add(sides, 1, wxEXPAND);

    if (images) {
        auto* zoom = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [id, label] : {std::pair{kReplaceZoomIn, L"+"}, {kReplaceZoomOut, L"\u2212"},
                                        {kReplaceReset, L"1:1"}, {kReplaceViewMenu, L"View"}})
            zoom->Add(new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxRIGHT, 4);
        top->Add(zoom, 0, wxLEFT | wxRIGHT, 8);
    }

    auto* names = new wxFlexGridSizer(3, 4, 4);
    names->AddGrowableCol(1);
    std::wstring sourceName, sourceFolder;
    SplitSourcePath(sourceName, sourceFolder);
    m_name = new wxTextCtrl(this, kReplaceNameEdit, sourceName);
    m_name->SetMaxLength(80);
    m_suggestedEdit = new wxTextCtrl(this, kReplaceSuggestedEdit, m_suggested, wxDefaultPosition, wxDefaultSize,
                                     wxTE_READONLY);
    m_suggestedEdit->SetMaxLength(80);
    names->Add(new wxStaticText(this, wxID_ANY, L"New name:"), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(m_name, 1, wxEXPAND);
    names->Add(new wxButton(this, kReplaceRename, L"Rename"));
    names->Add(new wxStaticText(this, wxID_ANY, L"Suggested:"), 0, wxALIGN_CENTER_VERTICAL);
    names->Add(m_suggestedEdit, 1, wxEXPAND);
    auto* keep = new wxButton(this, kReplaceKeepSuggested, L"Use suggested");
    keep->Disable();  // this dialog has nothing to do with it
    names->Add(keep);
    top->Add(names, 0, wxEXPAND | wxALL, 8);

    m_all = new wxCheckBox(this, kReplaceApplyToAll, L"Apply to all");
    top->Add(m_all, 0, wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : {std::pair{kReplaceReplace, L"Replace"}, {kReplaceSkip, L"Skip"},
                                    {kReplaceDeleteSource, L"Delete new"}, {kReplaceDeleteExisting, L"Delete existing"},
                                    {kReplaceCancel, L"Cancel"}})
        buttons->Add(new wxButton(this, id, label), 0, wxRIGHT, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    SetEscapeId(kReplaceCancel);
    // Asked once, while the dialog is built; the button keeps this state.
    FindWindow(kReplaceDeleteSource)->Enable(CanDeleteSource());
    // Needs the labels to exist and the sizer to be set, because it writes into the former and
    // refits the window by the latter.
    CompareFiles(true);

    // Command events rise from the child controls to the dialog, so one handler per event type
    // serves them all and Command tells them apart by id. The handlers don't call Skip, which
    // keeps wxDialog's own button handling from also closing the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { Command(event.GetId()); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { Command(event.GetId()); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { Command(event.GetId()); });
    // The close box gives the same answer as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(kReplaceCancel); });
    // Makes Enter press the button next to the focused field. Skip lets the text control do its
    // own focus handling as well.
    m_name->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        SetDefaultItem(FindWindow(kReplaceRename));
        event.Skip();
    });
    m_suggestedEdit->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        SetDefaultItem(FindWindow(kReplaceKeepSuggested));
        event.Skip();
    });

    if (images && m_targetPanel && m_sourcePanel) {
        // Created after SetSizerAndFit, so that SetUpViews reads panel sizes that are already laid
        // out.
        m_targetView = new MCImageView(m_targetPanel, m_options);
        m_sourceView = new MCImageView(m_sourcePanel, m_options);
        m_targetView->SetPartner(m_sourceView);
        m_sourceView->SetPartner(m_targetView);
        for (MCImageView* view : {m_targetView, m_sourceView}) {
            view->SetNotifyTarget(this);
        }
        Bind(EVT_IMAGEVIEW_DECODE_ENDED, [this](wxCommandEvent&) {
            for (wxWindow* panel : {m_targetPanel, m_sourcePanel}) panel->Refresh();
        });
        SetUpViews();
        // Decoding starts from a single tick 30 ms later, so the dialog is not held up by it. If a
        // menu choice or a reset has started it before, StartLoading ignores the tick.
        auto* timer = new wxTimer(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { StartLoading(); }, timer->GetId());
        timer->StartOnce(30);
    }
    FindWindow(kReplaceReplace)->SetFocus();
    CentreOnParent();
}

// Brings both views in line with the options: 0 hides the pictures, 1 fits them to their panels, 2
// leaves them unfitted. It ends with m_loaded false and no decoding, so StartLoading must follow
// for pictures to appear.
void ReplaceFileDlg::SetUpViews() {
    if (!m_targetView) return;
    const int show = m_options ? m_options->GetMoveCopyOptions().Lock()->m_showImages : 1;
    m_targetPanel->Show(show != 0);
    m_sourcePanel->Show(show != 0);
    for (int id : {kReplaceZoomIn, kReplaceZoomOut, kReplaceReset})
        if (wxWindow* button = FindWindow(id)) button->Enable(show != 0);
    // Hidden views are left as they are, and so is m_loaded; the next choice that shows pictures
    // sets them up afresh.
    if (show == 0) return;
    double gamma = 1.0;
    if (m_options) {
        auto display = m_options->GetDisplayOptions().Lock();
        if (display->m_useGamma) gamma = display->m_gammaVal;
    }
    for (auto [view, image, panel] : {std::tuple{m_targetView, m_targetImage, m_targetPanel},
                                      {m_sourceView, m_sourceImage, m_sourcePanel}}) {
        // The thread must stand still before gamma, size and image change under it.
        view->StopDecodeThread();
        view->SetGamma(gamma);
        const wxSize size = panel->GetClientSize();
        view->SetFitSize(show == 2 ? 0 : size.x, show == 2 ? 0 : size.y);
        // A null image stands for a file that cannot be opened; StartLoading then starts no thread
        // for that view.
        view->SetImage(image && image->CanOpen() ? image : nullptr, ImageView::kNoRepaint);
        view->ScrollTo(POINT{0, 0});
    }
    m_loaded = false;
}

// Does nothing when loading has begun already or pictures are switched off, so it may be called
// more than once. Only SetUpViews clears the flag.
void ReplaceFileDlg::StartLoading() {
    if (m_loaded || !m_targetView) return;
    if (m_options && m_options->GetMoveCopyOptions().Lock()->m_showImages == 0) return;
    m_loaded = true;
    for (MCImageView* view : {m_targetView, m_sourceView})
        if (view->GetImage()) view->StartDecodeThread();
}

void ReplaceFileDlg::SplitSourcePath(std::wstring& name, std::wstring& folder) const {
    SplitPath(m_source.IsNull() ? std::wstring() : m_source->GetPath(), name, folder);
}

// Splits the existing path, not m_targetPath, since this side of the dialog shows the file that is
// already there.
void ReplaceFileDlg::SplitTargetPath(std::wstring& name, std::wstring& folder) const {
    SplitPath(m_existingPath, name, folder);
}

bool ReplaceFileDlg::CanDeleteSource() const { return !m_source.IsNull() && m_source->CanDelete(); }

// Refreshes m_comparison and, if show is set, the labels and the verdict. m_source must not be
// null here; ShowReplaceFileDlg turns such a call away beforehand.
void ReplaceFileDlg::CompareFiles(bool show) {
    const bool images = m_templateID == 221;
    const ComparedFile incoming = DescribeComparedFile(m_source->GetPath(), images ? m_sourceImage : nullptr);
    const ComparedFile existing = DescribeComparedFile(m_existingPath, images ? m_targetImage : nullptr);
    // The leading :: is needed, because the method of the same name hides the free function.
    m_comparison = ::CompareFiles(incoming, existing, images);
    if (!show) return;
    const auto fill = [this](int id, const std::wstring& text, COLORREF colour) {
        auto* label = dynamic_cast<CLabel*>(FindWindow(id));
        // Template 220 has no description labels, so their two calls end here.
        if (!label) return;
        label->SetText(text.empty() ? L" " : text);
        // The marking colours are light: black text reads on them in a dark theme too.
        if (colour != kCompareNoColour) label->SetBkColor(colour).SetTextColor(RGB(0, 0, 0));

    };
    fill(kSourceSize, m_comparison.newSizeText, m_comparison.sizeLabels);
    fill(kTargetSize, m_comparison.existingSizeText, m_comparison.sizeLabels);
    fill(kSourceDescription, m_comparison.newDescription, m_comparison.descriptionLabels);
    fill(kTargetDescription, m_comparison.existingDescription, m_comparison.descriptionLabels);
    if (wxStaticText* verdict = Label(kReplaceVerdict)) {
        verdict->SetLabel(m_comparison.verdict);
        // Wrap breaks the text that is set at that moment, so it has to follow SetLabel.
        verdict->Wrap(560);
    }
    // A wrapped verdict may take more lines than the blank it replaces, so the window's minimum
    // size is worked out anew.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
}

void ReplaceFileDlg::End(int code) {
    m_endCode = code;
    // EndModal is allowed only while ShowModal is running; a dialog shown modeless is hidden
    // instead, with the answer kept in m_endCode.
    if (IsModal()) EndModal(code);
    else Hide();
}

// Settles the new path in m_targetPath and returns true, or explains the problem and returns
// false, whereupon Command leaves the dialog open.
bool ReplaceFileDlg::OnRename() {
    std::wstring name, folder;
    SplitPath(m_targetPath, name, folder);
    const wchar_t separator = m_options ? m_options->GetFileOperationOptions().Lock()->m_renameSeparator : L'_';
    // One typed name cannot serve many files, so with "Apply to all" a unique name is made from
    // the existing path and the text field is ignored.
    if (m_applyToAll) {
        m_targetPath = MakeUniqueFileName(m_existingPath, separator, false);
        return true;
    }
    const std::wstring typed = m_name->GetValue().ToStdWstring().substr(0, 260);
    UINT problem = 0, icon = MB_ICONWARNING;
    // The order matters. An empty name would make Exists test the folder itself and report a name
    // in use; a name with a slash would be looked up in another folder. Pressing Rename on the
    // prefilled name is refused too, as long as the existing file is there.
    if (typed.empty()) problem = kTextNoName;
    else if (typed.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) problem = kTextBadName, icon = MB_ICONERROR;
    else if (Exists(folder + L"/" + typed)) problem = kTextNameExists;
    if (problem) {
        const wchar_t* fallback = problem == kTextNoName     ? L"Please type a name."
                                  : problem == kTextBadName ? L"A file name cannot contain any of these characters: \\ / : * ? \" < > |"
                                                            : L"A file of this name exists already.";
        ShowMessageBox(this, Text(problem, fallback), Text(kTextRenameCaption, L"Rename"), MB_OK | icon);
        m_name->SetFocus();
        m_name->SelectAll();
        return false;
    }
    m_targetPath = folder + L"/" + typed;
    return true;
}

// Deletes one of the two files through the data manager. Decoding of that side stops first, so
// that the view is not reading a file that is being deleted.
void ReplaceFileDlg::OnDeleteFile(bool source, bool noConfirmation) {
    if (MCImageView* view = source ? m_sourceView : m_targetView) view->StopDecodeThread();
    DirEntryRefCountPtr item = source ? m_source : m_existing;
    if (item.IsNull() || !m_manager) return;
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.owner = this;
    std::wstring name, folder;
    SplitPath(item->GetPath(), name, folder);
    // For a deletion the request's target is the folder that holds the item.
    request.target = m_manager->GetDirEntry(folder);
    request.AddEntry(item);
    InitFileOperationCallbacks(request, this);
    if (m_options) {
        auto options = m_options->GetFileOperationOptions().Lock();
        if (!options->m_useRecycleBin) request.flags |= kFileOpPermanent;
        // Ctrl or the option switches off the question for files. The questions for folders and
        // read-only items also need their own options off: with Ctrl held and m_confirmReadOnly
        // set, a read-only file is still asked about.
        if (noConfirmation || !options->m_confirmDelete) {
            request.flags |= kFileOpNoConfirmFiles;
            if (!options->m_confirmDirectoryDelete) request.flags |= kFileOpNoConfirmFolders;
            if (!options->m_confirmReadOnly) request.flags |= kFileOpNoConfirmReadOnly;
        }
    } else if (noConfirmation) {
        request.flags |= kFileOpNoConfirmFiles;
    }
    int32_t result = 0;
    m_manager->DoFileOperation(&request, nullptr, &result);
    // The disk decides, not the result value: if the user declined or the deletion failed, the
    // file is still there and the dialog stays open. Deleting either side ends with the Skip code.
    if (!Exists(source ? m_source->GetPath() : m_existingPath)) End(kReplaceSkip);
}

// The caller owns the menu. It is built anew for each use, so the check marks match the options at
// that moment; without options they show fitted images and unison.
wxMenu* ReplaceFileDlg::BuildViewMenu() const {
    const int show = m_options ? m_options->GetMoveCopyOptions().Lock()->m_showImages : 1;
    const bool unison = m_options ? m_options->GetMoveCopyOptions().Lock()->m_scrollUnison != 0 : true;
    auto* menu = new wxMenu;
    menu->AppendCheckItem(kReplaceNoImages, Text(kTextNoImages, L"No images"))->Check(show == 0);
    menu->AppendCheckItem(kReplaceFitted, Text(kTextFitted, L"Fit images"))->Check(show == 1);
    menu->AppendCheckItem(kReplaceUnfitted, Text(kTextUnfitted, L"Images at full size"))->Check(show == 2);
    menu->AppendSeparator();
    wxMenuItem* item = menu->AppendCheckItem(kReplaceUnison, Text(kTextUnison, L"Scroll in unison"));
    item->Check(unison);
    item->Enable(show != 0);
    return menu;
}

void ReplaceFileDlg::UpdateZoomButtons() {
    if (!m_targetView) return;
    const double a = m_targetView->GetZoom(), b = m_sourceView->GetZoom();
    wxWindow* in = FindWindow(kReplaceZoomIn);
    wxWindow* out = FindWindow(kReplaceZoomOut);
    // Worked out before the buttons change, because a disabled button no longer serves as the
    // focus. If the focused button is about to be disabled, the dialog itself takes the focus.
    const bool moveFocus = (in->HasFocus() && !(a < kMaxZoom && b < kMaxZoom)) ||
                           (out->HasFocus() && !(a > kMinZoom && b > kMinZoom));
    // One view at its limit is enough to disable the button for both.
    in->Enable(a < kMaxZoom && b < kMaxZoom);
    out->Enable(a > kMinZoom && b > kMinZoom);
    if (moveFocus) SetFocus();
}

// The single place where buttons, the checkbox and the view menu are acted on. The ids of the
// closing buttons double as the dialog's return codes.
void ReplaceFileDlg::Command(int id) {
    switch (id) {
    case kReplaceCancel:
    case kReplaceReplace:
    case kReplaceSkip: End(id); return;
    case kReplaceApplyToAll:
        m_applyToAll = m_all->GetValue() ? 1 : 0;
        // The field is of no use while names are generated, see OnRename.
        m_name->Enable(!m_applyToAll);
        return;
    case kReplaceRename:
        if (OnRename()) End(kReplaceRename);
        return;
    case kReplaceDeleteSource:
    case kReplaceDeleteExisting:
        // Ctrl held at this moment skips the confirmation.
        OnDeleteFile(id == kReplaceDeleteSource, wxGetKeyState(WXK_CONTROL));
        return;
    case kReplaceZoomIn:
    case kReplaceZoomOut:
        if (!m_targetView) return;
        for (MCImageView* view : {m_targetView, m_sourceView}) {
            const double zoom = id == kReplaceZoomIn ? view->GetZoom() * kZoomStep : view->GetZoom() / kZoomStep;
            // Each view steps from its own zoom and is clamped on its own: 80 times 1.41 would be
            // 113 and becomes 100.
            view->SetZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
        }
        UpdateZoomButtons();
        return;
    case kReplaceReset:
        // SetUpViews clears m_loaded; without that StartLoading would return at once and the views
        // would stay undecoded.
        SetUpViews();
        StartLoading();
        UpdateZoomButtons();
        return;
    case kReplaceViewMenu: {
        // PopupMenu does not take ownership and returns once the menu is closed. The chosen item
        // comes back to this method through wxEVT_MENU.
        std::unique_ptr<wxMenu> menu(BuildViewMenu());
        PopupMenu(menu.get());
        return;
    }
    case kReplaceNoImages:
    case kReplaceFitted:
    case kReplaceUnfitted:
        if (m_options) {
            auto options = m_options->GetMoveCopyOptions().Lock();
            // The three ids must be consecutive in the order none, fitted, unfitted, as their
            // distance from the first is the stored value 0, 1 or 2.
            options->m_showImages = id - kReplaceNoImages;
            options->Save();
        }
        // Stands outside the block above, since SetUpViews locks the same options again.
        SetUpViews();
        if (id != kReplaceNoImages) StartLoading();
        Layout();
        return;
    case kReplaceUnison:
        if (m_options) {
            auto options = m_options->GetMoveCopyOptions().Lock();
            options->m_scrollUnison = !options->m_scrollUnison;
            options->Save();
        }
        return;
    default: return;
    }
}

// target goes in as the destination folder and comes out as a full path, but only when the answer
// is Rename; other answers leave it alone. applyToAll may be null.
int ShowReplaceFileDlg(wxWindow* parent, const DirEntryRefCountPtr& source, std::wstring& target,
                       const std::wstring& suggested, int* applyToAll, CDataManager* manager, COptions* options) {
    if (source.IsNull()) return kReplaceCancel;
    if (parent) parent->Show();
    Image incoming(source->GetPath().c_str());
    Image existing((target + L"/" + source->GetName()).c_str());
    // One readable image is enough for the picture template. These two objects serve only this
    // test; the dialog opens its own.
    const int templateID = incoming.CanOpen() || existing.CanOpen() ? 221 : 220;
    ReplaceFileDlg dialog(parent, source, target, suggested, templateID, manager, options);
    const int code = dialog.ShowModal();
    if (applyToAll) *applyToAll = dialog.GetApplyToAll() ? 1 : 0;
    if (code == kReplaceRename) target = dialog.GetTargetPath();
    return code;
}
