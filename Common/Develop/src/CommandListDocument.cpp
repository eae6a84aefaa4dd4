#include "Develop/CommandListDocument.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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

// Short plain decimals ("-0.500000", "0.00392157"), the numbers the writer gives, exactly: at
// most 15 digits make an integer a double holds exactly, and one division by an exact power of
// ten rounds once, as a full conversion does. False for anything else.
bool ShortDecimal(const wchar_t* s, double& value) {
    const bool negative = *s == L'-';
    if (negative) ++s;
    int64_t mantissa = 0;
    int digits = 0, fraction = -1;
    for (;; ++s) {
        if (*s >= L'0' && *s <= L'9') {
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + (*s - L'0');
            if (fraction >= 0) ++fraction;
        } else if (*s == L'.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    // Only a number that ends at a blank or the end of the text; exponents go the long way.
    if (digits == 0 || !(*s == 0 || IsBlank(*s) || *s == L'<')) return false;
    const double v = double(mantissa) / kPowersOfTen[fraction < 0 ? 0 : fraction];
    value = negative ? -v : v;
    return true;
}

// The leading number of a text as wide-string to double reads it, in the C locale; 0 without one.
double ToDouble(const wchar_t* s) {
    while (IsBlank(*s)) ++s;
    if (*s == L'+') ++s;
    double fast = 0.0;
    if (ShortDecimal(s, fast)) return fast;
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


constexpr double kNegativePowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                            1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                            1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

// |value| x 10^power rounded to an integer, when the product (at most three roundings of a few
// units in 1e16, far below the margin) tells how the exact product rounds: false within 1e-6 of a
// midpoint, where the runtime's exact conversion decides. `value` is not negative, so the
// truncation is the floor.
inline bool ScaledRound(double value, int power, int64_t& rounded, double& scaled) {
    if (power > 22 || power < -22) return false;
    scaled = value * (power >= 0 ? kPowersOfTen[power] : kNegativePowersOfTen[-power]);
    if (!(scaled < 9e18)) return false;
    const int64_t whole = int64_t(scaled);
    const double fraction = scaled - double(whole);
    if (std::fabs(fraction - 0.5) < 1e-6) return false;
    rounded = whole + (fraction > 0.5 ? 1 : 0);
    return true;
}

// `width` decimal digits of `value` (below 10^9) from `p` on; the end of them.
inline wchar_t* PutDigits(wchar_t* p, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) p[i] = wchar_t(L'0' + value % 10);
    return p + width;
}

// The six digits of `digits` (below 10^6) from `p` on, with a point after the first `whole`
// of them when `whole` is below 6: seven characters written in all, or six.
inline void PutSixDigits(wchar_t* p, uint32_t digits, int whole) {
    for (int i = 5; i >= 0; --i, digits /= 10) p[i + (i >= whole ? 1 : 0)] = wchar_t(L'0' + digits % 10);
    if (whole < 6) p[whole] = L'.';
}
inline wchar_t* PutZeros(wchar_t* p, int count) {
    for (int i = 0; i < count; ++i) *p++ = L'0';
    return p;
}

// "%g" (six significant digits) as the C runtime writes it in the C locale. The digits are put
// together in a small buffer and appended once: the documents hold thousands of numbers.
void AppendG(std::wstring& out, double value) {
    const double magnitude = std::fabs(value);
    if (value == 0.0) {
        out += std::signbit(value) ? L"-0" : L"0";
        return;
    }
    if (std::isfinite(value) && magnitude >= 1e-17 && magnitude < 1e22) {
        // The decimal exponent from the binary one (normal numbers only here), off by at most
        // one: corrected once below.
        const int binary = int((std::bit_cast<uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
        int exponent = (binary * 78913) >> 18;  // floor(binary x log10 2) for |binary| < 1650
        int64_t n = 0;
        double scaled = 0;
        bool ok = ScaledRound(magnitude, 5 - exponent, n, scaled);
        if (ok && scaled < 1e5) ok = ScaledRound(magnitude, 5 - --exponent, n, scaled);
        else if (ok && scaled >= 1e6) ok = ScaledRound(magnitude, 5 - ++exponent, n, scaled);
        if (ok && scaled >= 99999.0 && scaled < 1e6) {
            if (n == 1000000) n = 100000, ++exponent;
            // Six significant digits; those after the point that are trailing zeros are left off.
            uint32_t digits = uint32_t(n);
            int count = 6;
            for (uint32_t rest = digits; count > 1 && rest % 10 == 0; rest /= 10) --count;
            wchar_t text[32];
            wchar_t* p = text;
            if (value < 0) *p++ = L'-';
            if (exponent >= -4 && exponent < 6) {
                if (exponent < 0) {
                    *p++ = L'0';
                    *p++ = L'.';
                    p = PutZeros(p, -exponent - 1);
                    PutSixDigits(p, digits, 6);
                    p += count;
                } else {
                    // The whole part is the first exponent + 1 digits, zeros or not.
                    const int whole = exponent + 1;
                    PutSixDigits(p, digits, whole);
                    p += count <= whole ? whole : count + 1;
                }
            } else {
                PutSixDigits(p, digits, 1);
                p += count > 1 ? count + 1 : 1;
                *p++ = L'e';
                *p++ = exponent < 0 ? L'-' : L'+';
                const int e = exponent < 0 ? -exponent : exponent;
                p = PutDigits(p, uint32_t(e), e >= 100 ? 3 : 2);
            }
            out.append(text, size_t(p - text));
            return;
        }
    }
    char buffer[400];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr);
}

// "%f" (six decimals) as the C runtime writes it in the C locale.
void AppendF(std::wstring& out, double value) {
    int64_t n = 0;
    double scaled = 0;
    if (std::isfinite(value) && std::fabs(value) < 1e6 && ScaledRound(std::fabs(value), 6, n, scaled)) {
        wchar_t text[32];
        wchar_t* p = text;
        if (std::signbit(value)) *p++ = L'-';
        const uint32_t whole = uint32_t(n / 1000000);
        int width = 1;
        for (uint32_t w = whole; w >= 10; w /= 10) ++width;
        p = PutDigits(p, whole, width);
        *p++ = L'.';
        p = PutDigits(p, uint32_t(n % 1000000), 6);
        out.append(text, size_t(p - text));
        return;
    }
    char buffer[400];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr);
}

void AppendInt(std::wstring& out, int value) {
    char buffer[16];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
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
    m_next = 0;
    m_appendOnly = false;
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
    return Lookup(id, type, create);
}

CXMLNode* CEITCCXMLParser::Lookup(const wchar_t* id, const wchar_t* type, bool create) {
    CXMLNode* parameters = GetParameters();
    if (!parameters || !id || !type) return nullptr;
    const size_t count = parameters->GetChildCount();
    if (!(create && m_appendOnly)) {
        // From the one after the last found, round to it: documents are mostly read in order.
        const size_t start = m_next < count ? m_next : 0;
        for (size_t k = 0; k < count; ++k) {
            const size_t i = start + k < count ? start + k : start + k - count;
            CXMLNode* node = parameters->GetChild(i);
            if (std::wcscmp(node->GetName(), type) != 0) continue;
            const CXMLAttribute* attribute = node->FindAttribute(L"id");
            if (attribute && std::wcscmp(attribute->GetValue(), id) == 0) {
                m_next = i + 1;
                return node;
            }
        }
    }
    if (!create) return nullptr;
    auto* node = new CXMLNode(type);
    node->AddAttribute(new CXMLAttribute(L"id", id));
    parameters->AddChild(node);
    m_next = count + 1;
    return node;
}

bool CEITCCXMLParser::SetInt(const wchar_t* id, int value) {
    CXMLNode* node = FindParameter(id, kInt, true);
    if (!node) return false;
    std::wstring text;
    AppendInt(text, value);
    node->SetText(std::move(text));
    return true;
}

bool CEITCCXMLParser::SetFloat(const wchar_t* id, double value) {
    CXMLNode* node = FindParameter(id, kFloat, true);
    if (!node) return false;
    std::wstring text;
    AppendF(text, value);
    node->SetText(std::move(text));
    return true;
}

bool CEITCCXMLParser::SetFloatArray(const wchar_t* id, const double* values, int count) {
    CXMLNode* node = FindParameter(id, kFloatArray, true);
    if (!node) return false;
    if (count < 0 || !values) count = 0;
    std::wstring text;
    text.reserve(size_t(count) * 13 + 12);  // "-1.23457e-05 " is the longest value
    AppendInt(text, count);
    text += L' ';
    for (int i = 0; i < count; ++i) {
        AppendG(text, values[i]);
        text += L' ';
    }
    node->SetText(std::move(text));
    return true;
}

bool CEITCCXMLParser::SetIntArray(const wchar_t* id, const int* values, int count) {
    CXMLNode* node = FindParameter(id, kIntArray, true);
    if (!node) return false;
    if (count < 0 || !values) count = 0;
    std::wstring text;
    text.reserve(size_t(count) * 6 + 8);
    AppendInt(text, count);
    text += L' ';
    for (int i = 0; i < count; ++i) {
        AppendInt(text, values[i]);
        text += L' ';
    }
    node->SetText(std::move(text));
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
