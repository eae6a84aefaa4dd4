/*
 * Reads the catalog values of a set of items on a worker thread and posts one summary per kind of
 * value to a sink. SetRequest leaves the items in a single pending slot and wakes the worker,
 * which moves them out and runs Work on them. The lock guards the slot and the serials, while the
 * cancel and quit flags are polled without it so that long loops end early. Each result carries
 * its request's serial, which tells it apart from those of a newer request. Stop is final: the
 * quit flag stays set, and Start and SetRequest then refuse.
 */
#include "Properties/PropsDatabaseRequestManager.h"

#include <algorithm>
#include <vector>

#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TextHelpers.h"
#include "Properties/PropsRtf.h"
#include "PropsItemAccess.h"
#include "Win/CaseFold.h"
#include "Win/WinTime.h"

namespace {

constexpr int32_t kAuthorField = 17, kCatalogDateField = 18, kCaptionField = 19, kNotesField = 20,
                  kRatingField = 21, kKeywordsField = 22, kTagField = 24;
constexpr int32_t kModeLoaded = 3, kModeCatalog = 0, kModeCatalogOnce = 1;

// A failed read, a missing value and an empty one all give an empty string, so callers compare
// such items as equal.
std::wstring ReadText(const DirEntryRefCountPtr& item, int32_t field, int32_t mode) {
    MetadataValue value;
    std::wstring text;
    if (props::ReadField(item, field, value, mode) && value.HasValue() && !value.IsEmpty()) value.GetText(text);
    return text;
}

int32_t ReadInt(const DirEntryRefCountPtr& item, int32_t field, int32_t mode) {
    MetadataValue value;
    int32_t number = 0;
    if (props::ReadField(item, field, value, mode)) value.GetInt(&number);
    return number;
}

uint64_t ReadDate(const DirEntryRefCountPtr& item) {
    MetadataValue value;
    uint64_t date = 0;
    if (props::ReadField(item, kCatalogDateField, value, kModeCatalog)) value.GetInt64(&date);
    return date;
}

}  // namespace

bool CPropsDatabaseRequestManager::Start(IPropsResultSink* sink) {
    if (m_thread || m_quit.load()) return false;
    // The sink is stored before the thread exists because Post reads it on the worker without the
    // lock.
    m_sink = sink;
    m_thread = ThreadLib::CreateSuspendedThread(&CPropsDatabaseRequestManager::WorkerProc, this, 1);
    if (!m_thread) return false;
    ThreadLib::SetThreadName(m_thread, kThreadName);
    return ThreadLib::StartThread(m_thread) == 1;
}

// Only the newest request waits: one that the worker has not taken yet is replaced and freed. Null
// items still stop the running work and use up a serial, but the worker is not woken for them.
bool CPropsDatabaseRequestManager::SetRequest(std::unique_ptr<CDirRefTable> items, uint32_t* serial) {
    if (m_quit.load()) return false;
    const bool wake = items != nullptr;
    {
        std::lock_guard lock(m_lock);
        // Raised under the same lock in which the worker clears it, so it hits the work already
        // running and not the request stored here.
        m_cancel = 1;
        m_pending = std::move(items);
        m_pendingSerial = ++m_serial;
        if (serial) *serial = m_pendingSerial;
    }
    if (wake) m_wake.Release();
    return true;
}

bool CPropsDatabaseRequestManager::CancelRequest() {
    if (m_quit.load()) return false;
    std::lock_guard lock(m_lock);
    m_cancel = 1;
    m_pending.reset();
    ++m_serial;  // nothing in flight is current any more
    return true;
}

// Makes the same hand-over as the locked block in WorkerProc, for a caller that takes the request
// itself. The items are moved out, so a second call gets null until SetRequest stores new ones.
std::unique_ptr<CDirRefTable> CPropsDatabaseRequestManager::TakeRequest(uint32_t* serial) {
    if (m_quit.load()) return nullptr;
    std::lock_guard lock(m_lock);
    m_cancel = 0;
    if (serial) *serial = m_pendingSerial;
    return std::move(m_pending);
}

void CPropsDatabaseRequestManager::Stop() {
    // The flags go up before the wake: a worker blocked in Wait then sees m_quit as soon as it
    // returns, and one busy in Work stops at its next poll.
    m_quit = 1;
    m_cancel = 1;
    m_wake.Release();
    if (m_thread) {
        // The worker polls the flags between items: wait for it, never end it by force.
        while (ThreadLib::WaitForThread(m_thread, 1000) != 1 &&
               ThreadLib::GetThreadState(m_thread) != ThreadLib::Ended) {
        }
        m_thread = 0;
    }
    std::lock_guard lock(m_lock);
    m_pending.reset();
}

uint32_t CPropsDatabaseRequestManager::WorkerProc(void* self) {
    auto* manager = static_cast<CPropsDatabaseRequestManager*>(self);
    while (!manager->m_quit.load()) {
        manager->m_wake.Wait();
        // Stop wakes the worker too, so the flag is tested again before anything is taken.
        if (manager->m_quit.load()) break;
        uint32_t serial = 0;
        std::unique_ptr<CDirRefTable> items;
        {
            // Taking the items and clearing m_cancel must be one step. If the flag were cleared
            // after unlocking, a SetRequest in between would lose its cancel and the old items
            // would be worked through to the end.
            std::lock_guard lock(manager->m_lock);
            items = std::move(manager->m_pending);
            serial = manager->m_pendingSerial;
            manager->m_cancel = 0;
        }
        // A wake can find the slot empty, for instance after CancelRequest or when an earlier wake
        // already took the newest items.
        if (items) manager->Work(*items, serial);
    }
    return 0;
}

// False tells Work to give up the rest of the request. Without a sink the result is dropped but
// the answer is still true.
bool CPropsDatabaseRequestManager::Post(std::unique_ptr<PropsResult> result) {
    if (m_cancel.load()) return false;  // the result is freed here
    if (m_sink) m_sink->PostResult(std::move(result));
    return true;
}

void CPropsDatabaseRequestManager::Work(const CDirRefTable& items, uint32_t serial) {
    const int32_t count = int32_t(items.GetCount());
    auto cancelled = [this] { return m_cancel.load() != 0; };
    auto make = [serial](int32_t message, auto record, int64_t lParam = 0) {
        auto result = std::make_unique<PropsResult>();
        result->serial = serial, result->message = message, result->lParam = lParam;
        result->record = std::move(record);
        return result;
    };

    // Caption, author, notes: the first value, or string 748 at the first that differs without case.
    auto commonText = [&](int32_t field, int32_t mode, PropsTextResult& out) {
        // The first item that is not null sets the text, even an empty one: "Sea" then "SEA" keeps
        // "Sea", while "" then "Sea" counts as multiple values.
        bool first = true;
        for (int32_t i = 0; i < count; ++i) {
            if (cancelled()) return false;
            const DirEntryRefCountPtr item = items.GetAt(i);
            if (!item) continue;
            const std::wstring text = ReadText(item, field, mode);
            if (first) {
                out.text = text, first = false;
            } else if (!win::EqualsNoCase(text, out.text)) {
                out.text = LoadResourceString(GetDefaultResourceModule(), kMultipleValuesText);
                out.multi = 1;
                break;
            }
        }
        // Asked once more after the loop, so that a cancel during the last read does not pass as a
        // finished text.
        return !cancelled();
    };
    auto postText = [&](int32_t message, int32_t field, int32_t mode) {
        PropsTextResult text;
        return commonText(field, mode, text) && Post(make(message, std::move(text)));
    };

    if (!postText(PropsResult::kCaption, kCaptionField, kModeLoaded)) return;

    PropsDateResult date;
    {
        bool first = true;
        uint64_t firstDate = 0;
        for (int32_t i = 0; i < count && !cancelled(); ++i) {
            const DirEntryRefCountPtr item = items.GetAt(i);
            if (!item) continue;
            const uint64_t value = ReadDate(item);
            if (first) {
                firstDate = value, first = false;
            } else if (value != firstDate) {
                // The date of the first item stays in the result next to the multi mark.
                date.multi = 1;
                break;
            }
        }
        // FILETIME wants the 64-bit value in two halves, low part first: 0x0000000200000001
        // becomes 1 and 2.
        const FILETIME time{DWORD(firstDate), DWORD(firstDate >> 32)};
        FileTimeToSystemTime(&time, &date.date);
    }
    // The loop above also ends on a cancel, and a date from a half-read set must not go out.
    if (cancelled() || !Post(make(PropsResult::kDate, date))) return;

    if (!postText(PropsResult::kAuthor, kAuthorField, kModeCatalog)) return;

    PropsValueResult rating;
    for (int32_t i = 0, seen = 0; i < count && !cancelled(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        const int32_t value = ReadInt(item, kRatingField, kModeCatalogOnce);
        if (seen++ == 0) {
            rating.value = value;
        } else if (value != rating.value) {
            // A differing rating discards the first one, whereas the tag pass below keeps its
            // first value and only raises multi.
            rating = {0, 1};
            break;
        }
    }
    if (cancelled() || !Post(make(PropsResult::kRating, rating))) return;

    PropsValueResult tag;
    // Goes out as lParam, so that a tag of 0 on real items differs from a set in which no item can
    // hold one.
    bool anyTaggable = false;
    for (int32_t i = 0; i < count && !cancelled(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item || !props::CanHoldCatalogData(item)) continue;
        // Any nonzero tag counts as 1, so items with 2 and 5 agree.
        const int32_t value = ReadInt(item, kTagField, kModeCatalogOnce) ? 1 : 0;
        if (!anyTaggable) {
            tag.value = value, anyTaggable = true;
        } else if (value != tag.value) {
            tag.multi = 1;
            break;
        }
    }
    if (cancelled() || !Post(make(PropsResult::kTag, tag, anyTaggable ? 1 : 0))) return;

    if (!postText(PropsResult::kNotes, kNotesField, kModeCatalog)) return;

    // Keywords: each name counted once per item; those not on every read item are partial.
    PropsKeywordsResult keywords;
    int32_t read = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (cancelled()) return;
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        // Null items are left out of the total, or every keyword would look partial as soon as one
        // was in the set. With three items read, a name counted 3 times is on all and one counted
        // twice is partial.
        ++read;
        MetadataValue value;
        MetadataValueArray list;
        if (props::ReadField(item, kKeywordsField, value, kModeCatalog)) value.GetList(list);
        // Without this per-item list a keyword stored twice on a single item would count 2 against
        // 1 item read and be shown as partial.
        std::vector<std::wstring> names;
        for (const CDBLookupListItemRec& record : list)
            if (!record.Value.empty() && std::find(names.begin(), names.end(), record.Value) == names.end())
                names.push_back(record.Value);
        for (const std::wstring& name : names) ++keywords.counts[name];
    }
    std::vector<RtfListName> names;
    for (const auto& [name, held] : keywords.counts) names.push_back({name, held != read});
    std::sort(names.begin(), names.end(), [](const RtfListName& a, const RtfListName& b) {
        return CompareUtf16Order(a.name.c_str(), b.name.c_str(), false) < 0;
    });
    keywords.rtf = BuildRtfList(names);
    if (cancelled() || !Post(make(PropsResult::kKeywords, std::move(keywords)))) return;

    PropsCategoriesResult categories;
    std::vector<RtfListName> held;
    // With no manager or no items the list stays empty, but a categories result is still posted,
    // so a request that is not cancelled ends with one.
    if (m_manager && count > 0) {
        CCategoryModel model(m_manager);
        std::vector<CategoryStatusEntry> entries;
        model.GetItemsCategoryStatus(items, entries);
        for (const CategoryStatusEntry& entry : entries) {
            if (cancelled()) return;
            CDBCategoryRec record;
            // A category whose record cannot be read keeps its place in the list under an empty
            // name.
            if (!model.GetCategoryInfo(entry.category, record)) record.Name.clear();
            held.push_back({record.Name, entry.status == 1});
        }
    }
    categories.rtf = BuildRtfList(held);
    Post(make(PropsResult::kCategories, std::move(categories)));
}
