#include "Develop/CommandListDocument.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <type_traits>

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f'; }

// The leading number of a text as the runtime's wide-string to int reads it: blanks, a sign,
// digits, anything after them ignored, 0 without digits; clamped to the int range.
int ToInt(const wchar_t* s) {
    while (IsBlank(*s)) ++s;
    bool negative = false;
    if (*s == L'+' || *s == L'-') negative = *s++ == L'-';
    int64_t v = 0;
    for (; *s >= L'0' && *s <= L'9'; ++s)
        if ((v = v * 10 + (*s - L'0')) > int64_t(INT_MAX) + 1) v = int64_t(INT_MAX) + 1;
    if (negative) v = -v;
    return v > INT_MAX ? INT_MAX : int(v);
}

// The leading number of a text as wide-string to double reads it, in the C locale; 0 without one.
double ToDouble(const wchar_t* s) {
    while (IsBlank(*s)) ++s;
    if (*s == L'+') ++s;
    char narrow[128];
    size_t n = 0;
    for (; n < sizeof narrow && *s > 0 && *s < 128 && !IsBlank(*s); ++s) narrow[n++] = char(*s);
    double value = 0.0;
    const std::errc ec = std::from_chars(narrow, narrow + n, value).ec;
    if (ec == std::errc::result_out_of_range) {
        // The runtime's answers: 0 for an underflow, an infinity (which the callers refuse) for
        // an overflow.
        const std::string text(narrow, n);
        return text.find("e-") != std::string::npos || text.find("E-") != std::string::npos ? 0.0 : HUGE_VAL;
    }
    if (ec != std::errc()) return 0.0;
    return value;
}

template <class T>
void Append(std::wstring& out, T value, std::chars_format format, int precision) {
    char buffer[400];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<T>) r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    else r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

const wchar_t* TextOf(const CXMLNode* node) {
    const wchar_t* text = node->GetText();
    return text ? text : L"";
}

// Reads an array text: the count, then each value after the next blank.
template <class T, class Convert>
bool ReadArray(const wchar_t* text, T* values, int& count, int capacity, Convert convert) {
    const int n = ToInt(text);
    if (n < 0 || n > capacity) return false;
    count = n;
    const wchar_t* p = text;
    for (int i = 0; i < n; ++i) {
        p = std::wcschr(p, L' ');
        if (!p) return false;
        ++p;
        if (!convert(p, values[i])) return false;
    }
    return true;
}

}  // namespace

bool CEITCCXMLParser::CreateCommand(const wchar_t* name) {
    CreateDeclaration(0);
    auto* command = new CXMLNode(L"command");
    auto* nameNode = new CXMLNode(L"name");
    nameNode->SetText(name ? name : L"");
    command->AddChild(nameNode);
    command->AddChild(new CXMLNode(L"parameters"));
    GetRoot()->AddChild(command);
    return true;
}

CXMLNode* CEITCCXMLParser::GetCommand() const {
    CXMLNode* root = GetRoot();
    if (!root) return nullptr;
    if (std::wcscmp(root->GetName(), L"command") == 0) return root;
    return root->FindChild(L"command");
}

CXMLNode* CEITCCXMLParser::GetParameters() const {
    CXMLNode* command = GetCommand();
    return command ? command->FindChild(L"parameters") : nullptr;
}

CXMLNode* CEITCCXMLParser::FindParameter(const wchar_t* id, const wchar_t* type, bool create) {
    CXMLNode* parameters = GetParameters();
    if (!parameters || !id || !type) return nullptr;
    CXMLNodeList& list = parameters->FindChildren(type);
    for (CXMLNode* node = list.First(); node; node = list.Next()) {
        const CXMLAttribute* attribute = node->FindAttribute(L"id");
        if (attribute && std::wcscmp(attribute->GetValue(), id) == 0) return node;
    }
    if (!create) return nullptr;
    auto* node = new CXMLNode(type);
    node->AddAttribute(new CXMLAttribute(L"id", id));
    parameters->AddChild(node);
    return node;
}

bool CEITCCXMLParser::SetInt(const wchar_t* id, int value) {
    CXMLNode* node = FindParameter(id, kInt, true);
    if (!node) return false;
    std::wstring text;
    Append(text, value, std::chars_format::general, 0);
    node->SetText(text.c_str());
    return true;
}

bool CEITCCXMLParser::SetFloat(const wchar_t* id, double value) {
    CXMLNode* node = FindParameter(id, kFloat, true);
    if (!node) return false;
    std::wstring text;
    Append(text, value, std::chars_format::fixed, 6);
    node->SetText(text.c_str());
    return true;
}

bool CEITCCXMLParser::SetFloatArray(const wchar_t* id, const double* values, int count) {
    CXMLNode* node = FindParameter(id, kFloatArray, true);
    if (!node) return false;
    if (count < 0 || !values) count = 0;
    std::wstring text;
    text.reserve(size_t(count) * 12 + 8);
    Append(text, count, std::chars_format::general, 0);
    text += L' ';
    for (int i = 0; i < count; ++i) {
        Append(text, values[i], std::chars_format::general, 6);
        text += L' ';
    }
    node->SetText(text.c_str());
    return true;
}

bool CEITCCXMLParser::SetIntArray(const wchar_t* id, const int* values, int count) {
    CXMLNode* node = FindParameter(id, kIntArray, true);
    if (!node) return false;
    if (count < 0 || !values) count = 0;
    std::wstring text;
    text.reserve(size_t(count) * 6 + 8);
    Append(text, count, std::chars_format::general, 0);
    text += L' ';
    for (int i = 0; i < count; ++i) {
        Append(text, values[i], std::chars_format::general, 0);
        text += L' ';
    }
    node->SetText(text.c_str());
    return true;
}

bool CEITCCXMLParser::SetString(const wchar_t* id, const wchar_t* text) {
    CXMLNode* node = FindParameter(id, kString, true);
    if (!node) return false;
    node->SetText(text ? text : L"");
    return true;
}

bool CEITCCXMLParser::GetInt(const wchar_t* id, int& value) {
    const CXMLNode* node = FindParameter(id, kInt, false);
    if (!node) return false;
    value = ToInt(TextOf(node));
    return true;
}

bool CEITCCXMLParser::GetFloat(const wchar_t* id, double& value) {
    const CXMLNode* node = FindParameter(id, kFloat, false);
    if (!node) return false;
    const double v = ToDouble(TextOf(node));
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

bool CEITCCXMLParser::GetFloatArray(const wchar_t* id, double* values, int& count, int capacity) {
    const CXMLNode* node = FindParameter(id, kFloatArray, false);
    if (!node || !values) return false;
    return ReadArray(TextOf(node), values, count, capacity, [](const wchar_t* p, double& out) {
        const double v = ToDouble(p);
        if (!std::isfinite(v)) return false;
        out = v;
        return true;
    });
}

bool CEITCCXMLParser::GetIntArray(const wchar_t* id, int* values, int& count, int capacity) {
    const CXMLNode* node = FindParameter(id, kIntArray, false);
    if (!node || !values) return false;
    return ReadArray(TextOf(node), values, count, capacity, [](const wchar_t* p, int& out) {
        out = ToInt(p);
        return true;
    });
}

bool CEITCCXMLParser::GetString(const wchar_t* id, wchar_t* buffer, int length) {
    const CXMLNode* node = FindParameter(id, kString, false);
    if (!node || !buffer || length < 1) return false;
    const wchar_t* text = TextOf(node);
    int n = 0;
    for (; n < length - 1 && text[n]; ++n) buffer[n] = text[n];
    buffer[n] = 0;
    return true;
}
