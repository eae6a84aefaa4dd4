/*
 * Writes the rows of a file list as a text file in the user's temporary folder and opens it with
 * the shell. Generate does this in one call on the calling thread: it measures the columns, builds
 * the whole text in memory, saves it and then opens it. The progress window's messages are pumped
 * between steps, which is how a cancel gets in. Until the text is complete nothing is written to
 * disk, so a cancelled run leaves no file behind.
 */
#include "BrowserUI/GenerateFileList.h"

#include <cerrno>
#include <system_error>

#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "Browser/FolderContentsListing.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/ProgressWindow.h"
#include "Shell/ShellVerb.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

std::wstring Text(UINT id) { return LoadResourceString(nullptr, id); }

// The rows of a file list controller: its groups in order, an item's identity its unique id.
class ControllerRows final : public IListingSource {
public:
    // Keeps only a reference, so the controller must outlive the adapter; in Generate both last
    // for the whole call.
    explicit ControllerRows(CFileListControllerBase& list) : list_(list) {}
    int GroupCount() override { return list_.GetGroupCount(); }
    int GroupItemCount(int group) override { return list_.GetGroupItemCount(group); }
    ListedItem Item(int group, int index) override {
        const DirEntryRefCountPtr item = list_.GetGroupItem(group, index);
        // A position without an entry gives a default item rather than a null access.
        if (!item) return {};
        return {item->GetUniqueID(), item->IsFolder(), item->GetFileSize()};
    }
    std::wstring CellText(int group, int index, int column) override {
        std::wstring text;
        // Column 0 is the name, which the controller supplies through a call of its own; the other
        // columns share one.
        if (column == 0) list_.AppendGroupItemName(group, index, text);
        else list_.GetGroupColumnText(group, index, column, text);
        return text;
    }

private:
    CFileListControllerBase& list_;
};

}  // namespace

CGenerateFileList::CGenerateFileList(CFileListControllerBase& rows, IBrowser* browser, wxWindow* owner, bool listMode)
    : folder(win::UserTempFolder()), rows_(rows), browser_(browser), owner_(owner), listMode_(listMode),
      progress_(std::make_unique<ProgressWindow>(nullptr, owner, 500, 0, 1, 0, 0)) {
    // Generate opens the file and shows errors through these two members, so either can be
    // replaced before the call. The defaults capture this, so the object must stay at its address
    // while they are in use.
    open = [this](const std::wstring& path, const std::wstring& workingFolder) {
        return shell::RunShellVerb(owner_, path, workingFolder, L"open");
    };
    showError = [this](const std::wstring& text) {
        wxMessageBox(text, Text(kListingErrorCaption), wxOK | wxICON_ERROR, owner_);
    };
}

// Defined here, where ProgressWindow is a complete type, as std::unique_ptr needs that to delete
// it.
CGenerateFileList::~CGenerateFileList() = default;

bool CGenerateFileList::Generate() {
    wxBusyCursor busy;
    ProgressWindow& progress = *progress_;
    progress.SetTitleID(kListingProgressTitle);
    progress.SetTextID(kListingMeasuringText);
    // The window shows itself once the listing has taken half a second.
    progress.ShowCancelButton(1);
    // Reports progress and lets the window handle its messages. False means cancelled, and the
    // table's methods hand that back as their own result.
    const auto step = [&progress](int done, int total) {
        progress.SetProgress(done, total);
        return progress.PumpMessages() != 0;
    };

    ControllerRows source(rows_);
    // A negative column count is raised to 0 first, since the conversion to size_t would turn it
    // into a huge size.
    std::vector<std::wstring> titles(size_t(std::max(0, rows_.GetColumnCount())));
    for (size_t c = 0; c < titles.size(); ++c) rows_.GetColumnTitle(int(c), titles[c]);
    FolderContentsTable table(source, std::move(titles));
    if (!table.MeasureColumns(step)) {
        progress.Hide();
        test_events::Event("file list cancelled");
        return false;
    }

    progress.SetTextID(kListingWritingText);
    // The values are matched to the fields by position. The empty fourth one is the folder
    // caption, filled in just below; without list mode, and with no browser or view filter, it
    // stays empty.
    ListingTexts texts{Text(kListingTitleText), Text(kListingAtText), Text(kListingOnText), {},
                       wxDateTime::Now().FormatTime().ToStdWstring(), wxDateTime::Now().FormatDate().ToStdWstring(),
                       Text(kListingFilesText), Text(kListingFoldersText), Text(kListingBytesText)};
    if (listMode_) texts.folder = Text(kListingBasketText);
    else if (CViewFilter* filter = browser_ ? browser_->GetViewFilter() : nullptr) filter->GetFolderCaption(texts.folder);
    // All parts go into the same string, so the order of the calls is the order in the file.
    std::wstring text;
    table.WriteHeader(texts, text);
    table.WriteSummary(texts, text);
    table.WriteColumnTitles(text);
    table.WriteSeparator(text);
    if (!table.WriteRows(text, step)) {
        progress.Hide();
        test_events::Event("file list cancelled");
        return false;
    }
    progress.Hide();

    // Our own temporary folder, never a shared one: no other user can put a link under the
    // predictable name (the file is replaced whole, by rename).
    std::error_code error;
    const std::optional<std::filesystem::path> path = SaveListing(folder, text, error);
    if (!path) {
        showError(win::Utf8ToWide(error.message()));
        test_events::Event("file list not written").Add("reason", error.message());
        return false;
    }
    const std::wstring wide = win::WideOfPath(*path);
    // errno is cleared first so that an older error is not taken for the reason why the opening
    // failed. If the call fails and leaves it at 0, EIO stands in, and the message still has a
    // text.
    errno = 0;
    const int opened = open(wide, win::WideOfPath(folder));
    if (opened != shell::kShellVerbDone) {
        const int reason = errno ? errno : EIO;
        // The file stays on disk when it cannot be opened, and the message gives its path, so the
        // user can still find it.
        showError(wide + L"\n\n" + win::Utf8ToWide(std::system_category().message(reason)));
        test_events::Event("file list not opened").Add("path", win::WideToUtf8(wide));
        return false;
    }
    test_events::Event("file list written")
        .Add("path", win::WideToUtf8(wide))
        .Add("files", table.FileCount())
        .Add("folders", table.FolderCount());
    return true;
}
