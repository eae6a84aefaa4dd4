// The settings of one batch operation: the base that every operation's settings class derives
// from. It holds the enabled flag, the debug text that the profile reader fills with the values
// it rejected, the name tables that turn enumerated settings into the words a profile stores,
// and the page flag that the settings pages raise when they write into the object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CBatchProOperation {
public:
    // What LookupValueName gives for a name that is not in the table.
    static constexpr uint32_t kNoValue = 0xFFFFFFFFu;

    CBatchProOperation() = default;
    virtual ~CBatchProOperation() = default;

    // Writes the settings as developer trace lines.
    virtual void Dump() = 0;
    // The operation's XML element, every line indented by `indent` blanks; the base has none.
    virtual std::wstring GetXML(int indent) { return {}; }
    // Puts every setting of the derived class back to its default.
    virtual void SetDefaults() {}

    // Null does nothing, and so does the object itself (clearing first would lose what it is
    // about to copy); otherwise clears, then takes the enabled flag, debug text and both name
    // tables in their order. The page flag stays.
    void CopyFrom(const CBatchProOperation* source);
    // Enabled flag 0, no debug text, both tables empty; the page flag stays.
    void Clear();

    int32_t IsEnabled() const { return m_bEnabled; }
    int32_t SetEnabled(int32_t value) { return m_bEnabled = value; }

    const std::wstring& GetDebugInfo() const { return m_strDebug; }
    // Appends the text and a line feed.
    void AddDebugInfo(std::wstring_view text);

    int32_t GetPageFlag() const { return m_nPageFlag; }
    void SetPageFlag(int32_t value) { m_nPageFlag = value; }

    // The name table: duplicates allowed, the first match wins. Names compare ignoring case
    // (as registry names do), and exactly otherwise: "Sunny " is not "Sunny".
    void AddName(std::wstring_view name, int32_t value);
    int32_t LookupName(std::wstring_view name) const;  // -1 when absent
    std::wstring GetName(int32_t value) const;         // "" when absent

    void AddValueName(std::wstring_view name, uint32_t value);
    uint32_t LookupValueName(std::wstring_view name) const;  // kNoValue when absent
    std::wstring GetValueName(uint32_t value) const;

    const std::vector<std::wstring>& GetNames() const { return m_names; }
    const std::vector<int32_t>& GetNameValues() const { return m_nameValues; }
    const std::vector<std::wstring>& GetValueNames() const { return m_valueNames; }
    const std::vector<uint32_t>& GetValueNameValues() const { return m_valueNameValues; }

protected:
    // A copy takes what CopyFrom takes; its page flag starts at 0.
    CBatchProOperation(const CBatchProOperation& other) { CopyFrom(&other); }
    // So that a settings class of plain members assigns them one by one, with the base part taken
    // as CopyFrom takes it (the page flag stays). Protected: assigning through the base would
    // copy only the base part.
    CBatchProOperation& operator=(const CBatchProOperation& other) {
        CopyFrom(&other);
        return *this;
    }

private:
    int32_t m_bEnabled = 0;
    std::wstring m_strDebug;
    std::vector<std::wstring> m_names;
    std::vector<int32_t> m_nameValues;
    std::vector<std::wstring> m_valueNames;
    std::vector<uint32_t> m_valueNameValues;
    int32_t m_nPageFlag = 0;
};
