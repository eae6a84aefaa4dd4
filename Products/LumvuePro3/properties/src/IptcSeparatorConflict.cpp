#include "Properties/IptcSeparatorConflict.h"

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Options/PropertiesOptions.h"
#include "Properties/MultiValueOwner.h"
#include "PropsItemAccess.h"

namespace {

bool HasSeparator(const std::wstring& name) { return name.find_first_of(CMultiValueOwner::kSeparators) != std::wstring::npos; }

int32_t OtherOfPair(int32_t field) { return field == kIptcKeywordsField ? kIptcSuppCatsField : kIptcKeywordsField; }

}  // namespace

IptcConflictSettings ReadConflictSettings(const OptionsPtr<CPropertiesOptions>& options, int32_t field) {
    IptcConflictSettings settings;
    auto lock = options.Lock();
    if (const CPropertiesOptions* o = lock.Get()) {
        settings.action = o->GetConflictAction(field);
        settings.dontAskAgain = o->GetConflictDontAskAgain(field);
        settings.applyToAll = o->GetConflictApplyToAll();
        settings.replaceChar = o->GetConflictReplaceChar(field);
    }
    return settings;
}

bool FindSeparatorConflicts(const DirEntryRefCountPtr& item, int32_t field, MetadataValueArray& records,
                            std::vector<uint32_t>& flags) {
    records.clear();
    flags.clear();
    MetadataValue value;
    if (!props::ReadField(item, field, value, 0) || !value.GetList(records)) return false;
    bool any = false;
    flags.assign(records.size(), 0);
    for (size_t i = 0; i < records.size(); ++i)
        if (HasSeparator(records[i].Value)) flags[i] = 1, any = true;
    return any;
}

bool ReplaceSeparators(const DirEntryRefCountPtr& item, wchar_t replacement, int32_t field, MetadataValueArray& records,
                       const std::vector<uint32_t>& flags, CDataManager* manager) {
    if (!item) return false;
    if (!manager) manager = item->GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    const MetadataField* definition = handler ? handler->GetField(field) : nullptr;
    if (!definition) return false;
    std::vector<int64_t> oldIDs;
    for (size_t i = 0; i < records.size() && i < flags.size(); ++i) {
        if (flags[i] != 1) continue;
        std::wstring name = records[i].Value;
        for (wchar_t& c : name)
            if (CMultiValueOwner::kSeparators.find(c) != std::wstring_view::npos) c = replacement;
        CDBLookupListItemRec found;
        if (!definition->FindLookupItemByWideName(name, &found) && !handler->AddLookupItem(field, name, &found))
            return false;
        oldIDs.push_back(records[i].ID);
        records[i] = found;
    }
    MetadataValue list;
    list.SetList(definition, records);
    if (!props::WriteField(item, field, list)) return false;
    for (const int64_t id : oldIDs)
        if (id != 0 && CMultiValueOwner::IsValueUnusedInField(manager, field, id)) handler->DeleteLookupListItem(field, id);
    return true;
}

bool ReplaceSeparatorsInPair(const DirEntryRefCountPtr& item, wchar_t replacement, int32_t field,
                             MetadataValueArray& records, const std::vector<uint32_t>& flags, CDataManager* manager) {
    const bool written = ReplaceSeparators(item, replacement, field, records, flags, manager);
    MetadataValueArray otherRecords;
    std::vector<uint32_t> otherFlags;
    const int32_t other = OtherOfPair(field);
    if (FindSeparatorConflicts(item, other, otherRecords, otherFlags))
        ReplaceSeparators(item, replacement, other, otherRecords, otherFlags, manager);
    return written;
}

int32_t CheckReplacementText(const std::wstring& text) {
    if (text.size() > 1) return kReplaceTooLongString;
    if (text.empty()) return kReplaceMissingString;
    if (HasSeparator(text)) return kReplaceIsSeparatorString;
    return 0;
}

int32_t ApplyConflictAnswer(const IptcConflictAnswer& answer, const DirEntryRefCountPtr& item, int32_t field,
                            MetadataValueArray& records, const std::vector<uint32_t>& flags,
                            const OptionsPtr<CPropertiesOptions>& options, bool& pairChanged, CDataManager* manager) {
    int32_t result = 1;
    if (answer.choice == 0) {
        if (answer.applyToBoth) {
            ReplaceSeparatorsInPair(item, answer.replaceChar, field, records, flags, manager);
            pairChanged = true;
        } else {
            ReplaceSeparators(item, answer.replaceChar, field, records, flags, manager);
        }
    } else if (answer.choice == 1) {
        result = 0;
    }
    auto lock = options.Lock();
    if (CPropertiesOptions* o = lock.Get()) {
        // Null: both fields share the answer.
        const int* kind = answer.applyToBoth ? nullptr : &field;
        if (answer.choice == 0) o->SetConflictReplaceChar(kind, answer.replaceChar);
        o->SetConflictAction(kind, answer.choice == 1 ? 1 : 0);
        o->SetConflictDontAskAgain(kind, answer.dontAskAgain ? 1 : 0);
        o->SetConflictApplyToAll(answer.applyToBoth ? 1 : 0);
    }
    return result;
}

int32_t CheckIptcSeparatorConflict(int32_t field, const DirEntryRefCountPtr& item,
                                   const OptionsPtr<CPropertiesOptions>& options, const IptcConflictAsk& ask,
                                   bool& pairChanged, CDataManager* manager) {
    MetadataValueArray records;
    std::vector<uint32_t> flags;
    if (!FindSeparatorConflicts(item, field, records, flags)) return 1;
    const IptcConflictSettings settings = ReadConflictSettings(options, field);
    if (settings.dontAskAgain == 0) return ask ? ask(records, flags, pairChanged) : 1;
    if (settings.action == 1) return 0;
    if (settings.action != 0) return 1;
    if (settings.applyToAll) {
        ReplaceSeparatorsInPair(item, settings.replaceChar, field, records, flags, manager);
        pairChanged = true;
    } else {
        ReplaceSeparators(item, settings.replaceChar, field, records, flags, manager);
    }
    return 1;
}
