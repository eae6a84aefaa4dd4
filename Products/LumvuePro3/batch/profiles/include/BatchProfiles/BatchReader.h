// The generic machinery of the operation readers of batch profiles: key paths, the key table of
// one element and the four typed reads. An operation reader (one class per operation, named
// Batch<Op>Impl) binds a settings object to its element and asks for each setting by key path;
// a value that does not convert leaves the setting as it was and is noted in the object's debug
// text. Nothing is thrown out of a read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/XTable.h"

// The names of the node and all its ancestor elements, outermost first, joined with full stops
// ("VykSystems.Lumvue.BatchProcess.ChannelMixer"); "" for null.
std::wstring GetKeyPath(const xercesc::DOMNode* node);

// Flags of CollectKeys: bit 0 both kinds of row, bit 2 element rows, bit 3 attribute rows.
enum : int32_t { COLLECT_ALL = 1, COLLECT_ELEMENTS = 4, COLLECT_ATTRIBUTES = 8 };

// Appends a row per element of the tree (its key path beside a null value) and per attribute
// (the element's key path, "@" and the name, beside the value as text), in document order. Each
// row is appended at the first free row of each column, so a key and its value share a row.
// Walks without recursion.
void CollectKeys(const xercesc::DOMNode* node, CXTable& table, int32_t flags);

class CBatchOperationReader {
public:
    // `source` names the reader in its traces ("BatchChannelMixerImpl"); `keyPrefix` is the key
    // path of the element it reads, as the operation has it (not as the file spells it): the
    // fixed path of an operation element, or what the calling reader gives a child reader.
    CBatchOperationReader(std::wstring source, std::wstring keyPrefix);
    virtual ~CBatchOperationReader() = default;
    CBatchOperationReader(const CBatchOperationReader&) = delete;
    CBatchOperationReader& operator=(const CBatchOperationReader&) = delete;

    // Reads the element's values into the target: null for either does nothing. A reader bound
    // inside another one's reads to the same element (the parts of an operation's settings) reads
    // the keys the outer one collected, instead of walking the element once more.
    void Bind(CBatchProOperation* target, const xercesc::DOMElement* element);

    const std::wstring& GetKeyPrefix() const { return m_strKeyPrefix; }

protected:
    // The reads of every setting, in the operation's order; the target is bound.
    virtual void ReadSettings() = 0;

    CBatchProOperation* Target() const { return m_pTarget; }
    const xercesc::DOMElement* Element() const { return m_pElement; }

    // Each looks up prefix + suffix; without exactly one such key nothing happens.
    void ReadInt(std::wstring_view suffix, const std::function<void(int32_t)>& set);
    void ReadDouble(std::wstring_view suffix, const std::function<void(double)>& set);
    void ReadBool(std::wstring_view suffix, const std::function<void(int32_t)>& set);
    // A setter that returns false refuses the text: "unknown name : " is noted.
    void ReadString(std::wstring_view suffix, const std::function<bool(const std::wstring&)>& set);
    // An enumerated setting stored by its name in the target's name table (ignoring case).
    void ReadName(std::wstring_view suffix, const std::function<void(int32_t)>& set);
    // "@Activated" into the target's enabled flag, as every operation element but the output
    // option's has it.
    void ReadActivated();

private:
    CXTData* Find(std::wstring_view suffix, std::wstring& key) const;
    // The typed reads: find, convert, set; a failure is noted and traced instead.
    template <typename T>
    void ReadConverted(std::wstring_view suffix, T (CXTData::*convert)() const, const std::function<void(T)>& set,
                       const std::function<void(const CXTData&, const CXTException&)>& trace);

    std::wstring m_strSource;
    std::wstring m_strKeyPrefix;
    // Collects the element's keys into the own table and indexes them by their folded text.
    void CollectOwnKeys(const xercesc::DOMElement* element);

    CXTable m_keys;
    // Folded key → its row; -1 for a key present more than once, which no read takes.
    std::unordered_map<std::wstring, int32_t> m_keyRows;
    // The reader whose table this bind reads: this one, or the enclosing reader of the element.
    const CBatchOperationReader* m_pKeys = nullptr;
    CBatchProOperation* m_pTarget = nullptr;
    const xercesc::DOMElement* m_pElement = nullptr;
};
