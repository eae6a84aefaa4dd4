#include "Data/MetadataWriteBack.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataSchemes.h"
#include "Data/MetadataValue.h"
#include "ImageDocument/Image.h"
#include "Metadata/ExifMetadata.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataList.h"
#include "Metadata/XmpMapping.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr int32_t kCatalogDiffersField = 26, kRatingField = 21, kCategoriesField = 23;
// Own records that take a yes/no value, and the one that takes a list.
constexpr uint32_t kTaggedRecord = 6, kEditedRecord = 10, kKeywordsRecord = 8;

// The user's read-only mark: no write bit at all, whoever the process runs as.
bool HasNoWriteBits(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

bool SchemeKeyOf(int32_t scheme, int32_t field, uint32_t& key) {
    for (const SchemeRow& row : GetSchemeRows(scheme))
        if (row.field == field && row.key != 0) {
            key = uint32_t(row.key);
            return true;
        }
    return false;
}

// The record's texts (UTF-8) for the value; false when the kind or record does not take it.
bool OwnTexts(int32_t field, uint32_t record, const MetadataValue& value, const MetadataField& definition,
              std::vector<std::string>& texts) {
    switch (definition.GetKind()) {
    case MetadataField::kYesNo: {
        int32_t flag = 0;
        if ((record != kTaggedRecord && record != kEditedRecord) || !value.GetInt(&flag)) return false;
        texts = {flag ? "True" : "False"};
        return true;
    }
    case MetadataField::kDateTime: {
        uint64_t ticks = 0;
        if (!value.GetInt64(&ticks)) return false;
        SYSTEMTIME t{};
        const FILETIME fileTime = U64ToFileTime(ticks);
        if (ticks != 0 && !FileTimeToSystemTime(&fileTime, &t)) return false;
        char text[80] = {};
        if (ticks != 0)
            std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour,
                          t.wMinute, t.wSecond, t.wMilliseconds);
        texts = {text};
        return true;
    }
    case MetadataField::kInteger:
    case MetadataField::kText:
    case MetadataField::kText2: {
        std::wstring text;
        if (field == kRatingField) {
            int32_t rating = 0;
            if (!value.GetInt(&rating)) return false;
            text = std::to_wstring(rating);
        } else if (field == kCategoriesField ? !value.GetCategoryXml(text) : !value.GetText(text)) {
            return false;
        }
        texts = {win::WideToUtf8(text)};
        return true;
    }
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2: {
        MetadataValueArray items;
        if (record != kKeywordsRecord || !value.GetList(items)) return false;
        texts.clear();
        for (const CDBLookupListItemRec& item : items) texts.push_back(win::WideToUtf8(item.Value));
        return true;
    }
    default:
        return false;
    }
}

// Sets every field into `block`; false at the first that does not convert.
bool FillBlock(VykMetadata& block, std::span<const int32_t> fields, std::span<const MetadataValue> values,
               CMetadataHandler& handler) {
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        if (fields[i] == kCatalogDiffersField) continue;
        uint32_t record = 0;
        const MetadataField* definition = handler.GetField(fields[i]);
        std::vector<std::string> texts;
        if (!definition || !SchemeKeyOf(kSchemeOwn, fields[i], record) || !OwnTexts(fields[i], record, values[i], *definition, texts))
            return false;
        VykMetadataItem* entry = block.FindEntry(record);
        if (!entry) {
            entry = new VykMetadataItem(record);
            block.AddEntry(entry);
        }
        entry->Assign(texts);
    }
    block.Sort();
    return true;
}

using MetadataListPtr = std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>>;

// The file's metadata list (its current page's), or null when no decoder reads the file; the
// image is closed again before the caller rewrites the file. The reading is one open (a worker
// answers the list and the close with it), after which the format is known without a second one.
MetadataListPtr ReadFileMetadata(const std::wstring& path) {
    Image image(path.c_str());
    MetadataListPtr list(image.GetPageMetadata(image.GetCurrentPage()));
    if (image.GetFormatIDRaw() == 0) list.reset();
    return list;
}

// Writes an item made here over the list read from the file, and releases it (the writer's codes).
int WriteOwnedOver(const std::wstring& path, CMetadataItem* item, const CMetadataList& read, bool keepTime = false) {
    const int r = WriteMetadataItemOver(path.c_str(), 0, item, &read, nullptr, nullptr, keepTime);
    item->Release();
    return r;
}

bool IsExifField(int32_t field) { return (field >= 53 && field <= 156) || (field >= 181 && field <= 349); }

// The type of a tag the writer may add to a file; 0 for the others.
uint16_t NewExifTagType(uint16_t tag) {
    switch (tag) {
    case 270: case 271: case 272: case 306: case 315: case 33432: case 36867: case 36868:
        return md::kAscii;
    case 37510:
        return md::kUndefined;
    case 40962: case 40963:
        return md::kLong;
    default:
        return 0;
    }
}

// The plain text of an EXIF value; `keep` when the kind leaves the tag as it is.
bool ExifValueText(const MetadataValue& value, int32_t kind, std::wstring& text, bool& keep) {
    keep = false;
    switch (kind) {
    case MetadataField::kDateTime: {
        uint64_t ticks = 0;
        if (!value.GetInt64(&ticks)) return false;
        text.clear();
        if (ticks == 0) return true;
        SYSTEMTIME t{};
        const FILETIME fileTime = U64ToFileTime(ticks);
        if (!FileTimeToSystemTime(&fileTime, &t)) return false;
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%04d:%02d:%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                      t.wSecond);
        text = buffer;
        return true;
    }
    case MetadataField::kInteger: {
        int32_t number = 0;
        if (!value.GetInt(&number)) return false;
        text = std::to_wstring(number);
        return true;
    }
    case MetadataField::kDouble: {
        double number = 0;
        if (!value.GetDouble(&number)) return false;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", number);  // C locale: a dot, whatever the user's
        text = win::Utf8ToWide(buffer);
        return true;
    }
    case MetadataField::kText:
    case MetadataField::kText2:
        return value.GetText(text);
    default:
        keep = true;
        return true;
    }
}

bool SetIptcRecord(IptcMetadataItem& record, const MetadataValue& value, int32_t kind) {
    switch (kind) {
    case MetadataField::kText:
    case MetadataField::kText2: {
        std::wstring text;
        if (!value.GetText(text)) return false;
        record.SetText(text);
        return true;
    }
    case MetadataField::kClosedList:
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2: {
        MetadataValueArray items;
        if (!value.GetList(items)) return false;
        if (kind == MetadataField::kClosedList) {
            record.SetText(items.empty() ? std::wstring() : items.front().Value);
            return true;
        }
        std::vector<std::wstring> texts;
        for (const CDBLookupListItemRec& item : items) texts.push_back(item.Value);
        return record.SetTexts(texts);
    }
    default:
        return false;
    }
}

// Merges the items into the sidecar, which the atomic writer replaces whole (or makes).
bool WriteItemsToSidecar(const std::wstring& path, std::initializer_list<CMetadataItem*> made,
                         const std::wstring& sidecar) {
    std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>> list(new CMetadataList);
    for (CMetadataItem* item : made) {
        if (item) list->AddItem(item);
        MetadataRelease<CMetadataItem>()(item);  // the list holds it now
    }
    return !sidecar.empty() && md::WriteXmpSidecar(win::WideToUtf8(path), list.get(), win::WideToUtf8(sidecar)) == 1;
}

bool WriteToSidecar(const std::wstring& path, const VykMetadata& block, const std::wstring& sidecar) {
    return WriteItemsToSidecar(path, {new CVykMetadataItem(block)}, sidecar);
}

// Sets the IPTC fields (352 to 377) into `block`; false at the first that does not convert.
bool FillIptcBlock(IptcMetadata& block, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                   CMetadataHandler& handler) {
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        const int32_t field = fields[i];
        if (field < 352 || field > 377) continue;
        const MetadataField* definition = handler.GetField(field);
        if (!definition) return false;
        if (field == 359 || field == 361) {
            IptcMetadataItem* date = block.FindEntry(md::IptcKey(2, field == 359 ? 30 : 55));
            IptcMetadataItem* time = block.FindEntry(md::IptcKey(2, field == 359 ? 35 : 60));
            if (!SetIptcItemsFromDate(values[i], date, time, block)) return false;
            continue;
        }
        uint32_t key = 0;
        if (!SchemeKeyOf(kSchemeIptc, field, key)) return false;
        IptcMetadataItem* record = block.FindEntry(key);
        if (!record) {
            record = new IptcMetadataItem(key);
            block.AddEntry(record);
            block.Sort();
        }
        if (!SetIptcRecord(*record, values[i], definition->GetKind())) return false;
    }
    return true;
}

// Sets the EXIF fields into `block`; false at the first that does not set. `any` tells whether
// one was set.
bool FillExifBlock(ExifMetadata& block, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                   CMetadataHandler& handler, bool& any) {
    any = false;
    for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        const int32_t field = fields[i];
        const MetadataField* definition = handler.GetField(field);
        if (!IsExifField(field) || !definition) continue;
        uint32_t key = 0;
        ExifMetadataItem* tag = SchemeKeyOf(kSchemeExif, field, key) ? block.FindTag(uint16_t(key)) : nullptr;
        if (!tag) {
            const int32_t number = definition->GetTagNumber();
            const uint16_t type = number > 0 && number <= 0xFFFF ? NewExifTagType(uint16_t(number)) : 0;
            if (type == 0) continue;
            tag = new ExifMetadataItem(uint16_t(number), type);
            block.AddEntry(tag);
            block.Sort();
        }
        std::wstring text;
        bool keep = false;
        if (!ExifValueText(values[i], definition->GetKind(), text, keep)) return false;
        if (!keep && !tag->SetFromWideText(text.c_str(), text.size())) return false;
        any = true;
    }
    return true;
}

}  // namespace

bool WriteVykFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                    CMetadataHandler& handler, bool sidecarAllowed, bool refused, int32_t& error, bool sidecarForced,
                    const std::wstring& sidecar) {
    error = kOwnFieldsWritten;
    if (refused) {
        error = kOwnFieldsRefused;
        return false;
    }
    const std::string file = win::WideToUtf8(path);
    struct stat st {};
    const bool exists = ::stat(file.c_str(), &st) == 0;
    bool toSidecar = sidecarForced;
    if (!toSidecar) {
        if (!exists) {
            error = kOwnFieldsNoFile;
            return false;
        }
        if (CanWriteVykFields(path.c_str()) == 1 && !HasNoWriteBits(st)) {
            toSidecar = false;
        } else if (sidecarAllowed) {
            toSidecar = true;
        } else {
            error = HasNoWriteBits(st) ? kOwnFieldsFileReadOnly : kOwnFieldsNoPlace;
            return false;
        }
    }

    // The file's own block is the base, so that the fields not written here stay as they are;
    // the sidecar merges what it is given.
    std::unique_ptr<VykMetadata> block;
    MetadataListPtr list;
    if (toSidecar) {
        block = std::make_unique<VykMetadata>();
    } else {
        list = ReadFileMetadata(path);
        block = std::make_unique<VykMetadata>(FindVykMetadata(list.get()));
    }
    if (!FillBlock(*block, fields, values, handler)) {
        error = kOwnFieldsNotWritten;
        return false;
    }

    if (toSidecar) {
        if (WriteToSidecar(path, *block, sidecar)) return true;
        struct stat side {};
        error = ::stat(win::WideToUtf8(sidecar).c_str(), &side) == 0 && HasNoWriteBits(side)
                    ? kOwnFieldsSidecarReadOnly
                    : kOwnFieldsNotWritten;
        return false;
    }
    // The list just read is the one the write starts from: the file is read once.
    if (!list) list.reset(new CMetadataList);
    // Editing the own fields is no change of the picture: the file keeps its time, set on the new
    // file before it takes the name (so no moment shows it with another time, and a replacement
    // held for a later rename keeps it too).
    const int result = WriteOwnedOver(path, new CVykMetadataItem(*block), *list, true);
    if (result != 0) {
        error = result == -1 ? kOwnFieldsNoFile : kOwnFieldsNotWritten;
        return false;
    }
    return true;
}

bool WriteIptcFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                     CMetadataHandler& handler) {
    const MetadataListPtr list = ReadFileMetadata(path);
    if (!list) return false;
    const IptcRawRecord* raw = FindIptcMetadata(list.get());
    if (!raw && CanWriteIptc(path.c_str()) != 1) return false;
    IptcMetadata block(raw);
    if (!FillIptcBlock(block, fields, values, handler)) return false;
    return WriteOwnedOver(path, new CIptcMetadataItem(block), *list) == 0;
}

bool WriteExifFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                     CMetadataHandler& handler) {
    const MetadataListPtr list = ReadFileMetadata(path);
    if (!list) return false;
    const ExifRawEntry* raw = FindExifMetadata(list.get());
    if (!raw && CanWriteExif(path.c_str()) != 1) return false;
    ExifMetadata block(raw);
    bool any = false;
    if (!FillExifBlock(block, fields, values, handler, any)) return false;
    return any && WriteOwnedOver(path, new CExifMetadataItem(block), *list) == 0;
}

bool WriteExifDateTimeOriginal(const std::wstring& path, const FILETIME& local) {
    constexpr uint16_t kDateTimeOriginalTag = 36867, kSubSecTimeOriginalTag = 37521;
    SYSTEMTIME t{};
    if (!FileTimeToSystemTime(&local, &t) || t.wYear > 9999) return false;
    const MetadataListPtr list = ReadFileMetadata(path);
    if (!list) return false;
    const ExifRawEntry* raw = FindExifMetadata(list.get());
    if (!raw && CanWriteExif(path.c_str()) != 1) return false;
    ExifMetadata block(raw);
    char text[64];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    ExifMetadataItem* original = block.FindTag(kDateTimeOriginalTag);
    if (!original) {
        original = new ExifMetadataItem(kDateTimeOriginalTag, md::kAscii);
        block.AddEntry(original);
        block.Sort();
    }
    if (!original->SetFromNarrowText(text)) return false;
    const uint64_t fraction = FileTimeToU64(local) % kFileTimeTicksPerSecond;
    ExifMetadataItem* subSeconds = block.FindTag(kSubSecTimeOriginalTag);
    const char* held = subSeconds ? subSeconds->GetAsciiText() : nullptr;
    if (held && fraction != 0) {
        // As many digits as the tag had (one at least, seven at most: the time's resolution).
        const size_t digits = std::clamp<size_t>(std::strlen(held), 1, 7);
        char fractionText[8];
        std::snprintf(fractionText, sizeof fractionText, "%07llu", static_cast<unsigned long long>(fraction));
        fractionText[digits] = 0;
        if (!subSeconds->SetFromNarrowText(fractionText)) return false;
    }
    return WriteOwnedOver(path, new CExifMetadataItem(block), *list, true) == 0;
}

bool WriteSidecarFields(const std::wstring& path, std::span<const int32_t> fields, std::span<const MetadataValue> values,
                        CMetadataHandler& handler, const std::wstring& sidecar) {
    // Only the edited tags: the merge keeps every other property the sidecar holds, and the RAW
    // file's own tags stay in the RAW file, where they are read from.
    IptcMetadata iptc;
    ExifMetadata exif;
    bool anyExif = false;
    if (!FillIptcBlock(iptc, fields, values, handler) || !FillExifBlock(exif, fields, values, handler, anyExif))
        return false;
    const bool anyIptc = std::any_of(fields.begin(), fields.end(), [](int32_t field) { return field >= 352 && field <= 377; });
    if (!anyIptc && !anyExif) return false;
    return WriteItemsToSidecar(path, {anyIptc ? new CIptcMetadataItem(iptc) : nullptr,
                                      anyExif ? new CExifMetadataItem(exif) : nullptr},
                               sidecar);
}
