// The file item of one item on a camera or scanner: a device root, a folder, or a picture,
// video or sound. It has no asset and no catalog record: it answers from the device's
// properties as the controller read them, and answers questions that make no sense for a
// device item with 0, false or an empty text.
#pragma once

#include <map>
#include <vector>

#include "Data/DirEntry.h"
#include "Data/WiaBackend.h"

struct FILETIME;

class CWIAEntry : public CDirEntry {
public:
    // The size unit after the kilobyte count.
    static constexpr int32_t kSizeUnitText = 17117;

    CWIAEntry(wia::ItemKey item, DirEntryRefCountPtr parent, CDataManager* manager);

    void Reset();
    bool GetProperty(uint32_t id, wia::Value& value) const;
    void SetProperty(uint32_t id, wia::Value value);
    void AddChild(DirEntryRefCountPtr child) { m_children.push_back(std::move(child)); }
    const std::vector<DirEntryRefCountPtr>& GetChildren() const { return m_children; }
    DirEntryRefCountPtr GetParent() const { return m_parent; }

    // A 24-bit thumbnail, three bytes a pixel.
    void SetThumbnail(int32_t width, int32_t height, std::vector<uint8_t> pixels);
    bool HasThumbnail() const { return !m_thumbnail.empty(); }
    const std::vector<uint8_t>& GetThumbnail(int32_t& width, int32_t& height) const;

    // The key of the item in the back end's table; 0 when not registered.
    wia::ItemKey GetKey() const { return m_key; }
    void SetKey(wia::ItemKey key) { m_key = key; }
    void SetDescription(std::wstring text) { m_description = std::move(text); }
    void SetDeviceID(std::wstring id) { m_deviceID = std::move(id); }
    const std::wstring& GetDeviceID() const { return m_deviceID; }
    void SetDeviceDescription(std::wstring text) { m_deviceDescription = std::move(text); }
    const std::wstring& GetDeviceDescription() const { return m_deviceDescription; }

    // The cached item flags (kFile, kFolder, ...); 0 when the device gave none.
    int32_t GetFlags() const;
    void ClearFileFlag();

    std::wstring GetPath(bool useTarget) const override;
    bool IsFolder(bool useTarget, bool resolve) override;
    uint64_t GetFileSize() override;
    bool GetWidth(int32_t& width, int32_t readMode) override;
    bool GetHeight(int32_t& height, int32_t readMode) override;
    bool GetMetadataValue(int32_t fieldID, MetadataValue& value, int32_t readMode, bool resolve) override;
    bool SetMetadataValue(int32_t, const MetadataValue&, int32_t, bool) override { return false; }
    int64_t GetAssetID(bool) override { return 0; }

    // The item name, with "." and the extension for a file that has one.
    std::wstring GetDisplayName() const;
    // For a file only: the same; empty otherwise (so a folder has no icon by extension).
    std::wstring GetName() const;
    // The cached item time, the same for all five dates of an item.
    bool GetModifiedTime(FILETIME& time) const;
    bool GetCreatedTime(FILETIME& time) const { return GetModifiedTime(time); }
    bool GetAccessedTime(FILETIME& time) const { return GetModifiedTime(time); }
    bool GetCatalogDate(FILETIME& time) const { return GetModifiedTime(time); }
    bool GetExifDate(FILETIME& time) const { return GetModifiedTime(time); }
    bool GetSize(uint32_t& size) const;
    bool GetFileSizeText(std::wstring& text) const;  // kilobytes, rounded down, then text 17117
    bool GetDimensionsText(std::wstring& text);      // "W x H"
    const std::wstring& GetDisplayPath() const { return m_description; }

    bool IsDriveRoot() const { return GetFlags() & wia::kRoot; }
    bool IsNotFolder() const { return GetFlags() & wia::kFile; }
    bool HasVideo() const { return GetFlags() & wia::kVideo; }
    bool HasAudio() const { return GetFlags() & wia::kAudio; }
    // Fixed answers: a device item can be copied from, never renamed, deleted or moved as
    // a file (deleting goes through the controller), and is neither a file nor a shortcut.
    static bool CanCopy() { return true; }
    static bool CanRename() { return false; }
    static bool CanDelete() { return false; }
    static bool CanMove() { return false; }
    static bool IsFile() { return false; }
    static bool IsShortcut() { return false; }
    int64_t GetFileTypeID() override { return IsFolder(false, false) ? 1 : 0; }

private:
    std::map<uint32_t, wia::Value> m_properties;
    wia::ItemKey m_key = 0;
    std::vector<DirEntryRefCountPtr> m_children;
    DirEntryRefCountPtr m_parent;
    std::wstring m_description;
    std::wstring m_deviceID;
    std::vector<uint8_t> m_thumbnail;
    int32_t m_thumbWidth = 0;
    int32_t m_thumbHeight = 0;
    std::wstring m_deviceDescription;
    CDataManager* m_manager;
};
