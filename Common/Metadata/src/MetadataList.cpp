#include "Metadata/MetadataList.h"
#include "Metadata/ColorProfileFile.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

CMetadataList::CMetadataList() { items_.reserve(32); }

CMetadataList::~CMetadataList() {
    for (MD_MetadataItem* item : items_) item->Release();
}

int32_t CMetadataList::GetCount() const { return int32_t(items_.size()); }

MD_MetadataItem* CMetadataList::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    MD_MetadataItem* item = items_[size_t(index)];
    item->AddRef();
    return item;
}

int32_t CMetadataList::AddItem(MD_MetadataItem* item) {
    if (!item) return -1;
    item->AddRef();  // before the removal, so that re-adding an item keeps it alive
    MetadataKind kind;
    item->GetType(&kind);
    RemoveItemsOfType(kind);
    items_.push_back(item);
    return GetCount() - 1;
}

int32_t CMetadataList::RemoveItemsOfType(MetadataKind kind) {
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        MetadataKind type;
        items_[size_t(i)]->GetType(&type);
        if (type == kind) RemoveAt(i);
    }
    return 0;
}

int32_t CMetadataList::RemoveAt(int32_t index) {
    if (index < 0 || index >= GetCount()) return 0;
    MD_MetadataItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    item->Release();
    return 0;
}

void CMetadataList::Release() {
    if (--refs_ == 0) delete this;
}

int32_t CMetadataList::AddRef() { return ++refs_; }

MetadataKind* CMetadataItem::GetType(MetadataKind* out) const {
    if (out) *out = kind_;
    return out;
}

void CMetadataItem::Release() {
    if (--refs_ == 0) delete this;
}

int32_t CMetadataItem::AddRef() { return ++refs_; }

CExifMetadataItem::CExifMetadataItem(ExifRawEntry* chain) : CMetadataItem(md::kExif) { payload_ = chain; }
CExifMetadataItem::~CExifMetadataItem() { md::FreeExifChain(static_cast<ExifRawEntry*>(payload_)); }

CMediaMetadataItem::CMediaMetadataItem(ExifRawEntry* chain) : CMetadataItem(md::kMedia) { payload_ = chain; }
CMediaMetadataItem::~CMediaMetadataItem() { md::FreeExifChain(static_cast<ExifRawEntry*>(payload_)); }

CIptcMetadataItem::CIptcMetadataItem(IptcRawRecord* chain) : CIptcMetadataItem(md::kIptc, chain) {}
CIptcMetadataItem::CIptcMetadataItem(const MetadataKind& kind, IptcRawRecord* chain) : CMetadataItem(kind) {
    payload_ = chain;
}
CIptcMetadataItem::~CIptcMetadataItem() { md::FreeIptcChain(static_cast<IptcRawRecord*>(payload_)); }

CVykMetadataItem::CVykMetadataItem(IptcRawRecord* chain) : CIptcMetadataItem(md::kVyk, chain) {}

CBlobMetadataItem::CBlobMetadataItem(const MetadataKind& kind, const void* bytes, uint32_t length)
    : CMetadataItem(kind) {
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(length) + 4));
    if (!block) return;
    std::memcpy(block, &length, 4);
    if (length) std::memcpy(block + 4, bytes, length);
    payload_ = block;
}

CBlobMetadataItem::~CBlobMetadataItem() { std::free(payload_); }

void CBlobMetadataItem::Adopt(const MetadataKind& kind, void* block) {
    kind_ = kind;
    std::free(payload_);
    payload_ = block;
}

const uint8_t* CBlobMetadataItem::Bytes() const {
    return payload_ ? static_cast<const uint8_t*>(payload_) + 4 : nullptr;
}

uint32_t CBlobMetadataItem::Length() const {
    uint32_t n = 0;
    if (payload_) std::memcpy(&n, payload_, 4);
    return n;
}

CFileMetadataItem::CFileMetadataItem(const MetadataKind& kind, const std::filesystem::path& path) {
    kind_ = kind;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > UINT32_MAX - 4) return;
    in.seekg(0);
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(size) + 4));
    if (!block) return;
    in.read(reinterpret_cast<char*>(block + 4), size);
    const uint32_t got = uint32_t(in.gcount());  // the bytes actually read
    std::memcpy(block, &got, 4);
    Adopt(kind, block);
}

CStringMetadataItem::CStringMetadataItem(const MetadataKind& kind, const char* text)
    : CBlobMetadataItem(kind, text ? text : "", uint32_t(std::strlen(text ? text : "") + 1)) {}

static uint32_t RecordSize(const void* record) {
    uint32_t n = 0;
    if (record) std::memcpy(&n, record, 4);
    return n;
}

CImageResolutionMetadata::CImageResolutionMetadata(const MetadataKind& kind, const void* record)
    : CBlobMetadataItem(kind, record, RecordSize(record)) {}

namespace {

// Calls visit(item, kind) for each item in order with a counted reference that visit either
// keeps (answering true, which ends the walk) or leaves for the walk to release.
template <class Visit>
MD_MetadataItem* WalkItems(const MD_MetadataList* list, Visit visit) {
    if (!list) return nullptr;
    const int32_t n = list->GetCount();
    for (int32_t i = 0; i < n; ++i) {
        MD_MetadataItem* item = list->GetItem(i);
        if (!item) continue;
        MetadataKind type;
        item->GetType(&type);
        if (visit(item, type)) return item;
        item->Release();
    }
    return nullptr;
}

// The payload of the last item of the kind.
void* LastPayload(const MD_MetadataList* list, const MetadataKind& kind) {
    void* found = nullptr;
    WalkItems(list, [&](MD_MetadataItem* item, const MetadataKind& type) {
        if (type == kind) found = item->GetData();
        return false;
    });
    return found;
}

}  // namespace

const ExifRawEntry* FindExifMetadata(const MD_MetadataList* list) {
    return static_cast<const ExifRawEntry*>(LastPayload(list, md::kExif));
}
const IptcRawRecord* FindIptcMetadata(const MD_MetadataList* list) {
    return static_cast<const IptcRawRecord*>(LastPayload(list, md::kIptc));
}
const IptcRawRecord* FindVykMetadata(const MD_MetadataList* list) {
    return static_cast<const IptcRawRecord*>(LastPayload(list, md::kVyk));
}
const ExifRawEntry* FindMediaMetadata(const MD_MetadataList* list) {
    return static_cast<const ExifRawEntry*>(LastPayload(list, md::kMedia));
}

const uint8_t* FindBlobOfType(const MD_MetadataList* list, const MetadataKind& kind, uint32_t* length) {
    const auto* block = static_cast<const uint8_t*>(LastPayload(list, kind));
    if (!block) return nullptr;
    if (length) std::memcpy(length, block, 4);
    return block + 4;
}

const uint8_t* FindColorProfileBlob(const MD_MetadataList* list, uint32_t* length) {
    return FindBlobOfType(list, md::kColorProfile, length);
}
const uint8_t* FindAudioBlob(const MD_MetadataList* list, uint32_t* length) {
    return FindBlobOfType(list, md::kAudio, length);
}
const uint8_t* FindTextBlob(const MD_MetadataList* list, uint32_t* length) {
    return FindBlobOfType(list, md::kText, length);
}
const uint8_t* FindDevelopSettingsBlob(const MD_MetadataList* list, uint32_t* length) {
    return FindBlobOfType(list, md::kDevelopSettings, length);
}
const uint8_t* FindAuxiliaryBlob(const MD_MetadataList* list, uint32_t* length) {
    return FindBlobOfType(list, md::kXmp, length);
}

const md::ResolutionRecord* FindImageResolution(const MD_MetadataList* list, uint32_t* length) {
    uint32_t n = 0;
    const uint8_t* bytes = FindBlobOfType(list, md::kResolution, &n);
    if (!bytes || n < sizeof(md::ResolutionRecord)) return nullptr;
    if (length) *length = n;
    return reinterpret_cast<const md::ResolutionRecord*>(bytes);
}

bool HasItemOfType(const MD_MetadataList* list, const MetadataKind& kind) {
    MD_MetadataItem* item = FindItemOfType(list, kind);
    if (!item) return false;
    item->Release();
    return true;
}

MD_MetadataItem* FindItemOfType(const MD_MetadataList* list, const MetadataKind& kind) {
    return WalkItems(list, [&](MD_MetadataItem*, const MetadataKind& type) { return type == kind; });
}

void MergeMissingItems(MD_MetadataList* destination, const MD_MetadataList* source) {
    if (!destination) return;
    WalkItems(source, [&](MD_MetadataItem* item, const MetadataKind& type) {
        if (!HasItemOfType(destination, type)) destination->AddItem(item);
        return false;
    });
}

void MarkExifUpright(CMetadataList* list) {
    constexpr uint16_t kOrientationTag = 274;
    const ExifRawEntry* raw = list ? FindExifMetadata(list) : nullptr;
    if (!raw) return;
    ExifMetadata table(raw);
    ExifMetadataItem* orientation = table.FindTag(kOrientationTag);
    if (!orientation) return;
    orientation->SetShort(uint16_t(1));
    auto* item = new CExifMetadataItem(table);
    list->AddItem(item);
    item->Release();
}

void SetColorProfileFile(CMetadataList* list, const std::filesystem::path& profile) {
    if (!list) return;
    auto* item = profile.empty() ? nullptr : new CFileMetadataItem(md::kColorProfile, profile);
    if (item && item->Length() > 0)
        list->AddItem(item);
    else
        list->RemoveItemsOfType(md::kColorProfile);
    if (item) item->Release();
}
