// Version information of our own executables and plug-ins. Each exports
//     extern "C" const LumvueVersionData* LumvueGetVersionData(void);
// (see LUMVUE_EXPORT_VERSION below) in place of a version resource, and
// CFileVersionInfo reads it: the fixed fields, and the texts of the best
// translation for the user.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BDu;

extern "C" {
struct LumvueVersionString {
    const wchar_t* name;
    const wchar_t* value;
};
struct LumvueVersionTranslation {
    WORD language;
    WORD codePage;
    const LumvueVersionString* strings;
    DWORD stringCount;
};
struct LumvueVersionData {
    DWORD size;  // sizeof(LumvueVersionData)
    VS_FIXEDFILEINFO fixed;
    const LumvueVersionTranslation* translations;
    DWORD translationCount;
};
using LumvueGetVersionDataProc = const LumvueVersionData* (*)();
}

inline constexpr const char* kVersionDataSymbol = "LumvueGetVersionData";

// Defines the exported version function of a program or plug-in over `data`.
#define LUMVUE_EXPORT_VERSION(data) \
    extern "C" __attribute__((visibility("default"))) const LumvueVersionData* LumvueGetVersionData() { return &(data); }

// The user's language identifier (derived from the locale, e.g. 0x0409 for
// en_US, 0x0407 for de_DE) and the "ANSI" code page (65001: UTF-8).
WORD GetUserDefaultLangID();
UINT GetACP();
WORD LangIdFromLocaleName(const char* name);

// Score of one translation for the user: 6 same language, 4 same primary
// language, 2 neutral; +1 for the user's code page.
int ScoreTranslation(WORD language, WORD codePage, WORD userLanguage, UINT userCodePage);

class CFileVersionInfo {
public:
    explicit CFileVersionInfo(const wchar_t* path);
    // A loaded module (a handle from dlopen); null is the program itself.
    explicit CFileVersionInfo(void* module);
    ~CFileVersionInfo();
    CFileVersionInfo(const CFileVersionInfo&) = delete;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = delete;

    void Load(const wchar_t* path);
    int GetStatus() const { return status_; }

    int GetFileVersion(WORD* major, WORD* minor, WORD* build, WORD* revision);
    int GetProductVersion(WORD* major, WORD* minor, WORD* build, WORD* revision);
    int GetFileFlags(DWORD* mask, DWORD* flags);
    int GetFileOS(DWORD* os);
    int GetFileType(DWORD* type);
    int GetFileSubtype(DWORD* subtype);
    int GetFileDate(DWORD* mostSignificant, DWORD* leastSignificant);

    // Each: buffer and its size in bytes of text, two per character (the texts
    // are UTF-16 in the version data): a buffer of N characters has size 2N.
    int GetComments(wchar_t* buffer, int size) { return Query(buffer, size, L"Comments"); }
    int GetInternalName(wchar_t* buffer, int size) { return Query(buffer, size, L"InternalName"); }
    int GetProductName(wchar_t* buffer, int size) { return Query(buffer, size, L"ProductName"); }
    int GetCompanyName(wchar_t* buffer, int size) { return Query(buffer, size, L"CompanyName"); }
    int GetLegalCopyright(wchar_t* buffer, int size) { return Query(buffer, size, L"LegalCopyright"); }
    int GetProductVersionText(wchar_t* buffer, int size) { return Query(buffer, size, L"ProductVersion"); }
    int GetFileDescription(wchar_t* buffer, int size) { return Query(buffer, size, L"FileDescription"); }
    int GetLegalTrademarks(wchar_t* buffer, int size) { return Query(buffer, size, L"LegalTrademarks"); }
    int GetPrivateBuild(wchar_t* buffer, int size) { return Query(buffer, size, L"PrivateBuild"); }
    int GetFileVersionText(wchar_t* buffer, int size) { return status_ ? status_ : QueryString(buffer, size, L"FileVersion"); }
    int GetOriginalFilename(wchar_t* buffer, int size) { return Query(buffer, size, L"OriginalFilename"); }
    int GetSpecialBuild(wchar_t* buffer, int size) { return Query(buffer, size, L"SpecialBuild"); }

    // Copies min(size, 2 x L) bytes (whole characters) of the named text, L
    // its length in characters with the terminator, and returns that count;
    // returns L when buffer is null; 0 on failure.
    int QueryString(wchar_t* buffer, int size, const wchar_t* name);

    // The user's language and code page used for choosing the translation
    // (tests pin them; by default they come from the locale).
    void SetUserLanguage(WORD language, UINT codePage);

private:
    struct Block;
    int Query(wchar_t* buffer, int size, const wchar_t* name) { return status_ ? 0 : QueryString(buffer, size, name); }
    int FixedInfo(const VS_FIXEDFILEINFO*& info);
    void LoadFrom(const LumvueVersionData* data);

    int status_ = 0;
    std::unique_ptr<Block> block_;
    const VS_FIXEDFILEINFO* fixed_ = nullptr;
    bool translationChosen_ = false;
    WORD language_ = 0;
    WORD codePage_ = 0;
    WORD userLanguage_;
    UINT userCodePage_;
};
