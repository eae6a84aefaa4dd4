// The text of older catalogs: bytes of the legacy code page that those editions wrote, read
// as UTF-8 for the new catalog. One decoder serves every converter. The code page is the
// setting "LegacyCodePage" under the maintenance key (a name iconv knows, or a Windows code
// page number such as 1252); Windows-1252 when it is not set or names nothing iconv knows.
#pragma once

#include <string>
#include <string_view>

class CLegacyText {
public:
    static constexpr const char* kDefaultCodePage = "WINDOWS-1252";

    explicit CLegacyText(const std::string& codePage = kDefaultCodePage);
    ~CLegacyText();
    CLegacyText(const CLegacyText&) = delete;
    CLegacyText& operator=(const CLegacyText&) = delete;

    // The bytes up to the first zero byte as UTF-8, trailing blanks cut; a byte the code page
    // does not map becomes U+FFFD.
    std::string ToUtf8(std::string_view bytes);
    std::wstring ToWide(std::string_view bytes);
    // The iconv name in use.
    const std::string& CodePage() const { return m_codePage; }

    // The code page named by "LegacyCodePage" under the key (of the current user); the
    // default when there is none.
    static std::string ReadSetting(const std::wstring& maintenanceKey);

private:
    std::string m_codePage;
    void* m_iconv = nullptr;  // iconv_t, from the code page to UTF-8
};
