// The metadata fields of the category trees' auto-category section and their values: the full
// field set, the configurable set kept in the category tree options, the value tables (loaded
// at once, or from the catalog on one worker thread), the stored selections of the view filter
// and the catalog query phrases of selected values. One provider per browser frame.
//
// Threads: the user-interface thread builds the field sets and asks; the worker loads catalog
// values, one request at a time, and answers through the callback its requester bound. Value
// tables are replaced whole under the provider's lock, never changed in place, so a table
// handed out stays as it was. A requester unbinds before its window goes: from then on nothing
// reaches it, and an answer being delivered finishes first.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BrowserTrees/CategoryTreeItems.h"
#include "Catalog/records/QueryRecords.h"
#include "Foundation/ThreadLib.h"
#include "Foundation/ThreadStore.h"
#include "Options/OptionsPtr.h"
#include "Options/TreeOptions.h"

class CDataManager;
class MetadataField;

// One item of a field's lookup list: a text and the range of values it stands for.
struct MetadataLookupItem {
    enum ValueKind : int32_t { kInteger = 3, kFloating = 7 };
    enum RangeKind : int32_t { kBothEnds = 1, kFromLow = 2, kUpToHigh = 3 };
    int32_t valueKind = kInteger;
    int32_t rangeKind = kBothEnds;
    double low = 0, high = 0;
    std::wstring text;
};

class CMetadataFieldNode : public CCategoryTreeBaseItem {
public:
    enum LoadKind : int32_t { kLookupList = 1, kCatalogValues = 2, kKnownValues = 3 };

    // Named by the field.
    CMetadataFieldNode(const MetadataField* field, int32_t loadKind, int32_t sortFlag, int32_t setFlag, int32_t image);
    CMetadataFieldNode(UINT nameID, const MetadataField* field, int32_t loadKind, int32_t sortFlag, int32_t setFlag,
                       int32_t image);
    CMetadataFieldNode(std::wstring name, const MetadataField* field, int32_t loadKind, int32_t sortFlag,
                       int32_t setFlag, int32_t image);

    std::wstring GetText() const override { return m_name; }
    const MetadataField* GetField() const { return m_field; }
    int32_t GetLoadKind() const { return m_loadKind; }
    int32_t GetSortFlag() const { return m_sortFlag; }
    int32_t GetSetFlag() const { return m_setFlag; }
    // Cleared when a load finds no value; the worker writes it.
    bool HasChildren() const { return m_hasChildren.load(std::memory_order_acquire); }
    void SetHasChildren(bool on) { m_hasChildren.store(on, std::memory_order_release); }
    // -1 and 0 without a field.
    int32_t GetFieldIndex() const;
    int64_t GetFieldDBID() const;
    int32_t GetValueType() const;

private:
    std::wstring m_name;
    const MetadataField* m_field;  // the metadata handler's, which outlives the provider
    int32_t m_loadKind;
    std::atomic<bool> m_hasChildren{true};
    int32_t m_sortFlag;
    int32_t m_setFlag;  // 0 the full set, 1 the configurable set
};

class CMetadataValueNode : public CCategoryTreeBaseItem {
public:
    CMetadataValueNode(const CMetadataFieldNode& field, const MetadataLookupItem& lookup, int32_t image);
    CMetadataValueNode(const CMetadataFieldNode& field, const std::wstring& text, int32_t image);
    // Shown as `text`, compared as the value in decimal.
    CMetadataValueNode(const CMetadataFieldNode& field, const std::wstring& text, int64_t value, int32_t image);
    // A copy with image -1.
    explicit CMetadataValueNode(const CMetadataValueNode& other);

    std::wstring GetText() const override { return m_display; }
    const std::optional<MetadataLookupItem>& GetLookupItem() const { return m_lookup; }
    const std::wstring& GetValueText() const { return m_value; }
    int32_t GetLoadKind() const { return m_loadKind; }
    int32_t GetSetFlag() const { return m_setFlag; }
    int32_t GetFieldIndex() const { return m_fieldIndex; }
    int64_t GetFieldDBID() const { return m_fieldDBID; }
    int32_t GetValueType() const { return m_valueType; }
    const std::wstring& GetFieldName() const { return m_fieldName; }
    // Same display text (with case), same field and same set.
    bool IsSameValue(const CMetadataValueNode& other) const;

private:
    CMetadataValueNode(const CMetadataFieldNode& field, std::wstring value, std::wstring display, int32_t image);

    std::optional<MetadataLookupItem> m_lookup;
    std::wstring m_value;
    std::wstring m_display;
    int32_t m_loadKind, m_setFlag, m_fieldIndex;
    int64_t m_fieldDBID;
    int32_t m_valueType;
    std::wstring m_fieldName;
};

class CMetadataTreeProvider {
public:
    using FieldNodePtr = std::shared_ptr<CMetadataFieldNode>;
    using ValueNodePtr = std::shared_ptr<CMetadataValueNode>;
    using ValueTable = std::vector<ValueNodePtr>;
    using ValueTablePtr = std::shared_ptr<const ValueTable>;
    using FieldSet = std::vector<FieldNodePtr>;  // in the set's order

    // The answers a category tree asks for (its private messages).
    static constexpr int32_t kValuesLoaded = 0x0400 + 300;
    static constexpr int32_t kSelectValueLoaded = 0x0400 + 302;
    static constexpr int32_t kAddValueLoaded = 0x0400 + 303;
    static constexpr int32_t kCheckValueLoaded = 0x0400 + 304;
    static constexpr int32_t kFileTypeField = 43;

    // Runs on the worker; posts to the requester's window and returns.
    using ResultCallback = std::function<void(int32_t message, const std::wstring& text, const FieldNodePtr& node)>;
    // The lookup items of a field slot; false when there are none.
    using LookupSource = std::function<bool(int32_t slot, std::vector<MetadataLookupItem>& items)>;
    // The plug-in format of an extension ("JPG"), 0 when no plug-in reads it.
    using FormatSource = std::function<uint32_t(const std::wstring& extension)>;

    // The format source defaults to the data manager's plug-in manager, the lookup source to the
    // data layer's value ranges of the numeric fields.
    CMetadataTreeProvider(CDataManager* manager, int32_t image, OptionsPtr<CCategoryTreeOptions> options);
    // Stops the worker and waits for it.
    ~CMetadataTreeProvider();
    CMetadataTreeProvider(const CMetadataTreeProvider&) = delete;
    CMetadataTreeProvider& operator=(const CMetadataTreeProvider&) = delete;

    void SetLookupSource(LookupSource source) { m_lookups = std::move(source); }
    void SetFormatSource(FormatSource source) { m_formats = std::move(source); }

    void BuildFieldSets();
    // Byte count 0 (or records that cannot be read) gives the default set.
    void LoadConfiguredFields();
    void SaveConfiguredFields();
    FieldSet GetFullFieldMap() const;
    FieldSet GetConfiguredFieldMap() const;
    void SetIconIndex(int32_t image) { m_image.store(image, std::memory_order_relaxed); }

    // The node's values: catalog values as last loaded (null before), known and lookup values
    // built on first request (null when there are none).
    ValueTablePtr GetValueNodes(const CMetadataFieldNode* node);
    FieldNodePtr FindConfiguredField(const CMetadataFieldNode* node);
    bool IsConfigured(const CMetadataFieldNode* node) const;
    bool HasField(int32_t slot) const;
    void RemoveConfiguredField(const CMetadataFieldNode* node);
    void DropValues(const CMetadataFieldNode* node);

    // A requester (a tree's window) and its answers' way back.
    void Bind(const void* target, ResultCallback callback);
    void Unbind(const void* target);
    // Loads the node's catalog values on the worker, then answers `message` with `text` and the
    // node to the target. Waits only until the worker is idle, never for the answer.
    void RequestValues(const void* target, int32_t message, const std::wstring& text, FieldNodePtr node);

    // The view filter's stored selection.
    static size_t GetSelectionSize(const ValueTable& values);
    static void WriteSelection(const ValueTable& values, std::vector<uint8_t>& out);
    // Values of fields no longer in their set are skipped; false when the bytes do not read.
    bool ReadSelection(const uint8_t* bytes, size_t count, ValueTable& out);
    ValueNodePtr FindOrAddValue(const FieldNodePtr& node, const std::wstring& value, const std::wstring& display,
                                ValueTable& table);

    // One phrase per field, in the order of each field's first value. `anyOf` picks operator 9
    // for the lists of kinds 9 and 11.
    static void BuildQueryPhrases(const ValueTable& values, bool anyOf, std::vector<CDBQueryPhraseRec>& out);

private:
    struct Request {
        const void* target = nullptr;
        int32_t message = 0;
        std::wstring text;
        FieldNodePtr node;
    };
    using ValueMap = std::map<const CMetadataFieldNode*, ValueTablePtr>;

    FieldNodePtr MakeNode(int32_t slot, UINT nameID, int32_t loadKind, int32_t sortFlag, int32_t setFlag) const;
    void MakeDefaultConfiguredSet();
    FieldSet& SetOf(int32_t setFlag) { return setFlag ? m_configured : m_full; }
    ValueMap& ValuesOf(int32_t setFlag) { return setFlag ? m_configuredValues : m_fullValues; }
    FieldNodePtr FindInSet(int32_t setFlag, int32_t slot) const;
    // Known or lookup values, built now.
    ValueTable BuildValues(const CMetadataFieldNode& node) const;
    void Work();
    void Load(const Request& request);

    CDataManager* m_manager;
    std::atomic<int32_t> m_image;
    OptionsPtr<CCategoryTreeOptions> m_options;
    LookupSource m_lookups;
    FormatSource m_formats;

    mutable std::mutex m_lock;  // the sets, the value maps, the callbacks and the pending request
    FieldSet m_full, m_configured;
    ValueMap m_fullValues, m_configuredValues;
    std::map<const void*, ResultCallback> m_callbacks;
    Request m_pending;

    CThreadStore m_threads;
    CThreadStore::QuitPtr m_quit;
    std::once_flag m_started;
    std::thread m_worker;
    ThreadLib::Semaphore m_work{0, 1};
    ThreadLib::Semaphore m_idle{1, 1};
};
