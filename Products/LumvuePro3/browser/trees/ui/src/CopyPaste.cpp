#include "BrowserTreesUI/CopyPaste.h"

#include <cstring>
#include <filesystem>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/window.h>

#include "Browser/DropData.h"
#include "Browser/DropFormats.h"
#include "Browser/DropRules.h"
#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderDropRules.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/ImageCache.h"
#include "DataUI/FileOperationDialogs.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/WidePath.h"

wxDEFINE_EVENT(EVT_CUT_PASTED, wxCommandEvent);

namespace fs = std::filesystem;

namespace {

constexpr UINT kTextPasteIntoItself = 625;
constexpr UINT kTextCaption = 100;
// What a paste target sets on the source to say what it did.
constexpr const char* kPerformedDropEffect = "Logical Performed DropEffect";

CCutPasteDataSource* g_current = nullptr;

// The clipboard's text form: the paths, one a line.
std::string TextOf(const DirEntriesData& content) {
    std::string text;
    const auto paths = content.PathsFor(dropformat::kFilesToCategory);
    if (!paths) return text;
    for (const std::wstring& path : *paths) {
        if (!text.empty()) text += '\n';
        text += win::PathOfWide(path).string();
    }
    return text;
}

void EmptyOwnClipboard() {
    wxClipboardLocker locker;
    if (!!locker) wxTheClipboard->Clear();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CCutPasteDataSource

CCutPasteDataSource::CCutPasteDataSource(wxWindow* window, bool cut)
    : DirEntriesDataObject(true, cut), m_window(window), m_cut(cut) {}

CCutPasteDataSource::~CCutPasteDataSource() {
    if (g_current == this) g_current = nullptr;
}

namespace {
constexpr const char* kPlainTextFormat = "text/plain;charset=utf-8";
constexpr const char* kHtmlFormat = "text/html";
std::string UnicodeTextName() { return wxDataFormat(wxDF_UNICODETEXT).GetId().utf8_string(); }
}  // namespace

void CCutPasteDataSource::SetExport(ClipboardPayload payload) {
    payload.cut = m_cut;
    m_export = std::move(payload);
}

std::vector<std::string> CCutPasteDataSource::ExportFormats() const {
    std::vector<std::string> formats = {dropformat::kUriList, dropformat::kGnomeCopiedFiles, kPlainTextFormat,
                                        UnicodeTextName(), kHtmlFormat};
    for (const std::string& name : GetContent().Formats(true))
        if (name != dropformat::kUriList && name != dropformat::kGnomeCopiedFiles) formats.push_back(name);
    if (m_cut) formats.push_back(kPerformedDropEffect);
    return formats;
}

std::optional<std::vector<uint8_t>> CCutPasteDataSource::ExportBytes(const std::string& format) const {
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    const ClipboardPayload& p = *m_export;
    if (format == dropformat::kUriList) return bytes(p.UriList());
    if (format == dropformat::kGnomeCopiedFiles) return bytes(WriteGnomeCopiedFiles(p.cut, p.localPaths));
    if (format == kPlainTextFormat || format == UnicodeTextName()) return bytes(p.Text());
    if (format == kHtmlFormat) return bytes(p.Html());
    if (format == dropformat::kFilesToCategory) return p.CategoryBlock();
    if (format == dropformat::kPreferredDropEffect) return WriteDropValue32(p.Effect());
    if (format == kPerformedDropEffect) return WriteDropValue32(m_performed);
    return GetContent().DataFor(format, m_cut);
}

size_t CCutPasteDataSource::GetFormatCount(Direction dir) const {
    if (m_export && dir == Get) return ExportFormats().size();
    return DirEntriesDataObject::GetFormatCount(dir) + (dir == Get ? 1 : 0);
}

void CCutPasteDataSource::GetAllFormats(wxDataFormat* formats, Direction dir) const {
    if (m_export && dir == Get) {
        for (const std::string& name : ExportFormats()) *formats++ = wxDataFormat(wxString::FromUTF8(name));
        return;
    }
    DirEntriesDataObject::GetAllFormats(formats, dir);
    if (dir == Get) formats[DirEntriesDataObject::GetFormatCount(dir)] = wxDataFormat(wxDF_UNICODETEXT);
}

size_t CCutPasteDataSource::GetDataSize(const wxDataFormat& format) const {
    if (m_export) {
        const auto data = ExportBytes(format.GetId().utf8_string());
        return data ? data->size() : 0;
    }
    if (format == wxDataFormat(wxDF_UNICODETEXT)) return TextOf(GetContent()).size();
    return DirEntriesDataObject::GetDataSize(format);
}

bool CCutPasteDataSource::GetDataHere(const wxDataFormat& format, void* buffer) const {
    if (m_export) {
        const auto data = ExportBytes(format.GetId().utf8_string());
        if (!data || data->empty()) return false;
        std::memcpy(buffer, data->data(), data->size());
        return true;
    }
    if (format == wxDataFormat(wxDF_UNICODETEXT)) {
        const std::string text = TextOf(GetContent());
        if (text.empty()) return false;
        std::memcpy(buffer, text.data(), text.size());
        return true;
    }
    return DirEntriesDataObject::GetDataHere(format, buffer);
}

std::wstring CCutPasteDataSource::GetText() const {
    if (m_export) return wxString::FromUTF8(m_export->Text()).ToStdWstring();
    return wxString::FromUTF8(TextOf(GetContent())).ToStdWstring();
}

bool CCutPasteDataSource::OnSetData(const std::string& format, const void* data, size_t size) {
    if (format != kPerformedDropEffect) return true;
    const auto effect = ReadDropValue32(std::span(static_cast<const uint8_t*>(data), size));
    m_performed = effect.value_or(0);
    int wParam = 0, lParam = 0;
    if (effect == kDropEffectCopy) wParam = lParam = 1;
    else if (effect == kDropEffectMove) wParam = 1;
    if (m_window) {
        auto* event = new wxCommandEvent(EVT_CUT_PASTED);
        event->SetInt(wParam);
        event->SetExtraLong(lParam);
        m_window->GetEventHandler()->QueueEvent(event);
    }
    // Once the items moved or copied the cut is done with; after a failure it stays, so the marks
    // and the clipboard still show what a new paste would take. Emptying the clipboard lets go of
    // this object: nothing of it is used after.
    if (wParam && g_current == this) EmptyOwnClipboard();
    return true;
}

bool CCutPasteDataSource::SetClipboard(CCutPasteDataSource* source) {
    if (!source) return false;
    wxClipboardLocker locker;
    if (!locker) {
        delete source;
        return false;
    }
    if (!wxTheClipboard->SetData(source)) return false;  // the clipboard deleted it
    g_current = source;
    return true;
}

CCutPasteDataSource* CCutPasteDataSource::Current() { return g_current; }

bool ExportItemsToClipboard(const CDirRefTable& items, bool cut, wxWindow* window, std::wstring* text) {
    std::vector<ClipboardItemFacts> facts;
    facts.reserve(size_t(items.GetCount()));
    std::vector<int> roots;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        facts.push_back(ClipboardFactsOf(*item.GetPointer()));
        if (facts.back().root) roots.push_back(i);
    }
    std::optional<ClipboardPayload> payload = BuildClipboardPayload(std::move(facts), cut);
    if (!payload) return false;
    auto* source = new CCutPasteDataSource(window, cut);
    // The roots are left out of the drag formats too.
    CDirRefTable handed;
    for (int i = 0, next = 0; !roots.empty() && i < items.GetCount(); ++i) {
        if (next < int(roots.size()) && roots[size_t(next)] == i) ++next;
        else handed.Add(items.GetAt(i));
    }
    source->SetEntries(roots.empty() ? items : handed, payload->allowedEffects);
    if (text) *text = wxString::FromUTF8(payload->Text()).ToStdWstring();
    source->SetExport(std::move(*payload));
    return CCutPasteDataSource::SetClipboard(source);
}

bool CopyItemsForPaste(const CDirRefTable& items, bool cut, IBrowser* frame) {
    auto* source = new CCutPasteDataSource(frame ? frame->GetFrameWnd() : nullptr, cut);
    if (!source->SetEntries(items) || !source->GetContent().PathsFor(dropformat::kUriList)) {
        delete source;
        return false;
    }
    const std::wstring text = source->GetText();
    if (!CCutPasteDataSource::SetClipboard(source)) return false;
    // The frame watches that the clipboard keeps the cut; the marks go when another program
    // takes the clipboard.
    if (frame) {
        if (cut)
            frame->StartTimer(text);
        else
            frame->StopTimer(1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// CCopyPaste

PasteItems CollectPasteItems(CDataManager& dataManager, const std::vector<std::wstring>& paths,
                             const std::wstring& target) {
    PasteItems out;
    const FolderAncestry ancestry(target);
    for (const std::wstring& path : paths) {
        DirEntryRefCountPtr item = dataManager.GetDirEntry(path);
        if (item.IsNull()) continue;
        if (ancestry.IsAtOrAbove(path)) {
            out.intoItself = true;
            return out;
        }
        if ((out.content & (kPastedFile | kPastedFolder)) != (kPastedFile | kPastedFolder))
            out.content |= item->IsFolder(true, true) ? kPastedFolder : kPastedFile;
        out.items.Add(item);
    }
    return out;
}

bool CCopyPaste::Paste(CDataManager* dataManager, IBrowser* frame, wxWindow* owner, const DirEntryRefCountPtr& target,
                       int* content, bool refresh) {
    if (content) *content = 0;
    if (!dataManager || target.IsNull()) return false;
    // Our own copy or cut is read where it lives, without a round trip through the X server.
    CCutPasteDataSource* own = CCutPasteDataSource::Current();
    auto clipboard = own ? DataObjectDropSource(*own) : ClipboardDropSource();
    CDropData reader;
    reader.Read(*clipboard);
    if (!reader.ExtractFileList(true, false) || reader.GetFileList().empty()) return false;
    uint32_t effect = kDropEffectCopy;
    reader.GetPreferredDropEffect(effect);
    const bool move = effect == kDropEffectMove;

    PasteItems pasted = CollectPasteItems(*dataManager, reader.GetFileList(), target->GetPath());
    if (pasted.intoItself) {
        if (owner) MessageBoxID(nullptr, owner, kTextPasteIntoItself, LoadResourceString(nullptr, kTextCaption).c_str(),
                                MB_OK | MB_ICONWARNING);
        return false;
    }
    if (pasted.items.GetCount() == 0) return false;
    // A volume's root is never moved; a copy takes it as a folder.
    if (move)
        for (int i = 0; i < pasted.items.GetCount(); ++i)
            if (IsVolumeRootPath(pasted.items.GetAt(i)->GetPath())) return false;

    CFileOperationRequest request;
    request.owner = owner;
    request.operation = move ? kFileOpMove : kFileOpCopy;
    request.target = target;
    request.SetItems(pasted.items);
    // Files written out from virtual contents are temporary: the operation may take them whole.
    if (reader.GetFlags() & kDropTemporaryFiles) request.flags |= kFileOpFolderIncluded;
    if (!move && frame && frame->GetOptions()) {
        if (auto options = frame->GetOptions()->GetFileOperationOptions(); !!options)
            if (options.Lock()->m_copyPreserveDBInfo == 0) request.flags |= kFileOpNoCatalogCopy;
    }
    InitFileOperationCallbacks(request, owner);
    if (content) *content = pasted.content;

    if (frame) frame->StopFolderWatchers();
    int32_t result = 0;
    const bool done = dataManager->DoFileOperation(&request, nullptr, &result);
    if (frame) frame->StartFolderWatchers();

    // The source of a cut of ours learns what the paste did; another program's source sees its
    // files gone.
    if (move) {
        if (CCutPasteDataSource* source = CCutPasteDataSource::Current()) {
            const uint32_t performed = done ? kDropEffectMove : kDropEffectNone;
            source->OnSetData(kPerformedDropEffect, &performed, sizeof performed);
        } else if (done) {
            EmptyOwnClipboard();
        }
    }

    // Whatever the operation changed is told, also after a partial failure.
    CDirRefTable created, gone, replaced;
    request.GetResultItems(false, &created, &gone, &replaced);
    ILumvueApp* app = GetLumvueApp();
    if (created.GetCount() > 0 && app) app->NotifyDirEntriesAdded(target, created, true);
    if (gone.GetCount() > 0 && app) app->RemoveDirEntriesFromFrames(gone);
    if (replaced.GetCount() > 0) {
        if (CImageCache* cache = frame ? frame->GetImageCache() : nullptr)
            for (int i = 0; i < replaced.GetCount(); ++i) cache->Remove(replaced.GetAt(i));
        if (app) app->PostDirEntriesToFrames(replaced);
    }
    if (refresh && frame && (created.GetCount() > 0 || replaced.GetCount() > 0 || gone.GetCount() > 0)) {
        if (CViewFilter* filter = frame->GetViewFilter()) {
            CDirRefTable shown;
            filter->GetFolders(shown, false);
            for (int i = 0; i < shown.GetCount(); ++i)
                if (!shown.GetAt(i).IsNull() && shown.GetAt(i)->IsSameItem(*target.GetPointer())) {
                    frame->RefreshFileList();
                    break;
                }
        }
    }
    return done;
}
