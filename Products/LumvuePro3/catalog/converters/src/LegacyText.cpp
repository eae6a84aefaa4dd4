/*
 * Converts text in an old code page to UTF-8 or wide strings through iconv, with the code page
 * taken from a registry setting or a default. Each object keeps one conversion descriptor with its
 * own state, so two threads must not convert with the same object at once.
 */
#include "Converters/LegacyText.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

#include "Registry/Registry.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace {

iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }

// A bare Windows code page number is iconv's "CP<number>".
std::string IconvName(const std::string& codePage) {
    bool digits = !codePage.empty();
    for (char c : codePage) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    return digits ? "CP" + codePage : codePage;
}

}  // namespace

CLegacyText::CLegacyText(const std::string& codePage) : m_codePage(IconvName(codePage)) {
    iconv_t cd = iconv_open("UTF-8", m_codePage.c_str());
    // An unknown name falls back to the default code page. If iconv lacks that too, m_iconv stays
    // null and ToUtf8 uses the Windows-1252 conversion instead.
    if (cd == Closed()) {
        m_codePage = kDefaultCodePage;
        cd = iconv_open("UTF-8", m_codePage.c_str());
    }
    m_iconv = cd == Closed() ? nullptr : cd;
}

CLegacyText::~CLegacyText() {
    if (m_iconv) iconv_close(static_cast<iconv_t>(m_iconv));
}

std::string CLegacyText::ToUtf8(std::string_view bytes) {
    if (size_t zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    std::string out;
    if (bytes.empty()) return out;
    if (!m_iconv) return win::Cp1252ToUtf8(bytes);
    iconv_t cd = static_cast<iconv_t>(m_iconv);
    // Clears any shift state an earlier text left in the descriptor.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t written = 0;
    while (inLeft > 0) {
        // Worked out anew on each pass, because a resize may have moved the buffer.
        char* to = out.data() + written;
        size_t toLeft = out.size() - written;
        const size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
        // iconv moves its pointers even when it stops early, so what was converted so far is kept
        // and the next pass goes on from there.
        written = out.size() - toLeft;
        if (r != size_t(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A byte the code page does not map (or a sequence cut short at the end).
        if (out.size() - written < 3) out.resize(out.size() + 16);
        // Puts U+FFFD in place of one input byte and goes on after it: "A", a bad byte, "B" gives
        // "A", the replacement and "B".
        out.replace(written, 3, "\xEF\xBF\xBD");
        written += 3;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(written);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::wstring CLegacyText::ToWide(std::string_view bytes) { return win::Utf8ToWide(ToUtf8(bytes)); }

std::string CLegacyText::ReadSetting(const std::wstring& maintenanceKey) {
    if (maintenanceKey.empty()) return kDefaultCodePage;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, maintenanceKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return kDefaultCodePage;
    // A missing value reads as empty here and so leads to the default, as a missing key does.
    const std::wstring value = RegReadString(key, L"LegacyCodePage", L"");
    RegCloseKey(key);
    return value.empty() ? std::string(kDefaultCodePage) : win::WideToUtf8(value);
}
