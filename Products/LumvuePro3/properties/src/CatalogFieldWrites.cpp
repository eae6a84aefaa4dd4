/*
 * Writes one catalog field to each item of a selection and decides when an edited text needs
 * writing at all. TextFieldState compares the text on leaving with the text last shown, and its
 * Write answer calls for a WriteTextFieldJob. Text, number and date writes share one pattern:
 * build a value on the handler's field definition, hand it to props::WriteField, and count the
 * outcome. A failed item does not end the loop, so a result can hold both written and failed
 * items.
 */
#include "Properties/CatalogFieldWrites.h"

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/NumberFormat.h"
#include "PropsItemAccess.h"

namespace {
constexpr int32_t kCatalogDateField = 18;

// The page's data manager defines the fields; without one each item's own does.
CMetadataHandler* HandlerFor(const DirEntryRefCountPtr& item, CDataManager* manager) {
    if (!manager) manager = item->GetDataManager();
    return manager ? manager->GetMetadataHandler() : nullptr;
}
}  // namespace

int32_t TextFieldOfControl(int control) {
    switch (control) {
        case kCaptionEditId: return 19;
        case kAuthorEditId: return 17;
        case kNotesEditId: return 20;
        default: return -1;
    }
}

void TextFieldState::Load(const std::wstring& shown, bool multi) {
    m_shown = shown;
    m_multi = multi;
    m_confirmed = false;
    m_edited = false;
}

// The shown text becomes empty, so a confirmed field in which the user types "a" and deletes it
// again leaves with an empty text equal to m_shown, and nothing is written.
void TextFieldState::Confirm() {
    m_confirmed = true;
    m_shown.clear();
}

TextFieldState::Leave TextFieldState::OnLeave(const std::wstring& text) {
    const bool edited = m_edited;
    m_edited = false;
    // Only a text that differs from what the field showed is written: a confirmed but untouched
    // multi-valued field must not empty every item.
    if (!edited || text == m_shown) {
        if (m_multi && m_confirmed) {
            m_confirmed = false;
            return Leave::RestoreMultiple;
        }
        return Leave::Nothing;
    }
    // The written text is the new baseline: leaving again with the same text answers Nothing.
    m_shown = text;
    m_multi = false;
    m_confirmed = false;
    return Leave::Write;
}

FieldWriteResult WriteTextFieldJob(const TextFieldWriteJob& job, const std::function<void()>& step) {
    FieldWriteResult result;
    const int32_t field = TextFieldOfControl(job.control);
    if (field < 0) return result;
    for (int i = 0; i < job.items.GetCount(); ++i) {
        // Quit is looked at between items only; items written before it stay written and counted.
        if (job.quit && job.quit->load()) break;
        const DirEntryRefCountPtr item = job.items.GetAt(i);
        if (!item) continue;
        CMetadataHandler* handler = HandlerFor(item, job.manager);
        MetadataValue value(handler ? handler->GetField(field) : nullptr, job.text);
        if (props::WriteField(item, field, value)) ++result.written;
        else ++result.failed;
        if (step) step();
    }
    return result;
}

FieldWriteResult WriteCatalogNumber(const CDirRefTable& items, int32_t field, int32_t value, CDataManager* manager) {
    FieldWriteResult result;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        // Items skipped here count neither as written nor as failed. The tag alone has this extra
        // test; other fields are tried on each non-null item.
        if (!item || (field == kCatalogTagField && !props::CanHoldCatalogData(item))) continue;
        CMetadataHandler* handler = HandlerFor(item, manager);
        MetadataValue number;
        number.SetInt(handler ? handler->GetField(field) : nullptr, value);
        if (props::WriteField(item, field, number)) ++result.written;
        else ++result.failed;
    }
    return result;
}

FieldWriteResult WriteCatalogDate(const CDirRefTable& items, uint64_t fileTime, CDataManager* manager) {
    FieldWriteResult result;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        CMetadataHandler* own = HandlerFor(item, manager);
        MetadataValue value;
        // Zero means no date: the value gets its field but no number.
        if (fileTime == 0) {
            if (own) value.SetField(own->GetField(kCatalogDateField));
        } else {
            // The low half goes first: 0x01D0000000000005 is passed as 5 and 0x01D00000.
            value.SetInt64(own ? own->GetField(kCatalogDateField) : nullptr, uint32_t(fileTime), uint32_t(fileTime >> 32));
        }
        if (props::WriteField(item, kCatalogDateField, value)) ++result.written;
        else ++result.failed;
    }
    return result;
}

bool IsWholeDateTime(const SYSTEMTIME& t) {
    // The landed check bounds the year and caps month and day only.
    if (!IsValidSystemTime(t) || t.wMonth < 1 || t.wDay < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    // The checks above keep wMonth within 1 to 12, so the index stays inside the table. February
    // has 29 days in 2024 and 2000, but 28 in 2100, which divides by 100 and not by 400.
    const int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
    return t.wDay <= days && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}
