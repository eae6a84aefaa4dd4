/*
 * Runs a wizard that turns or flips a batch of pictures: a choice page, a progress page and a
 * finish page, all working on one CBatchRotate that RunBatchRotate keeps on its stack. The choice
 * page either takes one operation for the whole batch or steps through the pictures, staying on
 * the same wizard page while its index moves. Choices go into the shared object's
 * CurrentOperation, AllPages and Files, which must be filled before the wizard moves on, since the
 * progress page then has that object turn the items one by one. Settings are loaded before the
 * pages are built and saved after the wizard has finished.
 */
#include "BatchClassicUI/RotateWizard.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

#include "BatchClassic/BatchRotate.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/OutputOptionsDialog.h"
#include "BatchClassicUI/PicturePreview.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "Data/DirEntry.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/DrawDIB.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kRotateHelpContext = 5500;
constexpr uint32_t kOptionsHelpContext = 5550;
constexpr uint32_t kTextFile = 4184;
constexpr uint32_t kTextPosition = 4194;
constexpr uint32_t kTextChooseOperation = 4197;
constexpr uint32_t kTextNextFile = 4092;
constexpr uint32_t kTextPreviousFile = 4093;
constexpr uint32_t kTextStart = 4200;

// The eight buttons in the order a click reads them, with their operations.
struct OperationButton {
    int id;
    int32_t operation;
    const wchar_t* text;
};
// Entry n here belongs to m_buttons[n] on the page, because the page creates its toggles by
// walking this table. kNoChange has no entry: it is the state in which no button is checked.
constexpr OperationButton kButtons[] = {
    {4494, CBatchRotate::kRotateRight, L"\u21bb 90\u00b0 clockwise"},
    {4492, CBatchRotate::kRotate180, L"180\u00b0"},
    {4493, CBatchRotate::kRotateLeft, L"\u21ba 90\u00b0 anticlockwise"},
    {4495, CBatchRotate::kExifUpright, L"Upright by EXIF"},
    {4486, CBatchRotate::kFlipHorizontal, L"Flip horizontally"},
    {4489, CBatchRotate::kFlipVertical, L"Flip vertically"},
    {4487, CBatchRotate::kTranspose, L"90\u00b0 and flip"},
    {4488, CBatchRotate::kTransverse, L"\u221290\u00b0 and flip"},
};

// The preview's id.
constexpr int kPreviewId = 4327;

// Shows the options modally. The boxes carry pointers to the fields of the caller's rotate object,
// so that object has to outlive the dialog; ShowModal blocks until it closes, which ensures this.
void ShowRotateOptions(wxWindow* parent, CBatchRotate& rotate) {
    BatchOutputOptions options;
    options.caption = L"Rotate Options";
    options.name = "BatchRotateOptionsDialog";
    options.events = "rotate";
    options.helpContext = kOptionsHelpContext;
    TakeOutputSettings(options, rotate);
    options.boxes = {{4506, L"&Force a lossless turn of JPEG files", &rotate.Force},
                     {4499, L"Keep the &last-modified dates", &rotate.SaveLastModified},
                     {4509, L"Start with the &previous operation", &rotate.UsePreviousOperation},
                     {4694, L"Carry the &catalog information over", &rotate.SaveDBInfo},
                     {4693, L"Keep the &metadata", &rotate.SaveMetadata},
                     {4504, L"Close the wizard &when done", &rotate.AutoClose},
                     {4500, L"&Remember these settings", &rotate.RememberSettings}};
    CBatchOutputOptionsDialog dialog(parent, rotate, std::move(options));
    dialog.ShowModal();
}

// The choice page. While Stepping() is true, Next and Back change m_index and reload the controls
// instead of changing the wizard page; the page is left forwards only from the last file, or at
// once when one operation serves all.
class CBatchRotateDialog : public wxWizardPageSimple {
public:
    enum : int { kApplyToAll = 4501, kAllPages = 4502, kOptions = 4325, kNoPreview = 4564, kFileName = 4302,
                 kPosition = 4319 };
    CBatchRotateDialog(CPropertySheetWithHelp* sheet, CBatchRotate& rotate)
        : wxWizardPageSimple(sheet), m_sheet(sheet), m_rotate(rotate) {
        SetName("BatchRotateDialog");
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(new wxStaticText(this, wxID_ANY, L"Choose how to turn the pictures:"), 0, wxBOTTOM, FromDIP(8));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* grid = new wxGridSizer(2, FromDIP(4), FromDIP(4));
        // Each handler captures the id by value, as the loop variable refers to a table entry and
        // only the id is needed later. Appending in table order is what keeps m_buttons and
        // kButtons parallel.
        for (const OperationButton& button : kButtons) {
            auto* toggle = new wxToggleButton(this, button.id, button.text);
            toggle->Bind(wxEVT_TOGGLEBUTTON, [this, id = button.id](wxCommandEvent&) { Pick(id); });
            grid->Add(toggle, 0, wxEXPAND);
            m_buttons.push_back(toggle);
        }
        row->Add(grid, 0, wxRIGHT, FromDIP(12));
        auto* previewColumn = new wxBoxSizer(wxVERTICAL);
        // Set before the preview is made and before LoadFile, which both size pictures by it.
        m_side = FromDIP(160);
        m_preview = new CBatchPicturePreview(this, kPreviewId, wxSize(m_side, m_side), "RotatePreview");
        m_noPreview = new wxStaticText(this, kNoPreview, L"No preview");
        previewColumn->Add(m_preview, 0, wxALIGN_CENTER_HORIZONTAL);
        previewColumn->Add(m_noPreview, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, FromDIP(4));
        row->Add(previewColumn, 1, wxEXPAND);
        body->Add(row, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        m_fileName = new wxStaticText(this, kFileName, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxST_ELLIPSIZE_MIDDLE);
        m_position = new wxStaticText(this, kPosition, wxEmptyString);
        body->Add(m_fileName, 0, wxEXPAND | wxBOTTOM, FromDIP(2));
        body->Add(m_position, 0, wxBOTTOM, FromDIP(8));
        m_applyToAll = new wxCheckBox(this, kApplyToAll, L"&Apply to all the selected files");
        m_allPages = new wxCheckBox(this, kAllPages, L"Turn all the &pages");
        body->Add(m_applyToAll, 0, wxBOTTOM, FromDIP(4));
        body->Add(m_allPages, 0, wxBOTTOM, FromDIP(4));
        body->AddStretchSpacer();
        body->Add(new wxButton(this, kOptions, L"&Options\u2026"), 0, wxALIGN_RIGHT | wxTOP, FromDIP(8));
        SetSizer(body);

        m_applyToAll->SetValue(m_rotate.ApplyToAll != 0);
        // One item has nothing to apply to all.
        if (m_rotate.GetItemCount() <= 1) m_applyToAll->Disable();
        // Comes after all the controls exist, since it writes to the buttons, the preview, both
        // labels and the all-pages box.
        LoadFile();

        // Switching this changes what Stepping() answers, so the wizard buttons are relabelled at
        // once. With three files, on the first one, checking it turns "Next File" into "Start" and
        // hides the back button.
        m_applyToAll->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_rotate.ApplyToAll = m_applyToAll->GetValue() ? 1 : 0;
            LabelButtons();
        });
        m_allPages->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_rotate.AllPages = m_allPages->GetValue() ? 1 : 0; });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowRotateOptions(this, m_rotate); }, kOptions);
        // The labels are set again here because wxWizard adjusts its own Back and Next buttons
        // when it shows a page.
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() != this) return;
            LabelButtons();
            test_events::Event("rotate wizard shown")
                .Add("files", m_rotate.GetItemCount())
                .Add("operation", m_rotate.CurrentOperation)
                .Add("preview", m_preview->GetPictureSize().x > 0);
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            // Only a forward move away from this page goes through Next; everything else is passed
            // on unchanged.
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            Next(event);
        });
        // Back stays on this page: it steps to the previous file, before the sheet sees it.
        if (wxWindow* back = m_sheet->GetBackButton())
            back->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
                if (m_sheet->GetCurrentPage() != this) return event.Skip();
                Back();
            });
        // Backspace works like the back button, except while a text field has the focus, where it
        // must still delete a character.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() != WXK_BACK || dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()))
                return event.Skip();
            Back();
        });
    }

private:
    // Worked out afresh on each call, so a change of the apply-to-all box takes effect
    // immediately. A single item never steps.
    bool Stepping() const { return !m_rotate.ApplyToAll && m_rotate.GetItemCount() > 1; }
    // With three files, index 2 is the last: 2 + 1 >= 3. An empty batch also counts as being at
    // the last, so Next can't move the index past the end.
    bool AtLast() const { return m_index + 1 >= m_rotate.GetItemCount(); }

    // The clicked button alone stays checked; clicking the checked one leaves none (no change).
    void Pick(int id) {
        for (wxToggleButton* button : m_buttons)
            if (button->GetId() != id) button->SetValue(false);
        // The toggle has already changed its state when the event arrives, so reading the buttons
        // gives the new choice. It must precede ShowPreview, which uses CurrentOperation.
        ReadOperation();
        ShowPreview();
        test_events::Event("rotate operation").Add("operation", m_rotate.CurrentOperation).Add("file", m_index);
    }
    void ReadOperation() {
        // Set first, so that it remains when no button is checked.
        m_rotate.CurrentOperation = CBatchRotate::kNoChange;
        for (size_t at = 0; at < m_buttons.size(); ++at)
            if (m_buttons[at]->GetValue()) {
                m_rotate.CurrentOperation = kButtons[at].operation;
                break;
            }
    }
    void ShowPreview() {
        // Starts from m_original rather than from the picture on show, so choices replace each
        // other: clockwise followed by 180° previews a half turn, not three quarters. A null
        // original gives a null picture and brings up the "No preview" text.
        const CDIBPtr shown = m_original.IsNull() ? CDIBPtr()
                                                  : CBatchRotate::PreviewOf(m_original, m_rotate.CurrentOperation,
                                                                            m_orientation, m_exifRotate);
        m_preview->SetPicture(shown);
        m_noPreview->Show(shown.IsNull());
        // Showing or hiding the text changes the space the column needs.
        Layout();
    }
    // The shown file's picture at the preview's size, its stored choice on the buttons.
    void LoadFile() {
        wxBusyCursor wait;
        const bool known = m_index >= 0 && size_t(m_index) < m_rotate.Files.size();
        // A stored choice is used only when files are handled singly and this index has an entry;
        // otherwise the current operation carries over. If Files[1] holds kRotate180, stepping to
        // index 1 checks the 180° button, whatever was chosen for file 0.
        const CBatchRotate::RotateFile choice =
            m_rotate.ApplyToAll || !known ? CBatchRotate::RotateFile{m_rotate.CurrentOperation, m_rotate.AllPages}
                                          : m_rotate.Files[size_t(m_index)];
        m_rotate.CurrentOperation = choice.operation;
        m_rotate.AllPages = choice.allPages;
        // SetValue sends no toggle event, so Pick isn't called while the buttons are being filled.
        for (size_t at = 0; at < m_buttons.size(); ++at) m_buttons[at]->SetValue(kButtons[at].operation == choice.operation);
        m_allPages->SetValue(choice.allPages != 0);
        // Cleared before loading, so a file that can't be read shows no preview instead of the
        // previous file's picture.
        m_original = CDIBPtr();
        m_orientation = 0;
        m_exifRotate = CBatchOperation::GetExifRotateSetting() != 0;
        const DirEntryRefCountPtr item = m_rotate.GetItem(m_index);
        const std::wstring path = item.IsNull() ? std::wstring() : item->GetPath();
        m_image = path.empty() ? nullptr : std::make_unique<Image>(path.c_str());
        bool multiPage = false;
        // The tests run left to right: no path means no image, and the page count and orientation
        // are read only after ReadAllPageInfo has returned 0.
        if (m_image && m_image->GetFormatID() != 0 && m_image->ReadAllPageInfo() == 0) {
            multiPage = m_image->GetPageCount() > 1;
            m_orientation = CBatchRotate::OrientationOf(*m_image);
            ImageLoadOptions options;
            // Slightly smaller than the preview square: at 100% scaling 160 - 4 = 156 pixels each
            // way.
            options.width = options.height = m_side - FromDIP(4);
            options.bitsPerPixel = 24;
            if (m_image->Decode(options)) m_original = m_image->GetPageDIB();
        }
        // Also disabled when the image couldn't be read, as multiPage is then still false. The box
        // keeps its check mark either way.
        m_allPages->Enable(multiPage);
        ShowPreview();
        const wxString name = item.IsNull() ? wxString() : wxString(fs_name(path));
        m_fileName->SetLabel(BatchText(kTextFile, L"File:") + L" " + name);
        // The index counts from 0 and the label from 1, so index 0 of 3 reads "1/3".
        m_position->SetLabel(BatchText(kTextPosition, L"Picture") +
                             wxString::Format(L" %d/%d", m_index + 1, m_rotate.GetItemCount()));
        LabelButtons();
        test_events::Event("rotate file")
            .Add("index", m_index)
            .Add("operation", m_rotate.CurrentOperation)
            .Add("preview", m_preview->GetPictureSize().x > 0);
    }
    // Returns what follows the last slash, or the whole path when there is none: "/a/b.jpg" gives
    // "b.jpg".
    static std::wstring fs_name(const std::wstring& path) {
        const size_t slash = path.find_last_of(L'/');
        return slash == std::wstring::npos ? path : path.substr(slash + 1);
    }
    // Has to run after each change of m_index or ApplyToAll, as the labels depend on both. With
    // three files handled singly, indexes 0 and 1 show "Next File" and index 2 shows "Start".
    void LabelButtons() {
        auto* back = dynamic_cast<wxButton*>(m_sheet->GetBackButton());
        auto* next = dynamic_cast<wxButton*>(m_sheet->GetNextButton());
        if (!back || !next) return;
        back->SetLabel(BatchText(kTextPreviousFile, L"< &Previous File"));
        back->Show(Stepping());
        back->Enable(Stepping() && m_index > 0);
        next->SetLabel(!Stepping() || AtLast() ? BatchText(kTextStart, L"&Start") : BatchText(kTextNextFile, L"&Next File >"));
        // The new texts differ in width and the back button may have come or gone.
        next->GetParent()->Layout();
    }
    // Must be called before m_index moves, or the choice would land in the neighbouring file's
    // entry. An index without an entry in Files is skipped.
    void StoreChoice() {
        m_rotate.ApplyToAll = m_applyToAll->GetValue() ? 1 : 0;
        if (m_index >= 0 && size_t(m_index) < m_rotate.Files.size())
            m_rotate.Files[size_t(m_index)] = {m_rotate.CurrentOperation, m_rotate.AllPages};
    }
    // Handles a forward move in three ways: veto and load the next file, veto and ask for a
    // choice, or let the wizard go on to the progress page.
    void Next(wxWizardEvent& event) {
        StoreChoice();
        if (Stepping() && !AtLast()) {
            // The veto keeps the wizard on this page while only the file changes.
            event.Veto();
            ++m_index;
            LoadFile();
            return;
        }
        // When files are handled singly, one with an operation is enough to start; the others may
        // stay at kNoChange. When one choice serves all, or Files is empty, CurrentOperation
        // decides.
        const bool any = m_rotate.ApplyToAll || m_rotate.Files.empty()
                             ? m_rotate.CurrentOperation != CBatchRotate::kNoChange
                             : std::any_of(m_rotate.Files.begin(), m_rotate.Files.end(), [](const auto& file) {
                                   return file.operation != CBatchRotate::kNoChange;
                               });
        if (!any) {
            ShowMessageBox(this, BatchText(kTextChooseOperation, L"Please choose a rotation or a flip."),
                           BatchText(kTextRotateCaption, L"Rotate"), MB_OK | MB_ICONWARNING);
            test_events::Event("rotate refused");
            return event.Veto();
        }
        // One operation for all is also every file's.
        if (m_rotate.ApplyToAll)
            for (auto& file : m_rotate.Files) file = {m_rotate.CurrentOperation, m_rotate.AllPages};
        test_events::Event("rotate start")
            .Add("operation", m_rotate.CurrentOperation)
            .Add("applyToAll", m_rotate.ApplyToAll);
        event.Skip();
    }
    void Back() {
        // Stored even if there is no earlier file to go to, so the choice on show isn't lost.
        StoreChoice();
        if (!Stepping() || m_index == 0) return;
        --m_index;
        LoadFile();
    }

    CPropertySheetWithHelp* m_sheet;
    // Shared with the other two pages and owned by RunBatchRotate.
    CBatchRotate& m_rotate;
    // Owned by the page as their parent window; this list only keeps them in table order.
    std::vector<wxToggleButton*> m_buttons;
    CBatchPicturePreview* m_preview = nullptr;
    wxStaticText* m_noPreview = nullptr;
    wxStaticText* m_fileName = nullptr;
    wxStaticText* m_position = nullptr;
    wxCheckBox* m_applyToAll = nullptr;
    wxCheckBox* m_allPages = nullptr;
    // Side of the square preview in pixels; the constructor replaces the default with the value
    // scaled for the display.
    int m_side = 160;
    // Position of the file on show, counted from 0; it stays at 0 unless files are handled singly.
    int m_index = 0;
    std::unique_ptr<Image> m_image;
    // The decoded picture before any operation; null when there is nothing to preview.
    CDIBPtr m_original;
    int32_t m_orientation = 0;
    bool m_exifRotate = false;
};

// Does the work of the batch: the base class supplies the page and its progress, and this class
// turns a single item.
class CBatchRotateProgressDialog : public CBatchProgressPage {
public:
    CBatchRotateProgressDialog(CPropertySheetWithHelp* sheet, CBatchRotate& rotate)
        : CBatchProgressPage(sheet, rotate, rotate.AutoClose), m_rotate(rotate) {
        SetName("BatchRotateProgressDialog");
    }

protected:
    // The result of RotateItem is only reported in the test event; a false return changes nothing
    // else here.
    void ProcessItem(int index) override {
        const BatchPageProgress progress = ItemProgress();
        const bool rotated = m_rotate.RotateItem(index, progress, this);
        test_events::Event("rotate item")
            .Add("index", index)
            .Add("rotated", rotated)
            .Add("operation", m_rotate.OperationOf(index));
    }

private:
    CBatchRotate& m_rotate;
};

class CRotateFinishDialog : public CBatchFinishPage {
public:
    CRotateFinishDialog(CPropertySheetWithHelp* sheet, CBatchRotate& rotate) : CBatchFinishPage(sheet, rotate) {
        SetName("RotateFinishDialog");
    }
};

}  // namespace

bool RunBatchRotate(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                    CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                    const std::wstring& defaultFolder) {
    // Declared before the sheet and so destroyed after it, which the pages need because they hold
    // references to it.
    CBatchRotate rotate(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    rotate.SetQuestions(&questions);
    // Must come before the pages are built: their constructors already read the item count,
    // ApplyToAll and AutoClose.
    rotate.LoadSettings(registryKey, defaultFolder, items);
    CPropertySheetWithHelp sheet(parent, BatchText(kTextRotateCaption, L"Rotate"), rotate.HelpFile, kRotateHelpContext,
                                 wxNullBitmap);
    sheet.SetName("RotateWizard");
    // The pages are child windows of the sheet, which deletes them, so there is no delete here.
    auto* page = new CBatchRotateDialog(&sheet, rotate);
    auto* progress = new CBatchRotateProgressDialog(&sheet, rotate);
    auto* finish = new CRotateFinishDialog(&sheet, rotate);
    // Sets the order choice, progress, finish, and the links back.
    page->Chain(progress).Chain(finish);
    sheet.GetPageAreaSizer()->Add(page);
    sheet.SetPageSize(sheet.FromDIP(wxSize(460, 380)));
    const bool finished = sheet.RunWizard(page);
    // A cancelled wizard saves nothing. The argument is false for a batch of one, where the
    // apply-to-all box was disabled.
    if (finished && rotate.RememberSettings) rotate.SaveSettings(rotate.GetItemCount() >= 2);
    test_events::Event("batch rotate")
        .Add("finished", finished)
        .Add("rotated", int(rotate.OutputPaths.size()))
        .Add("log", int(rotate.GetLog().size()));
    // True means that the wizard was completed, not that each picture was turned.
    return finished;
}
