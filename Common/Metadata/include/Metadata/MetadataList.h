// Metadata lists and items: the blocks of metadata of one image page that travel between the
// host and the image plug-ins. The slot order of the two interfaces is a contract between
// modules; every module compiles these same classes.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Metadata/IptcMetadata.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/RawChains.h"

class MD_MetadataItem {
public:
    virtual MetadataKind* GetType(MetadataKind* out) const = 0;
    virtual void* GetData() const = 0;
    virtual void Release() = 0;
    virtual int32_t AddRef() = 0;
    virtual ~MD_MetadataItem() = default;
};

class MD_MetadataList {
public:
    virtual int32_t GetCount() const = 0;
    virtual MD_MetadataItem* GetItem(int32_t index) const = 0;
    virtual int32_t AddItem(MD_MetadataItem* item) = 0;
    virtual int32_t RemoveItemsOfType(MetadataKind kind) = 0;
    virtual int32_t RemoveAt(int32_t index) = 0;
    virtual void Release() = 0;
    virtual int32_t AddRef() = 0;
    virtual ~MD_MetadataList() = default;
};

// The list: holds one reference on each item and at most one item per kind. Counts are atomic:
// lists hang off images that the interface and thumbnail threads share.
class CMetadataList : public MD_MetadataList {
public:
    CMetadataList();
    int32_t GetCount() const override;
    MD_MetadataItem* GetItem(int32_t index) const override;
    int32_t AddItem(MD_MetadataItem* item) override;
    int32_t RemoveItemsOfType(MetadataKind kind) override;
    int32_t RemoveAt(int32_t index) override;
    void Release() override;
    int32_t AddRef() override;

protected:
    ~CMetadataList() override;

private:
    std::vector<MD_MetadataItem*> items_;
    std::atomic<int32_t> refs_{1};
};

// Base of the item classes: kind, count (starts at 1) and payload.
class CMetadataItem : public MD_MetadataItem {
public:
    MetadataKind* GetType(MetadataKind* out) const override;
    void* GetData() const override { return payload_; }
    void Release() override;
    int32_t AddRef() override;
    const MetadataKind& Kind() const { return kind_; }

protected:
    CMetadataItem() = default;
    explicit CMetadataItem(const MetadataKind& kind) : kind_(kind) {}
    ~CMetadataItem() override = default;

    MetadataKind kind_{};
    std::atomic<int32_t> refs_{1};
    void* payload_ = nullptr;
};

// EXIF, TIFF and GPS tags as a raw chain (owned).
class CExifMetadataItem : public CMetadataItem {
public:
    explicit CExifMetadataItem(ExifRawEntry* chain);
    // A new chain built from the table (in reverse table order).
    explicit CExifMetadataItem(const ExifMetadata& table) : CExifMetadataItem(table.BuildRawChain()) {}
    const ExifRawEntry* Chain() const { return static_cast<const ExifRawEntry*>(payload_); }

protected:
    ~CExifMetadataItem() override;
};

// Media fields: the EXIF entry layout with field numbers from 0xF000.
class CMediaMetadataItem : public CMetadataItem {
public:
    explicit CMediaMetadataItem(ExifRawEntry* chain);
    explicit CMediaMetadataItem(const MediaMetadata& table) : CMediaMetadataItem(table.BuildRawChain()) {}

protected:
    ~CMediaMetadataItem() override;
};

// IPTC datasets as a raw chain (owned).
class CIptcMetadataItem : public CMetadataItem {
public:
    explicit CIptcMetadataItem(IptcRawRecord* chain);
    explicit CIptcMetadataItem(const IptcMetadata& table) : CIptcMetadataItem(table.BuildRawChain()) {}
    const IptcRawRecord* Chain() const { return static_cast<const IptcRawRecord*>(payload_); }
    // The chain for changing it in place; a new head takes the old one's place (nothing is freed).
    IptcRawRecord* MutableChain() { return static_cast<IptcRawRecord*>(payload_); }
    void SetChainHead(IptcRawRecord* head) { payload_ = head; }

protected:
    CIptcMetadataItem(const MetadataKind& kind, IptcRawRecord* chain);
    ~CIptcMetadataItem() override;
};

// The suite's own fields, laid out as IPTC datasets.
class CVykMetadataItem : public CIptcMetadataItem {
public:
    explicit CVykMetadataItem(IptcRawRecord* chain);
    explicit CVykMetadataItem(const VykMetadata& table) : CVykMetadataItem(table.BuildRawChain()) {}
};

// A length-prefixed block: 32-bit count n, then n bytes. GetData answers the count's address.
class CBlobMetadataItem : public CMetadataItem {
public:
    CBlobMetadataItem(const MetadataKind& kind, const void* bytes, uint32_t length);
    // Bytes after the count, and the count; null and 0 without payload.
    const uint8_t* Bytes() const;
    uint32_t Length() const;

protected:
    CBlobMetadataItem() = default;
    ~CBlobMetadataItem() override;
    // Takes a block of 4 + n bytes from malloc whose first word is n.
    void Adopt(const MetadataKind& kind, void* block);
};

// A whole file as a blob; the payload stays null when the file cannot be read.
class CFileMetadataItem : public CBlobMetadataItem {
public:
    CFileMetadataItem(const MetadataKind& kind, const std::filesystem::path& path);
};

// A narrow text and its terminating zero as a blob.
class CStringMetadataItem : public CBlobMetadataItem {
public:
    CStringMetadataItem(const MetadataKind& kind, const char* text);
};

// A copy of a record whose first 32-bit field is its own size, as a blob.
class CImageResolutionMetadata : public CBlobMetadataItem {
public:
    CImageResolutionMetadata(const MetadataKind& kind, const void* record);
};

// Finders: each visits every item and answers the payload of the last item of the kind, or
// null. The answer lives as long as the list holds the item.
const ExifRawEntry* FindExifMetadata(const MD_MetadataList* list);
const IptcRawRecord* FindIptcMetadata(const MD_MetadataList* list);
const IptcRawRecord* FindVykMetadata(const MD_MetadataList* list);
const ExifRawEntry* FindMediaMetadata(const MD_MetadataList* list);
const uint8_t* FindBlobOfType(const MD_MetadataList* list, const MetadataKind& kind, uint32_t* length = nullptr);
const uint8_t* FindColorProfileBlob(const MD_MetadataList* list, uint32_t* length = nullptr);
const uint8_t* FindAudioBlob(const MD_MetadataList* list, uint32_t* length = nullptr);
const uint8_t* FindTextBlob(const MD_MetadataList* list, uint32_t* length = nullptr);
const uint8_t* FindDevelopSettingsBlob(const MD_MetadataList* list, uint32_t* length = nullptr);
const uint8_t* FindAuxiliaryBlob(const MD_MetadataList* list, uint32_t* length = nullptr);
// The resolution record only when its block holds 12 bytes or more.
const md::ResolutionRecord* FindImageResolution(const MD_MetadataList* list, uint32_t* length = nullptr);

bool HasItemOfType(const MD_MetadataList* list, const MetadataKind& kind);
// The first item of the kind with a reference the caller releases, or null.
MD_MetadataItem* FindItemOfType(const MD_MetadataList* list, const MetadataKind& kind);
// Adds to the destination every item of the source whose kind the destination lacks.
void MergeMissingItems(MD_MetadataList* destination, const MD_MetadataList* source);
// Sets the EXIF orientation (tag 274) of the list to 1, for pixels that a decoder or develop mode
// already turned upright; a list without the tag is left as it is.
void MarkExifUpright(CMetadataList* list);

// The names other callers know these by.
inline bool ListHasKind(const MD_MetadataList* list, const MetadataKind& kind) { return HasItemOfType(list, kind); }
inline void MergeMetadataLists(MD_MetadataList* target, const MD_MetadataList* source) {
    MergeMissingItems(target, source);
}

// Releases a list or item on scope exit.
template <class T>
struct MetadataRelease {
    void operator()(T* p) const {
        if (p) p->Release();
    }
};
