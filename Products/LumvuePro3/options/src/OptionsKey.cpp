/*
 * Reads strings, byte blocks and value sizes from an open registry key, and builds numbered value
 * names. Strings and blocks are first read into a small stack buffer, and only a value too large
 * for it costs a second, allocating read.
 */
#include "OptionsKey.h"

#include <cwchar>
#include <memory>

#include "Win/TextCodec.h"

namespace {

// Most values fit here, which saves the size query.
constexpr DWORD kSmallValue = 512;

}  // namespace

std::wstring OptionsKey::String(const wchar_t* name, const std::wstring& defaultValue) const {
    BYTE buffer[kSmallValue];
    DWORD size = kSmallValue, type = 0;
    LONG r = m_key.QueryValue(name, &type, buffer, &size);
    // The type is not examined; whatever bytes the value holds are decoded as UTF-16.
    if (r == ERROR_SUCCESS) return win::Utf16LEToWide(buffer, size);
    std::wstring text;
    return r == ERROR_MORE_DATA && m_key.QueryStringValue(name, text) == ERROR_SUCCESS ? text : defaultValue;
}

bool OptionsKey::Bytes(const wchar_t* name, std::vector<uint8_t>& bytes) const {
    BYTE buffer[kSmallValue];
    DWORD size = kSmallValue, type = 0;
    LONG r = m_key.QueryValue(name, &type, buffer, &size);
    if (r == ERROR_SUCCESS) {
        bytes.assign(buffer, buffer + size);
        return true;
    }
    // Only ERROR_MORE_DATA leads to the larger read. Any other failure empties the output, so no
    // old content is left in it.
    if (r != ERROR_MORE_DATA) {
        bytes.clear();
        return false;
    }
    size = 0;
    std::unique_ptr<BYTE[]> data(m_key.QueryValueAlloc(name, &size));
    if (!data) {
        bytes.clear();
        return false;
    }
    bytes.assign(data.get(), data.get() + size);
    return true;
}

bool OptionsKey::Size(const wchar_t* name, DWORD& size) const {
    DWORD type = 0;
    size = 0;
    // A null buffer asks for the size alone, without copying data.
    return m_key.QueryValue(name, &type, nullptr, &size) == ERROR_SUCCESS;
}

std::wstring IndexedName(const wchar_t* pattern, int index) {
    wchar_t buffer[128];
    // The index is padded to two digits but not cut: with "OflColumn%02d_Tag", 3 gives
    // OflColumn03_Tag and 120 gives OflColumn120_Tag.
    std::swprintf(buffer, 128, pattern, index);
    return buffer;
}
