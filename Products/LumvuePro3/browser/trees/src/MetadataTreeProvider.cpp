/*
 * Keeps two sets of metadata fields, the full one and the configurable one, with a table of value
 * nodes for each opened field, and turns chosen values into stored bytes or query phrases. Fixed
 * lists and ranges are built on the calling thread when first asked for; values that live in the
 * catalog are loaded by one worker thread, which handles a single request at a time and answers
 * through a bound callback. m_lock guards the sets, the tables, the callbacks and the pending
 * request. The tables are found by the address of the field node, so replacing a set must also
 * clear its tables.
 */
#include "BrowserTrees/MetadataTreeProvider.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Data/DataManager.h"
#include "Data/MetadataField.h"
#include "Data/MetadataGroups.h"
#include "Data/MetadataHandler.h"
#include "PlugIns/PlugInManager.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// A row becomes a node through MakeNode. A slot for which the handler has no field gives no node,
// so a table may name more fields than a catalog holds.
struct FieldRow {
    int32_t slot;
    UINT nameID;  // 0: the field's own name
    int32_t load, sort;
};

// The full set, in its order.
constexpr FieldRow kFullSet[] = {
    {8, 12097, 1, 0},  {17, 0, 2, 1},     {43, 179, 3, 0},   {22, 0, 3, 1},     {71, 0, 3, 0},     {88, 0, 3, 0},
    {87, 0, 3, 0},     {86, 0, 3, 0},     {354, 0, 3, 0},    {358, 176, 3, 1},  {356, 177, 3, 1},  {54, 178, 2, 1},
    {55, 180, 2, 1},   {200, 181, 2, 1},  {68, 0, 2, 1},     {375, 182, 2, 1},  {364, 0, 3, 1},    {377, 0, 3, 1},
    {62, 0, 2, 1},     {355, 183, 3, 1},  {366, 0, 2, 1},    {368, 0, 2, 1},    {370, 0, 2, 1},    {89, 0, 1, 0},
    {115, 0, 3, 1},    {73, 0, 1, 0},     {195, 12224, 2, 1}, {208, 12225, 2, 1}, {224, 12226, 2, 1}, {247, 12227, 2, 1},
    {262, 12228, 2, 1}, {318, 12229, 2, 1}, {69, 191, 1, 0},  {70, 192, 1, 0},
};

// The configurable set of options that hold none.
constexpr FieldRow kDefaultSet[] = {
    {22, 0, 3, 1}, {73, 0, 1, 0}, {17, 0, 2, 1}, {364, 0, 3, 1}, {43, 179, 3, 0},
    {8, 12097, 1, 0}, {69, 191, 1, 0}, {70, 192, 1, 0}, {89, 0, 1, 0},
};

// The file types field lists these formats, in this order, where a plug-in reads them.
constexpr const wchar_t* kFileTypeExtensions[] = {L"BMP", L"GIF", L"JPG", L"PNG", L"PSD", L"PSP", L"APD", L"CRW",
                                                  L"CR2", L"DNG", L"NEF", L"ORF", L"MRW", L"PEF", L"RAF", L"SRF"};

bool IsListKind(int32_t kind) {
    return kind == MetadataField::kClosedList || kind == MetadataField::kOpenList || kind == MetadataField::kOpenList2;
}

// The lowest byte goes first on any machine: 0x0102 is stored as 02 01 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
// The length in front counts UTF-8 bytes, not characters, since the reader takes that many bytes.
void PutText(std::vector<uint8_t>& out, const std::wstring& text) {
    const std::string utf8 = win::WideToUtf8(text);
    Put32(out, uint32_t(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}
// No value comes back when the length or the announced bytes run past the end; an empty text is a
// value and differs from that.
std::optional<std::wstring> TakeText(win::ByteCursor& cursor) {
    const std::optional<uint32_t> n = cursor.u32();
    if (!n) return std::nullopt;
    const auto bytes = cursor.bytes(*n);
    if (!bytes) return std::nullopt;
    return win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// A value range of the data layer as a lookup item: integers stay integers, numbers and rationals
// compare as floating values; an "at most" range keeps its one bound as the high end.
MetadataLookupItem LookupItemOf(const CMetadataGroupDefn& range) {
    MetadataLookupItem item;
    item.valueKind = range.kind == CMetadataGroupDefn::kInteger ? MetadataLookupItem::kInteger
                                                                : MetadataLookupItem::kFloating;
    // The mode is carried over as it is and later compared with MetadataLookupItem's constants in
    // BuildQueryPhrases, so the numbering of the two enumerations has to agree.
    item.rangeKind = range.mode;
    // An "at most" range with the bound 100 in `low` becomes low 0 and high 100.
    item.low = range.mode == CMetadataGroupDefn::kAtMost ? 0 : range.low;
    item.high = range.mode == CMetadataGroupDefn::kAtMost ? range.low : range.high;
    item.text = LoadResourceString(nullptr, UINT(range.labelID));
    return item;
}

std::wstring Format(const wchar_t* format, double value) {
    wchar_t text[64];
    std::swprintf(text, 64, format, value);
    return text;
}

}  // namespace

// ---- nodes ------------------------------------------------------------------------------------

CMetadataFieldNode::CMetadataFieldNode(std::wstring name, const MetadataField* field, int32_t loadKind,
                                       int32_t sortFlag, int32_t setFlag, int32_t image)
    : CCategoryTreeBaseItem(kMetadataField, name, image), m_name(std::move(name)), m_field(field),
      m_loadKind(loadKind), m_sortFlag(sortFlag), m_setFlag(setFlag) {}

CMetadataFieldNode::CMetadataFieldNode(const MetadataField* field, int32_t loadKind, int32_t sortFlag, int32_t setFlag,
                                       int32_t image)
    : CMetadataFieldNode(field ? field->GetName() : std::wstring(), field, loadKind, sortFlag, setFlag, image) {}

CMetadataFieldNode::CMetadataFieldNode(UINT nameID, const MetadataField* field, int32_t loadKind, int32_t sortFlag,
                                       int32_t setFlag, int32_t image)
    : CMetadataFieldNode(LoadResourceString(nullptr, nameID), field, loadKind, sortFlag, setFlag, image) {}

// -1 marks a node without a field. GetValueNodes builds nothing for such a node and
// SaveConfiguredFields leaves it out.
int32_t CMetadataFieldNode::GetFieldIndex() const { return m_field ? m_field->GetID() : -1; }
int64_t CMetadataFieldNode::GetFieldDBID() const { return m_field ? m_field->GetDBID() : 0; }
int32_t CMetadataFieldNode::GetValueType() const { return m_field ? m_field->GetKind() : 0; }

// The field's facts are copied, not referenced, so a value node stays usable after its field node
// has left the set. The base is initialised before the members, so it gets the display text before
// that text is moved away.
CMetadataValueNode::CMetadataValueNode(const CMetadataFieldNode& field, std::wstring value, std::wstring display,
                                       int32_t image)
    : CCategoryTreeBaseItem(kMetadataValue, display, image), m_value(std::move(value)), m_display(std::move(display)),
      m_loadKind(field.GetLoadKind()), m_setFlag(field.GetSetFlag()), m_fieldIndex(field.GetFieldIndex()),
      m_fieldDBID(field.GetFieldDBID()), m_valueType(field.GetValueType()), m_fieldName(field.GetText()) {}

CMetadataValueNode::CMetadataValueNode(const CMetadataFieldNode& field, const MetadataLookupItem& lookup, int32_t image)
    : CMetadataValueNode(field, std::wstring(), lookup.text, image) {
    // The value text stays empty for a range; the presence of m_lookup is what makes
    // BuildQueryPhrases treat the node as one.
    m_lookup = lookup;
}

CMetadataValueNode::CMetadataValueNode(const CMetadataFieldNode& field, const std::wstring& text, int32_t image)
    : CMetadataValueNode(field, text, text, image) {}

// The value kept for queries and storage is the number in decimal, while the text is only shown:
// an item with ID 12 and the text "Blue" has the value "12".
CMetadataValueNode::CMetadataValueNode(const CMetadataFieldNode& field, const std::wstring& text, int64_t value,
                                       int32_t image)
    : CMetadataValueNode(field, std::to_wstring(value), text, image) {}

// The base item is built anew with image -1 instead of being copied, so a copy does not take over
// the image of its source.
CMetadataValueNode::CMetadataValueNode(const CMetadataValueNode& other)
    : CCategoryTreeBaseItem(kMetadataValue, other.m_display, -1), m_lookup(other.m_lookup), m_value(other.m_value),
      m_display(other.m_display), m_loadKind(other.m_loadKind), m_setFlag(other.m_setFlag),
      m_fieldIndex(other.m_fieldIndex), m_fieldDBID(other.m_fieldDBID), m_valueType(other.m_valueType),
      m_fieldName(other.m_fieldName) {}

// The shown text, the field and the set decide; the stored value is not compared. The same text
// under the same field is therefore a different value in the full set and in the configured one.
bool CMetadataValueNode::IsSameValue(const CMetadataValueNode& other) const {
    return m_display == other.m_display && m_fieldIndex == other.m_fieldIndex && m_setFlag == other.m_setFlag;
}

// ---- the provider -----------------------------------------------------------------------------

CMetadataTreeProvider::CMetadataTreeProvider(CDataManager* manager, int32_t image,
                                             OptionsPtr<CCategoryTreeOptions> options)
    : m_manager(manager), m_image(image), m_options(std::move(options)), m_quit(new CThreadStore::CQuitThread) {
    // A missing manager, a missing plug-in manager and an unknown format all end as 0, the one
    // result BuildValues has to test for. The manager is captured as a plain pointer and must
    // outlive the provider.
    m_formats = [manager](const std::wstring& extension) -> uint32_t {
        const CPlugInManager* plugIns = manager ? manager->GetPlugInManager() : nullptr;
        const uint32_t format = plugIns ? plugIns->GetFormatByExtension(extension.c_str()) : 0;
        return format == PI_FORMAT_UNKNOWN ? 0 : format;
    };
    // The lookup lists with ranges are the data layer's value ranges of the numeric fields.
    m_lookups = [](int32_t slot, std::vector<MetadataLookupItem>& items) {
        for (const CMetadataGroupDefn& range : CMetadataGroupDefinitions::Lookup(slot)) items.push_back(LookupItemOf(range));
        return !items.empty();
    };
}

CMetadataTreeProvider::~CMetadataTreeProvider() {
    // The order matters. The quit flag is set before m_work is released, so the woken worker sees
    // it and leaves its loop. The join comes before the members go, because the worker uses them
    // through `this`. Closing m_idle last makes a RequestValues call that still waits there return
    // without posting.
    m_quit->SetQuitRequested(1);
    m_work.Release();
    m_threads.StopAllThreads(0);
    if (m_worker.joinable()) m_worker.join();
    m_idle.Close();
}

CMetadataTreeProvider::FieldNodePtr CMetadataTreeProvider::MakeNode(int32_t slot, UINT nameID, int32_t loadKind,
                                                                    int32_t sortFlag, int32_t setFlag) const {
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(slot) : nullptr;
    if (!field) return nullptr;
    const int32_t image = m_image.load(std::memory_order_relaxed);
    // A name the bundle does not hold falls back to the field's own: no row without a text.
    const bool named = nameID && !LoadResourceString(nullptr, nameID).empty();
    return named ? std::make_shared<CMetadataFieldNode>(nameID, field, loadKind, sortFlag, setFlag, image)
                  : std::make_shared<CMetadataFieldNode>(field, loadKind, sortFlag, setFlag, image);
}

// The nodes are made before the lock is taken, so m_lock is held only for the exchange.
void CMetadataTreeProvider::BuildFieldSets() {
    FieldSet full;
    for (const FieldRow& row : kFullSet)
        if (FieldNodePtr node = MakeNode(row.slot, row.nameID, row.load, row.sort, 0)) full.push_back(std::move(node));
    {
        std::lock_guard lock(m_lock);
        m_full = std::move(full);
        // The tables are keyed by raw node addresses. Left in place, an old entry could be found
        // again by a new node that happens to get the address of a freed one.
        m_fullValues.clear();
    }
    LoadConfiguredFields();
}

void CMetadataTreeProvider::MakeDefaultConfiguredSet() {
    FieldSet set;
    for (const FieldRow& row : kDefaultSet)
        if (FieldNodePtr node = MakeNode(row.slot, row.nameID, row.load, row.sort, 1)) set.push_back(std::move(node));
    std::lock_guard lock(m_lock);
    m_configured = std::move(set);
    m_configuredValues.clear();
}

void CMetadataTreeProvider::LoadConfiguredFields() {
    std::vector<uint8_t> bytes;
    if (!!m_options) {
        auto options = m_options.Lock();
        // The stored size is brought into range at both ends: a negative one counts as 0, and one
        // beyond the buffer is cut to the buffer's length.
        const size_t size = size_t(std::max(0, options->m_commonlyUsedSize));
        bytes.assign(options->m_commonlyUsed.begin(),
                     options->m_commonlyUsed.begin() + std::min(size, options->m_commonlyUsed.size()));
    }
    FieldSet set;
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    win::ByteCursor cursor(bytes.data(), bytes.size());
    while (handler && !cursor.empty()) {
        // Each declarator is completed before the next one starts, so the three numbers are read
        // in the order in which SaveConfiguredFields writes them.
        const auto slot = cursor.i32(), load = cursor.i32(), sort = cursor.i32();
        const std::optional<std::wstring> name = TakeText(cursor);
        if (!slot || !load || !sort || !name) break;  // a damaged tail: what was read stays
        const MetadataField* field = handler->GetField(*slot);
        // The record has been read to its end by now, so skipping it leaves the cursor at the
        // start of the next one.
        if (!field || *load < CMetadataFieldNode::kLookupList || *load > CMetadataFieldNode::kKnownValues) continue;
        bool repeated = false;
        // When a slot is stored twice, the first record wins. FindInSet looks fields up by slot
        // and would never reach a second node.
        for (const FieldNodePtr& node : set) repeated = repeated || node->GetFieldIndex() == *slot;
        if (!repeated)
            set.push_back(std::make_shared<CMetadataFieldNode>(*name, field, *load, *sort, 1,
                                                               m_image.load(std::memory_order_relaxed)));
    }
    // Options that hold nothing, or nothing usable, give the default set. The call stands before
    // the lock because MakeDefaultConfiguredSet takes m_lock itself.
    if (set.empty()) return MakeDefaultConfiguredSet();
    std::lock_guard lock(m_lock);
    m_configured = std::move(set);
    m_configuredValues.clear();
}

// Works on a copy of the set, so m_lock is not held while the options are locked and saved. A
// record is three 32-bit numbers, then the name with its length: the name "Size" makes 12 + 4 + 4
// = 20 bytes. LoadConfiguredFields must read the same layout.
void CMetadataTreeProvider::SaveConfiguredFields() {
    std::vector<uint8_t> bytes;
    for (const FieldNodePtr& node : GetConfiguredFieldMap()) {
        if (node->GetFieldIndex() == -1) continue;
        Put32(bytes, uint32_t(node->GetFieldIndex()));
        Put32(bytes, uint32_t(node->GetLoadKind()));
        Put32(bytes, uint32_t(node->GetSortFlag()));
        PutText(bytes, node->GetText());
    }
    if (!m_options) return;
    auto options = m_options.Lock();
    options->SetCommonlyUsed(bytes.data(), int(bytes.size()));
    options->Save();
}

// Returns a copy of the list that shares its nodes, so the caller can walk it without the lock
// while the set changes.
CMetadataTreeProvider::FieldSet CMetadataTreeProvider::GetFullFieldMap() const {
    std::lock_guard lock(m_lock);
    return m_full;
}

CMetadataTreeProvider::FieldSet CMetadataTreeProvider::GetConfiguredFieldMap() const {
    std::lock_guard lock(m_lock);
    return m_configured;
}

// Takes no lock itself: the caller must hold m_lock. The result shares ownership and so stays
// valid after the lock is released.
CMetadataTreeProvider::FieldNodePtr CMetadataTreeProvider::FindInSet(int32_t setFlag, int32_t slot) const {
    const FieldSet& set = setFlag ? m_configured : m_full;
    for (const FieldNodePtr& node : set)
        if (node->GetFieldIndex() == slot) return node;
    return nullptr;
}

// Fills only the two kinds whose values are known without a search of the catalog. A
// kCatalogValues node gets an empty table here; its values come from Load.
CMetadataTreeProvider::ValueTable CMetadataTreeProvider::BuildValues(const CMetadataFieldNode& node) const {
    ValueTable table;
    const int32_t image = m_image.load(std::memory_order_relaxed);
    const MetadataField* field = node.GetField();
    if (!field) return table;
    if (node.GetLoadKind() == CMetadataFieldNode::kLookupList) {
        std::vector<MetadataLookupItem> items;
        if (m_lookups && m_lookups(node.GetFieldIndex(), items))
            for (const MetadataLookupItem& item : items) table.push_back(std::make_shared<CMetadataValueNode>(node, item, image));
    } else if (node.GetLoadKind() == CMetadataFieldNode::kKnownValues) {
        if (node.GetFieldIndex() == kFileTypeField) {
            CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
            for (const wchar_t* extension : kFileTypeExtensions) {
                const uint32_t format = m_formats ? m_formats(extension) : 0;
                CDBLookupListItemRec item;
                // A format is listed only when a plug-in reads it and the handler has an item for
                // it; the item's ID becomes the value.
                if (format != 0 && handler && handler->FindImageTypeItem(int32_t(format), &item))
                    table.push_back(std::make_shared<CMetadataValueNode>(node, item.Value, item.ID, image));
            }
        } else if (IsListKind(field->GetKind())) {
            std::vector<CDBLookupListItemRec> items = field->GetLookupItems();
            // The keyword list is the catalog's alone: the field holds no copy of it.
            CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
            if (items.empty() && handler && node.GetFieldIndex() == CMetadataHandler::kKeywordListField)
                handler->GetField22LookupItems(items);
            for (const CDBLookupListItemRec& item : items)
                table.push_back(std::make_shared<CMetadataValueNode>(node, item.Value, item.ID, image));
        }
    }
    return table;
}

// Null means there is nothing to show yet. For kCatalogValues only the cached table is returned,
// so RequestValues must have loaded it before; the other kinds are built on first use and kept.
CMetadataTreeProvider::ValueTablePtr CMetadataTreeProvider::GetValueNodes(const CMetadataFieldNode* node) {
    if (!node) return nullptr;
    const int32_t image = m_image.load(std::memory_order_relaxed);
    {
        std::lock_guard lock(m_lock);
        const ValueMap& values = ValuesOf(node->GetSetFlag());
        const auto it = values.find(node);
        const ValueTablePtr cached = it == values.end() ? nullptr : it->second;
        if (node->GetLoadKind() == CMetadataFieldNode::kCatalogValues || node->GetFieldIndex() == -1) return cached;
        if (cached) {
            // Only this thread touches the known values' nodes.
            for (const ValueNodePtr& value : *cached) value->SetImage(image);
            return cached;
        }
    }
    // Built outside the lock, because this calls the lookup functions and the metadata handler.
    auto built = std::make_shared<const ValueTable>(BuildValues(*node));
    // An empty table is not kept, so the next call tries again, for instance after list items were
    // added.
    if (built->empty()) return nullptr;
    std::lock_guard lock(m_lock);
    // emplace leaves an entry that is already there alone, so if a table was stored since the
    // first look, that one is returned and the new one is dropped.
    return ValuesOf(node->GetSetFlag()).emplace(node, std::move(built)).first->second;
}

// Adds the field when the configured set lacks it. A node of the full set thus yields its
// counterpart with set flag 1, under the same name and kinds. The addition lives in memory until
// SaveConfiguredFields is called.
CMetadataTreeProvider::FieldNodePtr CMetadataTreeProvider::FindConfiguredField(const CMetadataFieldNode* node) {
    if (!node || !node->GetField()) return nullptr;
    std::lock_guard lock(m_lock);
    if (FieldNodePtr found = FindInSet(1, node->GetFieldIndex())) return found;
    auto made = std::make_shared<CMetadataFieldNode>(node->GetText(), node->GetField(), node->GetLoadKind(),
                                                     node->GetSortFlag(), 1, m_image.load(std::memory_order_relaxed));
    m_configured.push_back(made);
    return made;
}

// Compares by slot, not by address, so a node of the full set also answers true when its field is
// configured.
bool CMetadataTreeProvider::IsConfigured(const CMetadataFieldNode* node) const {
    return node && HasField(node->GetFieldIndex());
}

bool CMetadataTreeProvider::HasField(int32_t slot) const {
    std::lock_guard lock(m_lock);
    return FindInSet(1, slot) != nullptr;
}

void CMetadataTreeProvider::RemoveConfiguredField(const CMetadataFieldNode* node) {
    if (!node) return;
    // Declared before the lock, so it is destroyed after it: if this was the last use, the node is
    // freed with m_lock already released.
    FieldNodePtr leaving;  // a request in flight keeps its own use of the node
    std::lock_guard lock(m_lock);
    const auto it = std::find_if(m_configured.begin(), m_configured.end(), [&](const FieldNodePtr& configured) {
        return configured->GetFieldIndex() == node->GetFieldIndex();
    });
    if (it == m_configured.end()) return;
    // The table goes while the node still exists, since its address is the key.
    m_configuredValues.erase(it->get());
    leaving = *it;
    m_configured.erase(it);
}

// The next GetValueNodes call builds the table again; for kCatalogValues it takes a new
// RequestValues. A reader that already holds the table keeps it.
void CMetadataTreeProvider::DropValues(const CMetadataFieldNode* node) {
    if (!node) return;
    std::lock_guard lock(m_lock);
    ValuesOf(node->GetSetFlag()).erase(node);
}

// ---- the worker -------------------------------------------------------------------------------

void CMetadataTreeProvider::Bind(const void* target, ResultCallback callback) {
    std::lock_guard lock(m_lock);
    // A second Bind for the same target replaces its callback.
    m_callbacks[target] = std::move(callback);
}

void CMetadataTreeProvider::Unbind(const void* target) {
    // Taken while an answer is delivered: once this returns, none reaches the target.
    std::lock_guard lock(m_lock);
    m_callbacks.erase(target);
}

void CMetadataTreeProvider::RequestValues(const void* target, int32_t message, const std::wstring& text,
                                          FieldNodePtr node) {
    // The worker starts with the first request, so a provider that never loads catalog values has
    // no thread.
    std::call_once(m_started, [this] { m_worker = std::thread([this] { Work(); }); });
    // Waits for the slot the worker gives back after its answer, so the caller can block here
    // while an earlier request is still running. Without this wait a new request would overwrite
    // m_pending before it was read.
    if (!m_idle.Wait()) return;  // closed: the provider is going
    {
        std::lock_guard lock(m_lock);
        m_pending = Request{target, message, text, std::move(node)};
    }
    m_work.Release();
}

// Handles one request per release of m_work. Loading runs without m_lock; only taking the request
// and delivering the answer hold it.
void CMetadataTreeProvider::Work() {
    m_threads.AddThread(m_quit, ThreadLib::GetCurrentThreadId());
    while (m_work.Wait() && !m_quit->IsQuitRequested()) {
        Request request;
        {
            std::lock_guard lock(m_lock);
            request = m_pending;
        }
        if (request.node) Load(request);
        // A load cut short by the shutdown is not announced.
        if (m_quit->IsQuitRequested()) break;
        {
            std::lock_guard lock(m_lock);
            // The target is looked up after the load, so one that was unbound meanwhile simply
            // gets no answer.
            const auto it = m_callbacks.find(request.target);
            // This runs on the worker thread with m_lock held, and also after a load that failed,
            // so the callback has to look at the tables itself. m_idle is given back only after it
            // returns.
            if (it != m_callbacks.end() && it->second) it->second(request.message, request.text, request.node);
            // Clears the request so that it no longer keeps the field node alive.
            m_pending = Request{};
        }
        m_idle.Release();
    }
    m_quit->Detach();
}

void CMetadataTreeProvider::Load(const Request& request) {
    CMetadataFieldNode& node = *request.node;
    CAssetStore* store = m_manager ? m_manager->GetAssetStore() : nullptr;
    std::vector<std::wstring> texts;
    // On failure or shutdown the cached table stays as it was.
    if (!store || !store->GetAutoCategoryItems(node.GetFieldDBID(), texts) || m_quit->IsQuitRequested()) return;
    const int32_t image = m_image.load(std::memory_order_relaxed);

    ValueTablePtr cached;
    {
        std::lock_guard lock(m_lock);
        const ValueMap& values = ValuesOf(node.GetSetFlag());
        const auto it = values.find(&node);
        if (it != values.end()) cached = it->second;
    }
    // A new table: the old one may be in a reader's hands.
    auto table = std::make_shared<ValueTable>(cached ? *cached : ValueTable());
    std::unordered_set<std::wstring> known;
    for (const ValueNodePtr& value : *table) known.insert(value->GetValueText());
    // Known nodes are kept and only new texts are appended, each once: a table of A, B with the
    // texts B, C, C becomes A, B, C. A stays although the catalog no longer names it; the table is
    // dropped only when no text at all comes back.
    for (const std::wstring& text : texts)
        if (known.insert(text).second) table->push_back(std::make_shared<CMetadataValueNode>(node, text, image));

    std::lock_guard lock(m_lock);
    ValueMap& values = ValuesOf(node.GetSetFlag());
    // No value left in the catalog: nothing to open any more.
    if (texts.empty()) {
        values.erase(&node);
        node.SetHasChildren(false);
        return;
    }
    node.SetHasChildren(true);
    values[&node] = std::move(table);
}

// ---- stored selections ------------------------------------------------------------------------

size_t CMetadataTreeProvider::GetSelectionSize(const ValueTable& values) {
    size_t size = 0;
    // 20 is five 32-bit numbers: field, load kind, set flag and the two text lengths. The value
    // "12" shown as "Blue" takes 20 + 2 + 4 = 26 bytes. This must change together with
    // WriteSelection.
    for (const ValueNodePtr& value : values)
        size += 20 + win::WideToUtf8(value->GetValueText()).size() + win::WideToUtf8(value->GetText()).size();
    return size;
}

void CMetadataTreeProvider::WriteSelection(const ValueTable& values, std::vector<uint8_t>& out) {
    out.clear();
    for (const ValueNodePtr& value : values) {
        Put32(out, uint32_t(value->GetFieldIndex()));
        Put32(out, uint32_t(value->GetLoadKind()));
        Put32(out, uint32_t(value->GetSetFlag()));
        PutText(out, value->GetValueText());
        PutText(out, value->GetText());
    }
}

// Appends to `out` without clearing it. A damaged record returns false, but the values read before
// it stay in `out`. Null bytes count as an empty selection and return true.
bool CMetadataTreeProvider::ReadSelection(const uint8_t* bytes, size_t count, ValueTable& out) {
    win::ByteCursor cursor(bytes, bytes ? count : 0);
    while (!cursor.empty()) {
        const auto slot = cursor.i32(), load = cursor.i32(), set = cursor.i32();
        const std::optional<std::wstring> value = TakeText(cursor), display = TakeText(cursor);
        if (!slot || !load || !set || !value || !display) return false;
        const int32_t setFlag = *set ? 1 : 0;
        FieldNodePtr node;
        ValueTablePtr cached;
        {
            std::lock_guard lock(m_lock);
            node = FindInSet(setFlag, *slot);
            if (!node) continue;  // the field left its set
            const ValueMap& values = ValuesOf(setFlag);
            if (const auto it = values.find(node.get()); it != values.end()) cached = it->second;
        }
        ValueNodePtr found;
        // The shown text is compared first; only when no cached value has it does FindOrAddValue
        // search or add by the stored value.
        if (cached)
            for (const ValueNodePtr& candidate : *cached)
                if (candidate->GetText() == *display) found = candidate;
        if (!found) {
            // Works on a copy, because readers may hold the cached table. The copy replaces it
            // only when a value was found.
            auto table = std::make_shared<ValueTable>(cached ? *cached : ValueTable());
            found = FindOrAddValue(node, *value, *display, *table);
            if (found) {
                std::lock_guard lock(m_lock);
                ValuesOf(setFlag)[node.get()] = std::move(table);
            }
        }
        // The caller gets a copy of its own, so later changes to the cached node, such as its
        // image, do not reach the selection.
        if (found) out.push_back(std::make_shared<CMetadataValueNode>(*found));
    }
    return true;
}

// `table` is the caller's working copy and may be filled or extended here; the caller stores it
// when a node comes back.
CMetadataTreeProvider::ValueNodePtr CMetadataTreeProvider::FindOrAddValue(const FieldNodePtr& node,
                                                                          const std::wstring& value,
                                                                          const std::wstring& display,
                                                                          ValueTable& table) {
    if (!node) return nullptr;
    switch (node->GetLoadKind()) {
        case CMetadataFieldNode::kLookupList:
            if (table.empty()) table = BuildValues(*node);
            // A range has no value text, so its label is the only thing to match. A stored range
            // whose label has changed is not found.
            for (const ValueNodePtr& candidate : table)
                if (candidate->GetLookupItem() && candidate->GetLookupItem()->text == display) return candidate;
            return nullptr;
        case CMetadataFieldNode::kCatalogValues:
            // Added without asking the catalog, so a stored selection can be restored before the
            // worker has loaded the field.
            table.push_back(std::make_shared<CMetadataValueNode>(*node, value, m_image.load(std::memory_order_relaxed)));
            return table.back();
        case CMetadataFieldNode::kKnownValues:
            if (table.empty()) table = BuildValues(*node);
            // Matched by the stored ID: with "12" stored as "Blue" and the item now called "Navy",
            // the item is still found.
            for (const ValueNodePtr& candidate : table)
                if (candidate->GetValueText() == value) return candidate;
            return nullptr;
        default: return nullptr;
    }
}

// ---- query phrases ----------------------------------------------------------------------------

void CMetadataTreeProvider::BuildQueryPhrases(const ValueTable& values, bool anyOf, std::vector<CDBQueryPhraseRec>& out) {
    // Holds positions rather than pointers, since `out` may move its elements as it grows. Phrases
    // already in `out` are left alone.
    std::map<uint32_t, size_t> phraseOf;  // by field: the phrase's place in `out`
    const auto add = [&](const CMetadataValueNode& value, int32_t kind, const std::wstring& first,
                         const std::wstring* second) {
        const uint32_t key = uint32_t(uint64_t(value.GetFieldDBID()) & 0xFFFFFFFFu);
        const auto it = phraseOf.find(key);
        if (it != phraseOf.end()) {
            // Values of one field share one phrase, and the first of them has set its kind.
            out[it->second].AppendValue(first);
        } else {
            // Returns before the map is touched; otherwise an entry would point at a phrase that
            // was never made.
            if (kind == 0) return;
            phraseOf[key] = out.size();
            out.emplace_back(std::to_string(key), kind, first, nullptr, nullptr);
        }
        if (second) out[phraseOf[key]].AppendValue(*second);
    };
    for (const ValueNodePtr& value : values) {
        if (const std::optional<MetadataLookupItem>& item = value->GetLookupItem()) {
            const bool integer = item->valueKind == MetadataLookupItem::kInteger;
            if (!integer && item->valueKind != MetadataLookupItem::kFloating) continue;
            // Integer ends are written without decimals and floating ones with six: 100 gives
            // "100", 2.8 gives "2.800000".
            const auto end = [&](double v) { return integer ? std::to_wstring(int32_t(v)) : Format(L"%f", v); };
            const std::wstring open = L"NULL";
            // A range is a phrase of kind 7 (within a range).
            switch (item->rangeKind) {
                // Each range adds exactly two values, with NULL for an open end, so the values
                // stay in pairs. The integer ranges 100 to 200 and from 400 on the same field give
                // one phrase with 100, 200, 400, NULL.
                case MetadataLookupItem::kBothEnds: {
                    const std::wstring high = end(item->high);
                    add(*value, 7, end(item->low), &high);
                    break;
                }
                case MetadataLookupItem::kFromLow: add(*value, 7, end(item->low), &open); break;
                case MetadataLookupItem::kUpToHigh: {
                    const std::wstring high = end(item->high);
                    add(*value, 7, open, &high);
                    break;
                }
                default: break;
            }
            continue;
        }
        // Stays 0 for a known value whose field is not a list, and such a value opens no phrase.
        int32_t kind = 0;
        if (value->GetLoadKind() == CMetadataFieldNode::kCatalogValues) {
            kind = 1;
        } else if (value->GetLoadKind() == CMetadataFieldNode::kKnownValues) {
            if (value->GetValueType() == MetadataField::kClosedList) kind = 8;
            // `anyOf` makes a difference for the open lists only; a closed list gets kind 8 either
            // way.
            if (value->GetValueType() == MetadataField::kOpenList || value->GetValueType() == MetadataField::kOpenList2)
                kind = anyOf ? 9 : 8;
        }
        add(*value, kind, value->GetValueText(), nullptr);
    }
}
