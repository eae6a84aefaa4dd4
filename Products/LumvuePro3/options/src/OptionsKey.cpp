#include "OptionsKey.h"

#include <cwchar>
#include <memory>

std::wstring OptionsKey::String(const wchar_t* name, const std::wstring& defaultValue) const {
    std::wstring text;
    return m_key.QueryStringValue(name, text) == ERROR_SUCCESS ? text : defaultValue;
}

bool OptionsKey::Bytes(const wchar_t* name, std::vector<uint8_t>& bytes) const {
    DWORD size = 0;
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
    return m_key.QueryValue(name, &type, nullptr, &size) == ERROR_SUCCESS;
}

std::wstring IndexedName(const wchar_t* pattern, int index) {
    wchar_t buffer[128];
    std::swprintf(buffer, 128, pattern, index);
    return buffer;
}
