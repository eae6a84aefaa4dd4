#include "Foundation/FileVersion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "Win/TextCodec.h"

namespace {
// Bounds on what a module's version data may claim: it is read from another
// binary, so nothing in it is taken on trust.
constexpr DWORD kMaxTranslations = 256;
constexpr DWORD kMaxStrings = 256;
constexpr size_t kMaxText = 4096;

bool CopyText(const wchar_t* text, std::wstring& out) {
    if (!text) return false;
    size_t n = 0;
    while (n <= kMaxText && text[n]) ++n;
    if (n > kMaxText) return false;
    out.assign(text, n);
    return true;
}

struct LocaleLang {
    const char* prefix;
    WORD lang;
};
// Primary language + sublanguage as Windows numbers them, for the locales we ship.
constexpr LocaleLang kLangs[] = {
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en", 0x0409}, {"de_AT", 0x0C07},
    {"de_CH", 0x0807}, {"de", 0x0407},    {"fr_CA", 0x0C0C}, {"fr_BE", 0x080C}, {"fr", 0x040C},
    {"es", 0x0C0A},    {"it", 0x0410},    {"nl", 0x0413},    {"pt_BR", 0x0416}, {"pt", 0x0816},
    {"sv", 0x041D},    {"da", 0x0406},    {"nb", 0x0414},    {"fi", 0x040B},    {"pl", 0x0415},
    {"cs", 0x0405},    {"hu", 0x040E},    {"ru", 0x0419},    {"ja", 0x0411},    {"ko", 0x0412},
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404}, {"zh", 0x0804},
    {"tr", 0x041F},    {"el", 0x0408},
};
}  // namespace

WORD LangIdFromLocaleName(const char* name) {
    if (!name) return 0x0409;
    for (const auto& l : kLangs) {
        if (std::strncmp(name, l.prefix, std::strlen(l.prefix)) == 0) return l.lang;
    }
    return 0x0409;
}

WORD GetUserDefaultLangID() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) return LangIdFromLocaleName(v);
    }
    return 0x0409;
}

UINT GetACP() { return 65001; }

int ScoreTranslation(WORD language, WORD codePage, WORD userLanguage, UINT userCodePage) {
    int score = 0;
    if (language == userLanguage) score = 6;
    else if ((language & 0x3FF) == (userLanguage & 0x3FF)) score = 4;
    else if ((language & 0x3FF) == 0) score = 2;
    if (codePage == userCodePage) score += 1;
    return score;
}

struct CFileVersionInfo::Block {
    bool hasFixed = false;
    VS_FIXEDFILEINFO fixed{};
    struct Translation {
        WORD language;
        WORD codePage;
        std::map<std::wstring, std::wstring> strings;
    };
    std::vector<Translation> translations;
};

CFileVersionInfo::CFileVersionInfo(const wchar_t* path)
    : userLanguage_(GetUserDefaultLangID()), userCodePage_(GetACP()) {
    Load(path);
}

CFileVersionInfo::CFileVersionInfo(void* module) : userLanguage_(GetUserDefaultLangID()), userCodePage_(GetACP()) {
    void* handle = module ? module : dlopen(nullptr, RTLD_LAZY);
    if (!handle) {
        status_ = 2;
        return;
    }
    auto proc = reinterpret_cast<LumvueGetVersionDataProc>(dlsym(handle, kVersionDataSymbol));
    if (!proc) status_ = 3;
    else LoadFrom(proc());
    if (!module) dlclose(handle);
}

CFileVersionInfo::~CFileVersionInfo() = default;

void CFileVersionInfo::SetUserLanguage(WORD language, UINT codePage) {
    userLanguage_ = language;
    userCodePage_ = codePage;
    translationChosen_ = false;
}

void CFileVersionInfo::Load(const wchar_t* path) {
    status_ = 0;
    block_.reset();
    fixed_ = nullptr;
    translationChosen_ = false;
    if (!path || !*path) {
        status_ = 3;
        return;
    }
    // Only a loadable module carries version data; any other file has none.
    void* lib = dlopen(win::WideToUtf8(path).c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!lib) {
        status_ = 3;
        return;
    }
    auto proc = reinterpret_cast<LumvueGetVersionDataProc>(dlsym(lib, kVersionDataSymbol));
    if (!proc) status_ = 3;
    else LoadFrom(proc());
    dlclose(lib);
}

void CFileVersionInfo::LoadFrom(const LumvueVersionData* data) {
    if (!data || data->size < sizeof(LumvueVersionData) || data->translationCount > kMaxTranslations ||
        (data->translationCount && !data->translations)) {
        status_ = 4;
        return;
    }
    auto block = std::make_unique<Block>();
    block->hasFixed = data->fixed.dwSignature == VS_FFI_SIGNATURE;
    block->fixed = data->fixed;
    for (DWORD i = 0; i < data->translationCount; ++i) {
        const LumvueVersionTranslation& t = data->translations[i];
        if (t.stringCount > kMaxStrings || (t.stringCount && !t.strings)) {
            status_ = 4;
            return;
        }
        Block::Translation copy{t.language, t.codePage, {}};
        for (DWORD s = 0; s < t.stringCount; ++s) {
            std::wstring name, value;
            if (!CopyText(t.strings[s].name, name) || !CopyText(t.strings[s].value, value)) {
                status_ = 4;
                return;
            }
            copy.strings[name] = value;
        }
        block->translations.push_back(std::move(copy));
    }
    block_ = std::move(block);
}

int CFileVersionInfo::FixedInfo(const VS_FIXEDFILEINFO*& info) {
    if (status_ != 0) return 1;
    if (!fixed_) {
        if (!block_ || !block_->hasFixed) {
            status_ = 5;
            return 5;
        }
        fixed_ = &block_->fixed;
    }
    info = fixed_;
    return 0;
}

int CFileVersionInfo::GetFileVersion(WORD* major, WORD* minor, WORD* build, WORD* revision) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *major = HIWORD(f->dwFileVersionMS), *minor = LOWORD(f->dwFileVersionMS);
    *build = HIWORD(f->dwFileVersionLS), *revision = LOWORD(f->dwFileVersionLS);
    return 0;
}

int CFileVersionInfo::GetProductVersion(WORD* major, WORD* minor, WORD* build, WORD* revision) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *major = HIWORD(f->dwProductVersionMS), *minor = LOWORD(f->dwProductVersionMS);
    *build = HIWORD(f->dwProductVersionLS), *revision = LOWORD(f->dwProductVersionLS);
    return 0;
}

int CFileVersionInfo::GetFileFlags(DWORD* mask, DWORD* flags) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *mask = f->dwFileFlagsMask, *flags = f->dwFileFlags;
    return 0;
}

int CFileVersionInfo::GetFileOS(DWORD* os) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *os = f->dwFileOS;
    return 0;
}

int CFileVersionInfo::GetFileType(DWORD* type) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *type = f->dwFileType;
    return 0;
}

int CFileVersionInfo::GetFileSubtype(DWORD* subtype) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *subtype = f->dwFileSubtype;
    return 0;
}

int CFileVersionInfo::GetFileDate(DWORD* mostSignificant, DWORD* leastSignificant) {
    const VS_FIXEDFILEINFO* f;
    if (int r = FixedInfo(f)) return r;
    *mostSignificant = f->dwFileDateMS, *leastSignificant = f->dwFileDateLS;
    return 0;
}

int CFileVersionInfo::QueryString(wchar_t* buffer, int size, const wchar_t* name) {
    if (!block_) {
        status_ = 5;
        return 0;
    }
    if (!translationChosen_) {
        const auto& list = block_->translations;
        if (list.empty()) {
            status_ = 1;
            return 0;
        }
        size_t best = 0;
        int bestScore = -1;
        for (size_t i = 0; i < list.size(); ++i) {
            int score = list.size() == 1 ? 0 : ScoreTranslation(list[i].language, list[i].codePage, userLanguage_, userCodePage_);
            if (score > bestScore) bestScore = score, best = i;
        }
        language_ = list[best].language;
        codePage_ = list[best].codePage;
        translationChosen_ = true;
    }
    const Block::Translation* chosen = nullptr;
    for (const auto& t : block_->translations) {
        if (t.language == language_ && t.codePage == codePage_) {
            chosen = &t;
            break;
        }
    }
    auto it = chosen && name ? chosen->strings.find(name) : decltype(chosen->strings.end()){};
    if (!chosen || !name || it == chosen->strings.end()) {
        status_ = 5;
        return 0;
    }
    int length = int(it->second.size() + 1);
    if (!buffer) return length;
    if (size <= 0) return 0;
    // Sizes count two bytes per character, as the stored texts are UTF-16.
    int chars = std::min(size / 2, length);
    std::memcpy(buffer, it->second.c_str(), size_t(chars) * sizeof(wchar_t));
    return chars * 2;
}
