#include "Properties/CatalogFieldWrites.h"

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "PropsItemAccess.h"

namespace {
constexpr int32_t kCatalogDateField = 18;
}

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
        if (job.quit && job.quit->load()) break;
        const DirEntryRefCountPtr item = job.items.GetAt(i);
        if (!item) continue;
        CDataManager* manager = job.manager ? job.manager : item->GetDataManager();
        CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
        MetadataValue value(handler ? handler->GetField(field) : nullptr, job.text);
        if (props::WriteField(item, field, value)) ++result.written;
        else ++result.failed;
        if (step) step();
    }
    return result;
}

FieldWriteResult WriteCatalogDate(const CDirRefTable& items, uint64_t fileTime, CDataManager* manager) {
    FieldWriteResult result;
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        CMetadataHandler* own = handler;
        if (!own && item->GetDataManager()) own = item->GetDataManager()->GetMetadataHandler();
        MetadataValue value;
        if (fileTime == 0) {
            if (own) value.SetField(own->GetField(kCatalogDateField));
        } else {
            value.SetInt64(own ? own->GetField(kCatalogDateField) : nullptr, uint32_t(fileTime), uint32_t(fileTime >> 32));
        }
        if (props::WriteField(item, kCatalogDateField, value)) ++result.written;
        else ++result.failed;
    }
    return result;
}
