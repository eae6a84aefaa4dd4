// Which formats an encoder plug-in can write, cached for the life of the process by image type
// and by file extension: a selection asks it for every item, and the plug-in manager is asked
// only the first time a type or extension comes along. The batch code asks it from its own
// threads, so every look-up and insertion is under the map's lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Foundation/HashTable.h"

class CPlugInManager;
class PlugIn;

// The encoder look-ups the map makes on a miss: the plug-in manager's, or a test's.
class IEncoderLookup {
public:
    virtual ~IEncoderLookup() = default;
    // The first enabled encoder plug-in that lists the image type (a format id) or the
    // extension (without the dot); null for none.
    virtual const PlugIn* FindEncoderByFormat(int32_t imageType) = 0;
    virtual const PlugIn* FindEncoderByExtension(const std::wstring& extension) = 0;
};

// The look-ups of a plug-in manager (null: the image plug-in manager of the process).
class CPlugInEncoderLookup : public IEncoderLookup {
public:
    explicit CPlugInEncoderLookup(const CPlugInManager* manager = nullptr) : m_manager(manager) {}
    const PlugIn* FindEncoderByFormat(int32_t imageType) override;
    const PlugIn* FindEncoderByExtension(const std::wstring& extension) override;

private:
    const CPlugInManager* Manager() const;
    const CPlugInManager* m_manager;
};

class CIsEncodableMap {
public:
    // Extensions longer than this are never kept (none names a format).
    static constexpr size_t kMaxExtension = 260;

    // The one map of the process. Tests make their own.
    static CIsEncodableMap& Get();
    CIsEncodableMap();
    CIsEncodableMap(const CIsEncodableMap&) = delete;
    CIsEncodableMap& operator=(const CIsEncodableMap&) = delete;

    // True with the kept value (1 encodable, 0 not); false and 0 for a key not kept.
    bool LookupImageType(int32_t imageType, int32_t& value) const;
    bool LookupExtension(const std::wstring& extension, int32_t& value) const;
    // Keeps the value unless the key is there already (then the first value stays).
    void InsertImageType(int32_t imageType, int32_t value);
    void InsertExtension(const std::wstring& extension, int32_t value);

    // The encoder test of an image type: the kept answer, else the look-up's, kept. An encoder
    // counts unless it is the DNG writer or the RAW decoder plug-in.
    bool IsImageTypeEncodable(int32_t imageType, IEncoderLookup& encoders);
    // The same by the extension of a path; a path without one is not encodable and keeps nothing.
    // Extensions are kept as spelled ("JPG" and "jpg" are two keys with the same answer).
    bool IsPathEncodable(const std::wstring& path, IEncoderLookup& encoders);

    int GetImageTypeCount() const;
    int GetExtensionCount() const;

    // The extension of a path's last component, without the dot; empty for none (a name
    // that begins with its only dot has none).
    static std::wstring ExtensionOf(const std::wstring& path);

private:
    struct ImageType {
        explicit ImageType(int32_t type, int32_t flag) : key(type), value(flag) {}
        int HashKey() const { return key; }
        ImageType* m_hashNext = nullptr;
        int32_t key;
        int32_t value;
    };
    struct Extension {
        Extension(std::wstring text, int32_t flag) : key(std::move(text)), value(flag) {}
        const wchar_t* HashKey() const { return key.c_str(); }
        Extension* m_hashNext = nullptr;
        std::wstring key;
        int32_t value;
    };

    mutable std::mutex m_lock;
    HashTable<ImageType> m_types{97};
    HashTable<Extension> m_extensions{199};
};
