/*
 * Keeps the slide show's settings in the registry for as long as an options object lives: the
 * constructor loads them and the destructor saves them. One function, VisitSlideShowValues, lists
 * the values, and a Reader or a Writer passed to it decides the direction. The list of transitions
 * is handled apart, in Load and Save, because it needs a count beside it. The functions at the end
 * turn stored display texts into the numbers the engines work with.
 */
#include "SlideShow/SlideShowOptions.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/StoredLogFont.h"
#include "Foundation/Table.h"
#include "Foundation/TextHelpers.h"
#include "Registry/RegistryStore.h"
#include "SlideShow/SlideShowDefaults.h"

namespace {

// Which values a copy keeps: the screen saver's lacks the program-only ones.
enum class Scope { Prefixed, ProgramOnly, Unprefixed };

// A separate type, so that a font picks the overload for binary values. The reference lets Reader
// fill the option itself.
struct Font {
    LOGFONTW& value;
};
struct ConstFont {
    const LOGFONTW& value;
};

// A value's full name, and whether this copy of the options has the value at all.
class Naming {
public:
    Naming(const std::wstring& prefix, bool screenSaverCopy) : prefix_(prefix), screenSaverCopy_(screenSaverCopy) {}
    std::wstring Name(const wchar_t* name, Scope scope) const {
        return scope == Scope::Unprefixed ? std::wstring(name) : prefix_ + name;
    }
    // A screen saver copy has the Prefixed values only. Reader and Writer both ask here, so a
    // skipped value keeps its member's value on loading and is not written on saving.
    bool Skips(Scope scope) const { return screenSaverCopy_ && scope != Scope::Prefixed; }

private:
    // Only a reference: the prefix string must outlive the Reader or Writer. Load and Save pass
    // the options object's own string.
    const std::wstring& prefix_;
    bool screenSaverCopy_;
};

class Reader : Naming {
public:
    Reader(const RegistryKey& key, const std::wstring& prefix, bool screenSaverCopy)
        : Naming(prefix, screenSaverCopy), key_(key) {}

    void operator()(const wchar_t* name, int32_t& value, Scope scope = Scope::Prefixed) const {
        if (Skips(scope)) return;
        // The present value goes in as the default, so a number missing from the registry leaves
        // the member as it was.
        value = int32_t(key_.GetDWORD(Name(name, scope).c_str(), DWORD(value)));
    }
    void operator()(const wchar_t* name, COLORREF& value, Scope scope = Scope::Prefixed) const {
        if (Skips(scope)) return;
        value = key_.GetDWORD(Name(name, scope).c_str(), value);
    }
    void operator()(const wchar_t* name, std::wstring& value, Scope scope = Scope::Prefixed) const {
        if (Skips(scope)) return;
        // Unlike a number, a missing text becomes empty and does not keep its former value.
        value.clear();
        if (key_.QueryStringValue(Name(name, scope).c_str(), value) != ERROR_SUCCESS) return;
        // Stored data may carry terminators or more text behind one; the value ends at the first.
        if (const size_t end = value.find(L'\0'); end != std::wstring::npos) value.resize(end);
    }
    // A value of 1 to 92 bytes is the font, zero-filled past its end; anything else (missing,
    // empty, longer) is the default GUI font.
    void operator()(const wchar_t* name, Font font) const {
        BYTE bytes[sizeof(StoredLogFont)] = {};
        DWORD size = sizeof bytes;
        if (key_.QueryBinaryValue(Name(name, Scope::Prefixed).c_str(), bytes, &size) == ERROR_SUCCESS && size > 0) {
            StoredLogFont stored;
            std::memcpy(&stored, bytes, sizeof stored);
            font.value = ToLogFont(stored);
        } else {
            font.value = GetSlideShowDefaults().guiFont;
        }
    }

private:
    const RegistryKey& key_;
};

class Writer : Naming {
public:
    Writer(RegistryKey& key, const std::wstring& prefix, bool screenSaverCopy)
        : Naming(prefix, screenSaverCopy), key_(key) {}

    void operator()(const wchar_t* name, int32_t value, Scope scope = Scope::Prefixed) const {
        if (!Skips(scope)) key_.SetDWORD(Name(name, scope).c_str(), DWORD(value));
    }
    void operator()(const wchar_t* name, COLORREF value, Scope scope = Scope::Prefixed) const {
        if (!Skips(scope)) key_.SetDWORD(Name(name, scope).c_str(), value);
    }
    void operator()(const wchar_t* name, const std::wstring& value, Scope scope = Scope::Prefixed) const {
        if (!Skips(scope)) key_.SetString(Name(name, scope).c_str(), value.c_str());
    }
    void operator()(const wchar_t* name, ConstFont font) const {
        const StoredLogFont stored = ToStoredLogFont(font.value);
        key_.SetBinary(Name(name, Scope::Prefixed).c_str(), &stored, sizeof stored);
    }

private:
    RegistryKey& key_;
};

// Load visits a mutable object and gets a Font to fill; Save visits a const one and gets a
// ConstFont to read from.
template <class L>
auto FontOf(L& font) {
    if constexpr (std::is_const_v<L>) return ConstFont{font};
    else return Font{font};
}

}  // namespace

// Every value but the transition list, in the order Save writes them.
template <class O, class V>
void VisitSlideShowValues(O& o, const V& v) {
    // A value added to this list is both loaded and saved. The strings are the stored names, so
    // changing one leaves the users' existing setting unread.
    v(L"BGColor", o.bgColor_);
    v(L"Delay", o.delay_);
    v(L"Theme", o.theme_);
    v(L"Effect", o.effect_);
    v(L"PlayExif", o.playExif_);
    v(L"StretchImages", o.stretchImages_);
    v(L"StretchVideo", o.stretchVideo_);
    v(L"CacheSize", o.cacheSize_);
    v(L"AutoHide", o.autoHide_);
    v(L"Direction", o.direction_);
    v(L"Repeat", o.repeat_);
    v(L"Monitor", o.monitor_);
    v(L"MusicFolder", o.musicFolder_, Scope::ProgramOnly);
    v(L"UseHeader", o.useHeader_);
    v(L"UseHeaderBG", o.useHeaderBG_);
    v(L"HeaderAlign", o.headerAlign_);
    v(L"HeaderText", o.headerText_);
    v(L"HeaderBGColor", o.headerBGColor_);
    v(L"HeaderFontColor", o.headerFontColor_);
    v(L"HeaderFont", FontOf(o.headerFont_));
    v(L"UseFooter", o.useFooter_);
    v(L"UseFooterBG", o.useFooterBG_);
    v(L"FooterAlign", o.footerAlign_);
    v(L"FooterText", o.footerText_);
    v(L"FooterBGColor", o.footerBGColor_);
    v(L"FooterFontColor", o.footerFontColor_);
    v(L"FooterFont", FontOf(o.footerFont_));
    v(L"NoSel", o.noSel_);
    v(L"NoSelDontAsk", o.noSelDontAsk_);
    v(L"Media", o.media_);
    v(L"MediaDontAsk", o.mediaDontAsk_);
    v(L"Folder", o.folder_);
    v(L"FolderDontAsk", o.folderDontAsk_);
    v(L"MediaFolder", o.mediaFolder_);
    v(L"MediaFolderDontAsk", o.mediaFolderDontAsk_);
    v(L"ShowSlideshowWarning", o.showSlideshowWarning_, Scope::ProgramOnly);
    v(L"SetAsDefaultScreenSaver", o.setAsDefaultScreenSaver_, Scope::Unprefixed);
}

CSlideShowOptions::CSlideShowOptions(const wchar_t* keyPath, const wchar_t* valuePrefix, int flags)
    : valuePrefix_(valuePrefix ? valuePrefix : L""), keyPath_(keyPath ? keyPath : L""),
      screenSaverCopy_((flags & ScreenSaverCopy) != 0) {
    const LOGFONTW guiFont = GetSlideShowDefaults().guiFont;
    headerFont_ = footerFont_ = guiFont;
    Load();
}

// Changes to the object reach the registry here even if nobody called Save. Of two objects on the
// same key and prefix, the one destroyed last decides the values they share.
CSlideShowOptions::~CSlideShowOptions() { Save(); }

void CSlideShowOptions::Load() {
    RegistryKey key;
    key.Open(rootKey_, keyPath_.c_str());
    const Reader reader(key, valuePrefix_, screenSaverCopy_);
    VisitSlideShowValues(*this, reader);
    // Runs after the visit because a missing Theme value has just been read as an empty text.
    if (theme_.empty()) theme_ = LoadResourceStringOr(nullptr, kDefaultSlideLayoutText, L"Single image");

    transitions_.clear();
    // -1 stands for a count that was never stored and brings in the single default transition. A
    // stored 0 is a real choice of no transitions and leaves the list empty.
    const int32_t count = int32_t(key.GetDWORD((valuePrefix_ + L"TransCount").c_str(), DWORD(-1)));
    if (count > 0) {
        // An odd byte length or a missing list gives no names; the count is not checked against it.
        StringTable names(32);
        if (key.GetStringList((valuePrefix_ + L"Transitions").c_str(), names) == ERROR_SUCCESS)
            for (int i = 0; i < names.GetCount(); ++i) transitions_.emplace_back(names.GetAt(i) ? names.GetAt(i) : L"");
    } else if (count == -1) {
        transitions_.push_back(LoadResourceStringOr(nullptr, kDefaultTransitionNameText, L"Fade"));
    }
    key.Close();
}

void CSlideShowOptions::Save() {
    registry::WriteBatch batch(rootKey_);
    RegistryKey key;
    key.Open(rootKey_, keyPath_.c_str());
    const Writer writer(key, valuePrefix_, screenSaverCopy_);
    // The const view is needed: through the mutable object FontOf would give a Font, which Writer
    // has no overload for.
    const CSlideShowOptions& self = *this;
    VisitSlideShowValues(self, writer);
    key.SetDWORD((valuePrefix_ + L"TransCount").c_str(), DWORD(transitions_.size()));
    // With no names the old list stays; the count of 0 keeps it from being read.
    if (!transitions_.empty()) {
        StringTable names(32);
        names.m_owner = 1;
        for (const std::wstring& name : transitions_) names.Add(DuplicateString(name.c_str()));
        key.SetStringList((valuePrefix_ + L"Transitions").c_str(), names);
    }
    batch.End();
    key.Close();
}

// The limits apply on reading only, and the stored number stays as it was: 0 gives 1000 ms and 45
// gives 30000 ms.
int CSlideShowOptions::GetDelayMs() const { return std::clamp(delay_, 1, 30) * 1000; }

int CSlideShowOptions::GetCacheCount() const { return std::clamp(cacheSize_, 3, 50); }

namespace {

// Compares with the texts as the resources give them now, so a text stored in another language
// that reads differently gives 0. A resource that cannot be loaded is skipped; otherwise an empty
// setting would match it.
int NumberOfText(const std::wstring& text, std::initializer_list<std::pair<UINT, int>> table) {
    for (const auto& [id, number] : table) {
        const std::wstring known = LoadResourceString(nullptr, id);
        if (!known.empty() && known == text) return number;
    }
    return 0;
}

}  // namespace

// 0 also covers the default "Single image", which has no entry in the table.
int DisplayKindFromThemeText(const std::wstring& text) {
    return NumberOfText(text, {{kPanAndZoomLayoutText, 1},
                               {kTwoImagesLayoutText, 2},
                               {kFourImagesLayoutText, 3},
                               {kCollageLayoutText, 4}});
}

// These numbers select the cases of CSlideItemBody::ApplyTheme, so the two must change together.
int ColorThemeFromEffectText(const std::wstring& text) {
    return NumberOfText(text, {{kBlackAndWhiteEffectText, 1},
                               {kSepiaEffectText, 2},
                               {kVividEffectText, 3},
                               {kSoftEffectText, 4}});
}
