#include "BatchClassic/BatchSetMetadata.h"

#include <sys/stat.h>

#include <climits>

#include "BatchClassic/MetadataWriteContext.h"
#include "Browser/IBrowser.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/RegistryKey.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr const wchar_t* kStoreKey = L"\\BatchSetMetadata";
constexpr const wchar_t* kVersion = L"1.0";

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool Stat(const std::wstring& path, struct stat& facts) { return ::stat(win::WideToUtf8(path).c_str(), &facts) == 0; }

bool IsReadOnly(const std::wstring& path) {
    struct stat facts {};
    return Stat(path, facts) && !(facts.st_mode & S_IWUSR);
}

// Path keys are exact: another name is the same file only when it is the same inode.
bool IsSameFile(const std::wstring& a, const std::wstring& b) {
    if (a == b) return true;
    struct stat fa {}, fb {};
    return Stat(a, fa) && Stat(b, fb) && fa.st_dev == fb.st_dev && fa.st_ino == fb.st_ino;
}

// A read-only file is writable while the guard lives, and read-only again after it whatever
// ended the file's writing: a failure, a cancel, or a lower library throwing.
class WritableWhileWritten {
public:
    explicit WritableWhileWritten(const std::wstring& path) : m_path(win::WideToUtf8(path)) {
        struct stat facts {};
        if (::stat(m_path.c_str(), &facts) != 0 || (facts.st_mode & S_IWUSR)) return;
        m_mode = facts.st_mode & 07777;
        m_cleared = ::chmod(m_path.c_str(), m_mode | S_IWUSR) == 0;
    }
    ~WritableWhileWritten() {
        // The write replaces the file: the new one gets the old mode back.
        if (m_cleared) ::chmod(m_path.c_str(), m_mode);
    }
    WritableWhileWritten(const WritableWhileWritten&) = delete;
    WritableWhileWritten& operator=(const WritableWhileWritten&) = delete;

private:
    std::string m_path;
    mode_t m_mode = 0;
    bool m_cleared = false;
};

// Replaces the "%s" and "%d" marks of a resource text in order.
std::wstring FormatMarks(std::wstring text, const std::vector<std::wstring>& values) {
    size_t at = 0;
    for (const std::wstring& value : values) {
        at = text.find(L'%', at);
        while (at != std::wstring::npos && (at + 1 >= text.size() || (text[at + 1] != L's' && text[at + 1] != L'd')))
            at = text.find(L'%', at + 1);
        if (at == std::wstring::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

}  // namespace

CBatchSetMetadata::CBatchSetMetadata(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                                     CDirRefTable* removedItems, int* categoriesCreated,
                                     const std::wstring& helpFileName, bool includeIptc)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName),
      CategoriesCreated(categoriesCreated),
      IncludeIptc(includeIptc) {}

CBatchSetMetadata::~CBatchSetMetadata() = default;

bool CBatchSetMetadata::Run(const std::wstring& registryKeyPath, const std::wstring&, CDirRefTable* items,
                            const Sheet& sheet) {
    SetItems(items);
    Initialize(registryKeyPath);
    const bool finished = sheet && sheet(*this);
    // SaveAsDefault is kept after every end; the values only after Finish with it set.
    if (finished)
        SaveState(Store.SaveAsDefault == 0, false);
    else
        SaveState(true, true);
    return finished;
}

void CBatchSetMetadata::Initialize(const std::wstring& registryKeyPath) {
    RegistryKeyPath = registryKeyPath;
    Store = BatchSetMetadataStore(registryKeyPath);
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, (registryKeyPath + kStoreKey).c_str());
    std::wstring version;
    if (key.QueryStringValue(L"Version", version) == ERROR_SUCCESS)
        StoredVersion = version;
    else
        key.SetString(L"Version", kVersion);
    BuildFieldItems();
    LoadLastUsed();
}

void CBatchSetMetadata::BuildFieldItems() {
    using namespace BatchSetMetadata;
    RegistryKey recent, stored;
    recent.Open(HKEY_CURRENT_USER, (RegistryKeyPath + kStoreKey + L"\\RecentlyUsed").c_str());
    stored.Open(HKEY_CURRENT_USER, (RegistryKeyPath + kStoreKey + L"\\StoredText").c_str());
    // Every date item takes the same "now".
    FILETIME utc{}, local{};
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    const uint64_t now = (uint64_t(local.dwHighDateTime) << 32) | local.dwLowDateTime;

    FieldItems.clear();
    const auto rows = FieldTable();
    const size_t count = IncludeIptc ? rows.size() : kFirstIptcRow;
    FieldItems.reserve(count);
    // Each row goes in front: the last row is first in every walk.
    for (size_t i = count; i-- > 0;) {
        std::unique_ptr<CItem> item = MakeFieldItem(rows[i], recent, stored, now, DataManager);
        if (auto* categories = dynamic_cast<CCategoryItem*>(item.get())) categories->SetCategoryTree(m_categoryTree);
        FieldItems.push_back(std::move(item));
    }
    std::vector<ISetMetadataValueItem*> valueItems;
    for (const auto& item : FieldItems) valueItems.push_back(item.get());
    Store.SetItems(std::move(valueItems));
}

// ---- the main page --------------------------------------------------------------------------

void CBatchSetMetadata::ExchangeItems(int tabID, BatchSetMetadata::IFieldExchange& exchange) {
    for (const auto& item : FieldItems) item->Exchange(tabID, exchange);
}

void CBatchSetMetadata::FillFieldList(IFieldList& list) {
    for (const auto& item : FieldItems) list.Append(item->GetDisplayName(), item.get());
    list.FitToEntries();
    list.Select(0);
}

void CBatchSetMetadata::SelectFieldByControl(IFieldList& list, int controlID) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (CItem* item = list.GetItem(i); item && item->OwnsControl(controlID)) {
            list.Select(i);
            return;
        }
}

CBatchSetMetadata::CItem* CBatchSetMetadata::FindItemByControl(int controlID) const {
    for (const auto& item : FieldItems)
        if (item->OwnsControl(controlID)) return item.get();
    return nullptr;
}

bool CBatchSetMetadata::ShowFieldMenu(int controlID, BatchSetMetadata::IMenuHost& host) {
    CItem* item = FindItemByControl(controlID);
    return item && item->ShowPopupMenu(host);
}

void CBatchSetMetadata::ResetAll() {
    for (const auto& item : FieldItems) item->Reset();
    Store.OnlyEmpty = 0;
    Store.AutoClose = 0;
    Store.SaveAsDefault = 0;
    Store.StartAtNumbers = 1;
}

OptionsPtr<CBrowserOptions> CBatchSetMetadata::BrowserOptions() const {
    COptions* options = Browser ? Browser->GetOptions() : nullptr;
    return options ? options->GetBrowserOptions() : OptionsPtr<CBrowserOptions>();
}

std::wstring CBatchSetMetadata::GetPreviewText(int row, int column, CItem* field) {
    const DirEntryRefCountPtr item = GetItem(row);
    if (item.IsNull()) return {};
    if (column == 0) return FileNameOf(item->GetName());
    if (!field || !CountersFit()) return {};
    const CNumberSequenceHandler sequence(int(Store.StartAtNumbers) + row);
    MetadataWriteContext context(item, int(Store.OnlyEmpty), BrowserOptions(), nullptr, nullptr);
    std::wstring text;
    field->FormatNewValue(text, context, sequence);
    return text;
}

bool CBatchSetMetadata::CountersFit() const {
    const int count = GetItemCount();
    return uint64_t(Store.StartAtNumbers) + uint64_t(count > 0 ? count - 1 : 0) <= uint64_t(INT_MAX);
}

// ---- the run ----------------------------------------------------------------------------------

int CBatchSetMetadata::Execute(void* parent, ProgressFunction progress, void* progressData) {
    const auto report = [&](const std::wstring& text, int step) {
        return !progress || progress(progressData, text, step);
    };
    // A counter past an int would wrap: refused before any file changes.
    if (!CountersFit()) return kRefused;
    for (int index = 0; index < GetItemCount(); ++index) {
        const DirEntryRefCountPtr item = GetItem(index);
        if (item.IsNull()) continue;
        if (IsReadOnly(item->GetPath())) {
            IBatchQuestions* questions = GetQuestions();
            if (!questions ||
                !questions->AskYesNo(BatchText(kTextSetMetadataAskReadOnly,
                                               L"Some of the files are read-only. Make them writable for the change "
                                               L"and read-only again afterwards?"),
                                     BatchText(kTextSetMetadataReadOnlyCaption, L"Read-only files"), parent))
                return kRefused;
            break;
        }
        if (!report(L"", 0)) return kCancelled;
    }

    const OptionsPtr<CBrowserOptions> options = BrowserOptions();
    bool anyFailed = false;
    const auto push = [&](std::wstring line) {
        if (line.size() > kLogLineLimit) line.resize(kLogLineLimit);
        Log.push_back(std::move(line));
    };
    for (int index = 0; index < GetItemCount(); ++index) {
        const DirEntryRefCountPtr item = GetItem(index);
        if (item.IsNull()) continue;
        const std::wstring path = item->GetPath();
        const std::wstring name = FileNameOf(path);
        std::wstring prefix = name + L" : ";
        if (!report(name, 0)) return kCancelled;
        bool failed = false;
        const auto fail = [&] {
            if (failed) return;
            prefix += BatchText(kTextSetMetadataFailed, L"Some of the values could not be written. ");
            push(prefix);
            failed = true;
        };
        {
            const WritableWhileWritten writable(path);
            std::vector<int32_t> changedFileFields;
            const CNumberSequenceHandler sequence(int(Store.StartAtNumbers) + index);
            for (const auto& field : FieldItems) {
                MetadataWriteContext context(item, int(Store.OnlyEmpty), options, &changedFileFields,
                                             CategoriesCreated);
                BatchSetMetadata::ApplyNotes notes;
                if (!field->Apply(context, sequence, notes)) {
                    fail();
                    if (!notes.invalidLine.empty()) push(prefix + notes.invalidLine);
                } else if (notes.truncated) {
                    push(FormatMarks(BatchText(kTextSetMetadataCut, L"%sThe value of %s was cut to %d characters."),
                                     {prefix, field->GetDisplayName(), std::to_wstring(field->GetMaxLength())}));
                    failed = true;
                }
            }
            if (!changedFileFields.empty()) {
                const std::shared_ptr<CAsset> asset = item->GetAsset();
                if (!asset || !asset->WriteMetadataToFile(changedFileFields)) fail();
            }
            if (ChangedItems) {
                const std::wstring itemPath = item->GetPath();
                if (IsSameFile(itemPath, path))
                    ChangedItems->Add(item);
                else if (DataManager)
                    ChangedItems->Add(DataManager->GetDirEntry(path));
            }
        }
        anyFailed |= failed;
        CatalogOutputFile(item, true, true);
        if (!report(L"", 1)) return kCancelled;
    }
    return anyFailed ? kDoneWithLog : kDone;
}
