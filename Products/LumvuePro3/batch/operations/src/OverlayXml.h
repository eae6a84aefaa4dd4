// What the overlay settings share: the attributes they write, the developer trace of a
// record's fields, their readers' target and their name setters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "BatchElementText.h"
#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchText.h"

namespace overlayxml {

// name="value", after a blank.
inline std::wstring Attr(const wchar_t* name, const std::wstring& value) {
    return std::wstring(L" ") + name + L"=\"" + value + L"\"";
}
inline std::wstring Int(const wchar_t* name, int32_t value) { return Attr(name, batch::IntToText(value)); }
inline std::wstring Flag(const wchar_t* name, int32_t value) { return Attr(name, batch::BoolToText(value)); }

// The separator, the title line, one "label = value" line per field and the debug text.
struct Field {
    const wchar_t* label;
    int32_t value;
};
inline void DumpFields(const std::wstring& title, std::initializer_list<Field> fields, const std::wstring& debug) {
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::TraceLine(title);
    for (const Field& field : fields) batch::Trace(L"%ls = %d", field.label, field.value);
    batch::TraceLine(debug);
}

// A reader's target as the settings object it reads.
template <typename T>
T& As(CBatchProOperation* target) {
    return *static_cast<T*>(target);
}

using batch::StoreByName;

}  // namespace overlayxml
