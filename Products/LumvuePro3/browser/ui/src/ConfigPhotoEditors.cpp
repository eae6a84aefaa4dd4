/*
 * Lets the user add, edit, remove and choose the default among external photo editors, and pick
 * their programs from disk. The list dialog works on a copy of the caller's list: each change goes
 * to the copy, the rows are then redrawn from it, and only OK writes it back and saves it. A
 * second dialog edits a single entry and leaves it untouched unless confirmed. Both the file
 * chooser and the entry editor are called through replaceable function objects, and test events
 * report what the controls show.
 */
#include "BrowserUI/ConfigPhotoEditors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/ResourceImages.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/DialogFont.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/SystemUI.h"
#include "Win/WidePath.h"

namespace {

constexpr int kNameEdit = 3805, kPathEdit = 3866, kLargeIcon = 3864, kBrowse = 3865;
constexpr UINT kBrowseIcon = 340, kCheckOnBitmap = 516, kCheckOffBitmap = 517;
constexpr UINT kChooseTitle = 1098, kChooseFilter = 1099, kNameColumn = 1263, kAlreadyListed = 1264,
               kSeveralColumn = 1374;

std::wstring Text(UINT id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// Always returns an object, even when no icon could be extracted; FillRow therefore tests the icon
// itself as well as the pointer.
std::shared_ptr<PhotoEditorIcon> LoadSmallIcon(const std::wstring& path) {
    auto icon = std::make_shared<PhotoEditorIcon>();
    icon->small = ExtractFileIcon(path.c_str(), 0, false);
    return icon;
}

// A file the user may run: regular, with an execute bit this process can use.
gboolean IsExecutableFile(const GtkFileFilterInfo* info, gpointer) {
    struct stat status {};
    // The name can be null, so it is tested first. stat follows links, so a link to a program
    // passes, while folders, which usually carry execute bits too, are turned away by the regular
    // file test.
    return info->filename && ::stat(info->filename, &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(info->filename, X_OK) == 0;
}

// The framework's open dialog: the program must exist; the first filter keeps the files with an
// execute bit (what "*.EXE" means on Windows), the second is the filter string's own pattern.
std::wstring ChooseProgramFile(wxWindow* parent, const std::wstring& start) {
    std::error_code error;
    const std::filesystem::path from = win::PathOfWide(start);
    // Opens in the folder of the current program if that still exists, otherwise in /usr/bin. The
    // error_code form keeps an unreadable path from throwing.
    const std::wstring folder = !start.empty() && std::filesystem::exists(from, error)
                                    ? win::WideOfPath(from.parent_path())
                                    : std::wstring(L"/usr/bin");
    wxFileDialog chooser(parent, Text(kChooseTitle, L"Choose the Photo Editor"), folder,
                         start.empty() ? wxString() : wxString(win::WideOfPath(from.filename())),
                         Text(kChooseFilter, L"Executable files|*|Programs (*.EXE)|*.EXE"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // The filter string's first filter ("*") stands for the files that can run: it becomes a
    // filter on their execute bits, under its own name.
    GtkFileChooser* widget = GTK_FILE_CHOOSER(chooser.GetHandle());
    // The returned list belongs to the caller and is freed below, but the filters in it belong to
    // the chooser.
    if (GSList* filters = widget ? gtk_file_chooser_list_filters(widget) : nullptr) {
        GtkFileFilter* executables = gtk_file_filter_new();
        gtk_file_filter_set_name(executables, gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)));
        gtk_file_filter_add_custom(executables, GTK_FILE_FILTER_FILENAME, IsExecutableFile, nullptr, nullptr);
        for (GSList* f = filters; f; f = f->next) {
            // Removing a filter drops the chooser's reference, which may be the last one. The
            // extra reference keeps it alive until it has been added back, and is released in the
            // second loop.
            g_object_ref(f->data);
            gtk_file_chooser_remove_filter(widget, GTK_FILE_FILTER(f->data));
        }
        // GTK shows filters in the order they are added, so all are taken out and the new one goes
        // in first. The loop after it puts back the others and leaves out the one replaced.
        gtk_file_chooser_add_filter(widget, executables);
        for (GSList* f = filters; f; f = f->next) {
            if (f != filters) gtk_file_chooser_add_filter(widget, GTK_FILE_FILTER(f->data));
            g_object_unref(f->data);
        }
        g_slist_free(filters);
        gtk_file_chooser_set_filter(widget, executables);
    }
    // An empty string stands for a cancelled choice, and callers test for exactly that.
    if (chooser.ShowModal() != wxID_OK) return {};
    return chooser.GetPath().ToStdWstring();
}

// A local static is built on first use, so the chooser can be set at any time, even during the
// start-up of other statics.
PhotoEditorProgramChooser& ProgramChooser() {
    static PhotoEditorProgramChooser chooser;
    return chooser;
}

}  // namespace

void UsePhotoEditorIcons() { SetPhotoEditorIconLoader(LoadSmallIcon); }

// Setting an empty function brings back the ordinary file dialog, as the entry dialog tests the
// chooser before calling it.
void SetPhotoEditorProgramChooser(PhotoEditorProgramChooser chooser) { ProgramChooser() = std::move(chooser); }

// m_original refers to the caller's list, which must outlive the dialog; m_edited is a copy, so
// Cancel needs no undoing. The controls are made before Fill and UpdateButtons run, because these
// look the buttons up by id and use the list.
CConfigPhotoEditors::CConfigPhotoEditors(wxWindow* parent, PhotoEditorList& list)
    : wxDialog(parent, wxID_ANY, L"Photo Editors", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      editEntry([this](PhotoEditor& editor) { return EditPhotoEditorEntry(this, editor); }),
      m_original(list),
      m_edited(list),
      m_images(16, 16, true, 4) {
    UsePhotoEditorIcons();
    m_list = new wxListCtrl(this, kList, wxDefaultPosition, FromDIP(wxSize(420, 200)), wxLC_REPORT | wxLC_SINGLE_SEL);
    // Column 0 half the list's width, column 1 the whole of it, as the template has them.
    const int width = m_list->GetClientSize().x;
    m_list->AppendColumn(Text(kNameColumn, L"Photo Editor"), wxLIST_FORMAT_LEFT, width / 2);
    m_list->AppendColumn(Text(kSeveralColumn, L"Opens Several Files"), wxLIST_FORMAT_LEFT, width);
    for (UINT id : {kCheckOffBitmap, kCheckOnBitmap}) {
        const wxBitmap bitmap = LoadResourceBitmap(nullptr, id);
        m_images.Add(bitmap.IsOk() ? bitmap : wxBitmap(16, 16, 32));
    }
    // SetImageList does not hand over ownership: the images stay a member of the dialog, and Fill
    // can change them in place.
    m_list->SetImageList(&m_images, wxIMAGE_LIST_SMALL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (const auto& [id, text] : {std::pair{kAdd, L"&Add..."}, std::pair{kEdit, L"&Edit..."},
                                   std::pair{kRemove, L"&Remove"}, std::pair{kSetDefault, L"Set as &Default"}})
        buttons->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_list, 1, wxEXPAND | wxRIGHT, 8);
    row->Add(buttons, 0);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, wxID_HELP), 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(CreateButtonSizer(wxOK | wxCANCEL), 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND | wxALL, 8);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Fill();
    Select(0);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddEntry(); }, kAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditEntry(); }, kEdit);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { EditEntry(); }, kList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveEntry(); }, kRemove);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             if (!m_edited.EntryAt(FocusedRow())) return;
             m_edited.SetDefaultIndex(FocusedRow());
             Fill();
             TellRows("photo editors changed");
         },
         kSetDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    // The buttons follow every change of the chosen row.
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { e.Skip(), UpdateButtons(); }, kList);
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { e.Skip(), UpdateButtons(); }, kList);
    UpdateButtons();
    // The rows window of the toolkit's list takes the clicks.
    for (wxWindow* child : m_list->GetChildren())
        if (wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow")
            child->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
                // A click that toggled a check is not passed on, so it does not also change the
                // selected row.
                if (!ClickAt(e.GetPosition())) e.Skip();
            });
    Bind(wxEVT_BUTTON, &CConfigPhotoEditors::OnOK, this, wxID_OK);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        TellRows("photo editors dialog shown");
    });
    CentreOnParent();
}

// Rebuilds every row from m_edited, which is simpler than patching rows after an add or a removal
// and also renews the bold row.
void CConfigPhotoEditors::Fill() {
    // Read before the rows are deleted, since the selection goes with them.
    const int focused = FocusedRow();
    m_list->Freeze();
    m_list->DeleteAllItems();
    // FillRow appends an icon per row, so without this the image list would grow on each refill.
    // The two check pictures must go back first, because rows refer to them as 0 for off and 1 for
    // on.
    m_images.RemoveAll();
    for (UINT id : {kCheckOffBitmap, kCheckOnBitmap}) {
        const wxBitmap bitmap = LoadResourceBitmap(nullptr, id);
        // A blank picture takes the place of a missing one, so that the numbers of those after it
        // do not shift.
        m_images.Add(bitmap.IsOk() ? bitmap : wxBitmap(16, 16, 32));
    }
    for (int i = 0; i < m_edited.GetCount(); ++i) {
        m_list->InsertItem(i, L"");
        FillRow(i);
    }
    m_list->Thaw();
    // When the last of five rows is removed, the old row 4 becomes min(4, 3), which is 3. An
    // emptied list gives -1, which Select ignores.
    if (focused >= 0) Select(std::min(focused, m_list->GetItemCount() - 1));
    if (FindWindow(kSetDefault)) UpdateButtons();
}

void CConfigPhotoEditors::FillRow(int row) {
    const PhotoEditor* editor = m_edited.EntryAt(row);
    if (!editor) return;
    int image = -1;
    // Icons follow the two check pictures, so the first one added is number 2. An editor without
    // an icon keeps -1 and takes no number: with three editors, the second lacking one, the images
    // are 2, -1 and 3.
    if (editor->icon && editor->icon->small.IsOk()) image = m_images.Add(editor->icon->small);
    m_list->SetItem(row, 0, editor->name, image);
    m_list->SetItemColumnImage(row, 1, editor->multipleSupport ? 1 : 0);
    // The default editor's row is drawn bold, as its menu item is.
    wxFont font = m_list->GetFont();
    if (row == m_edited.DefaultIndex()) font.SetWeight(wxFONTWEIGHT_BOLD);
    m_list->SetItemFont(row, font);
}

// Asks the control rather than the edited list, so test events report what is really drawn.
bool CConfigPhotoEditors::IsRowBold(int row) const {
    return row >= 0 && row < m_list->GetItemCount() && m_list->GetItemFont(row).GetWeight() >= wxFONTWEIGHT_BOLD;
}

int CConfigPhotoEditors::CheckImageOf(int row) const {
    wxListItem item;
    item.SetId(row);
    item.SetColumn(1);
    item.SetMask(wxLIST_MASK_IMAGE);
    return m_list->GetItem(item) ? item.GetImage() : -1;
}

// Returns true only if the click fell on a check picture and switched it. The caller lets all
// other clicks through to the list's own handling.
bool CConfigPhotoEditors::ClickAt(const wxPoint& at) {
    int flags = 0;
    const long row = m_list->HitTest(at, flags);
    if (row < 0 || !m_edited.EntryAt(int(row))) return false;
    const int left = m_list->GetColumnWidth(0);
    // Column widths count from the left of the whole content, so the horizontal scroll is added to
    // the click. With column 0 at 210 pixels and the list scrolled by 50, a click at 170 becomes
    // 220, which is 10 pixels into column 1.
    const int x = m_list->CalcUnscrolledPosition(at).x;
    if (x < left || x >= left + FromDIP(kCheckWidth)) return false;
    m_edited.SetMultipleSupport(int(row), !m_edited.EntryAt(int(row))->multipleSupport);
    // Only this one picture changes, so the rows need no refill and the selection stays.
    m_list->SetItemColumnImage(row, 1, m_edited.EntryAt(int(row))->multipleSupport ? 1 : 0);
    TellRows("photo editors changed");
    return true;
}

void CConfigPhotoEditors::UpdateButtons() {
    // Set as Default needs a chosen row; Edit and Remove also one the user added.
    const PhotoEditor* chosen = m_edited.EntryAt(FocusedRow());
    FindWindow(kEdit)->Enable(chosen && !chosen->detected);
    FindWindow(kRemove)->Enable(chosen && !chosen->detected);
    FindWindow(kSetDefault)->Enable(chosen != nullptr);
}

// Goes by the selected state, not the focus, and gives -1 if no row is chosen or the list is not
// made yet. Callers pass that -1 to m_edited and treat the missing entry as nothing chosen.
int CConfigPhotoEditors::FocusedRow() const {
    return m_list ? int(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

void CConfigPhotoEditors::Select(int row) {
    if (row < 0 || row >= m_list->GetItemCount()) return;
    m_list->SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
}

void CConfigPhotoEditors::AddEntry() {
    PhotoEditor editor;
    if (!editEntry(editor)) return;
    // A refused entry is dropped with a warning and the list stays as it was; the user has to
    // start again.
    if (!m_edited.Add(editor)) {
        wxMessageBox(Text(kAlreadyListed, L"This program is in the list already."), GetTitle(), wxOK | wxICON_WARNING,
                     this);
        return;
    }
    Fill();
    // Fill brings back the earlier selection, so the new entry, the last row, is chosen
    // afterwards.
    Select(m_edited.GetCount() - 1);
    TellRows("photo editors changed");
}

void CConfigPhotoEditors::EditEntry() {
    const int row = FocusedRow();
    const PhotoEditor* entry = m_edited.EntryAt(row);
    // Tested here although the button is disabled for detected editors, because a double click on
    // a row arrives without passing the button.
    if (!entry || entry->detected) return;
    // A copy is edited, so neither a cancelled dialog nor a refused replacement can leave the
    // entry half changed.
    PhotoEditor editor = *entry;
    if (!editEntry(editor)) return;
    if (!m_edited.Replace(row, editor)) {
        wxMessageBox(Text(kAlreadyListed, L"This program is in the list already."), GetTitle(), wxOK | wxICON_WARNING,
                     this);
        return;
    }
    Fill();
    Select(row);
    TellRows("photo editors changed");
}

void CConfigPhotoEditors::RemoveEntry() {
    if (!m_edited.Remove(FocusedRow())) return;
    Fill();
    if (m_edited.GetCount() == 0) {
        // With no rows left, the columns fall back to fixed widths, scaled for the display.
        m_list->SetColumnWidth(0, FromDIP(130));
        m_list->SetColumnWidth(1, FromDIP(200));
    }
    TellRows("photo editors changed");
}

// The caller's list changes only here. Skipping the event lets the dialog's standard OK handling
// run next and close it.
void CConfigPhotoEditors::OnOK(wxCommandEvent& event) {
    m_original = m_edited;
    m_original.Save();
    event.Skip();
}

void CConfigPhotoEditors::TellRows(const char* event) const {
    // Leaves early so that normal runs do not pay for gathering the rows.
    if (!test_events::Enabled()) return;
    test_events::List rows;
    for (int i = 0; i < m_edited.GetCount(); ++i) {
        const PhotoEditor* editor = m_edited.EntryAt(i);
        rows.Next()
            .Add("name", wxString(editor->name).utf8_string())
            .Add("bold", IsRowBold(i))
            .Add("multiple", CheckImageOf(i) == 1)
            .Add("detected", editor->detected);
    }
    test_events::Event(event)
        .Add("rows", rows)
        .Add("edit", FindWindow(kEdit)->IsEnabled())
        .Add("remove", FindWindow(kRemove)->IsEnabled())
        .Add("setDefault", FindWindow(kSetDefault)->IsEnabled());
}

// Returns true only after OK, and writes to the entry only then; each other way out leaves it as
// it was passed in.
bool EditPhotoEditorEntry(wxWindow* parent, PhotoEditor& editor) {
    wxDialog dialog(parent, wxID_ANY, L"Photo Editor");
    auto* name = new wxTextCtrl(&dialog, kNameEdit, editor.name, wxDefaultPosition, dialog.FromDIP(wxSize(320, -1)));
    name->SetMaxLength(PhotoEditor::kMaxText);
    // Read-only, so the path can change only through the chooser, which also renews the icon and
    // the name.
    auto* path = new wxTextCtrl(&dialog, kPathEdit, editor.path, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    auto* icon = new wxStaticBitmap(&dialog, kLargeIcon, wxBitmap(32, 32, 32));
    auto* browse = new wxButton(&dialog, kBrowse, L"&Browse...");
    wxIcon browseIcon;
    browseIcon.CopyFromBitmap(LoadAlphaIconBitmap(nullptr, kBrowseIcon, 16, 16));
    SetButtonIcon(browse, browseIcon);
    auto showIcon = [&](const std::wstring& program) {
        const wxIcon large = ExtractFileIcon(program.c_str(), 0, true);
        // A program without an icon leaves the previous picture in place.
        if (large.IsOk()) icon->SetIcon(large);
    };
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, L"&Name:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(name, 1, wxEXPAND);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, L"Program:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(path, 1, wxEXPAND | wxRIGHT, 4);
    pathRow->Add(browse, 0);
    grid->Add(pathRow, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(icon, 0, wxALIGN_TOP | wxRIGHT, 12);
    top->Add(grid, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(sizer);
    showIcon(editor.path);
    // False: the user cancelled the file chooser.
    auto runBrowse = [&] {
        const std::wstring start = path->GetValue().ToStdWstring();
        const PhotoEditorProgramChooser& chooser = ProgramChooser();
        // For a new entry the chooser runs before this dialog is shown, and a hidden window is no
        // use as an owner, so the parent takes its place.
        wxWindow* owner = dialog.IsShown() ? static_cast<wxWindow*>(&dialog) : parent;
        const std::wstring chosen = chooser ? chooser(owner, start) : ChooseProgramFile(owner, start);
        if (chosen.empty()) return false;
        path->SetValue(chosen);
        showIcon(chosen);
        // A newly chosen program always replaces the name, even one typed by hand, and the whole
        // text is selected so that typing overwrites it.
        name->SetValue(EditorProgramTitle(chosen));
        name->SetFocus();
        name->SelectAll();
        return true;
    };
    browse->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { runBrowse(); });
    // OK needs a name and a program that exists, whose path the stored list reads back whole.
    auto updateOK = [&] {
        std::error_code ignored;
        const std::wstring program = path->GetValue().ToStdWstring();
        // A name of blanks alone trims to nothing and keeps OK disabled. With the error_code form,
        // a path that cannot be examined counts as not a file instead of throwing.
        if (wxWindow* ok = dialog.FindWindow(wxID_OK))
            ok->Enable(!name->GetValue().Trim().empty() && program.size() <= PhotoEditor::kMaxText &&
                       std::filesystem::is_regular_file(win::PathOfWide(program), ignored));
    };
    name->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) { e.Skip(), updateOK(); });
    path->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) { e.Skip(), updateOK(); });
    // Called once by hand, since the texts given to the controls when they were created were set
    // before these handlers were bound.
    updateOK();
    dialog.Bind(wxEVT_INIT_DIALOG, [&](wxInitDialogEvent& e) {
        e.Skip();
        test_events::Event("photo editor entry shown")
            .Add("name", name->GetValue().utf8_string())
            .Add("path", path->GetValue().utf8_string());
    });
    dialog.CentreOnParent();
    // A new entry starts with its program: without one there is nothing to edit.
    if (editor.path.empty() && !runBrowse()) return false;
    if (DialogBoxFixedFont(&dialog, L"MS Shell Dlg", 8) != wxID_OK) return false;
    // Blanks are cut from both ends before the length limit applies, so they do not use up any of
    // it.
    editor.name = name->GetValue().Trim().Trim(false).ToStdWstring().substr(0, PhotoEditor::kMaxText);
    editor.SetPath(path->GetValue().ToStdWstring());
    return true;
}
