/*
 * Holds the parts of a message box that need no window: its texts, button row, countdown, layout
 * and remembered answer. Texts pass through ResolveMessageBoxText, which accepts either a string
 * or a resource id carried in the pointer. BuildMessageBoxRow picks the button ids and the default
 * index, from which InitialButtonState and InitialCloseEnabled, together with the countdown,
 * derive what is enabled at the start. LayOutMessageBox turns measured text sizes into positions.
 * ReadStoredAnswer and StoreAnswer share one registry key and value name, so both must go on
 * building them through the same helpers.
 */
#include "Controls/MessageBoxCore.h"

#include "Foundation/ResourceModule.h"
#include "Registry/Registry.h"
#include "Win/MulDiv.h"

#include <algorithm>
#include <filesystem>
#include "Win/WidePath.h"

namespace {

struct BuiltIn {
    UINT id;
    UINT stringId;
    const wchar_t* text;
};

// Pairs a button or text id with its resource string and with the English text used when neither a
// resource nor the caller supplies one. FindBuiltIn scans it in order, so ids must stay unique.
constexpr BuiltIn kCaptions[] = {
    {PPMB_ID_OK, 9001, L"OK"},
    {PPMB_ID_CANCEL, 9002, L"Cancel"},
    {PPMB_ID_ABORT, 9005, L"Abort"},
    {PPMB_ID_RETRY, 9004, L"Retry"},
    {PPMB_ID_IGNORE, 9003, L"Ignore"},
    {PPMB_ID_YES, 9007, L"Yes"},
    {PPMB_ID_NO, 9008, L"No"},
    {PPMB_ID_HELP, 9006, L"Help"},
    {PPMB_ID_TRYAGAIN, 9015, L"Try again"},
    {PPMB_ID_CONTINUE, 9009, L"Continue"},
    {PPMB_ID_SKIP, 9018, L"Skip"},
    {PPMB_ID_SKIPALL, 9019, L"Skip all"},
    {PPMB_ID_IGNOREALL, 9017, L"Ignore all"},
    {PPMB_ID_YESTOALL, 9013, L"Yes to all"},
    {PPMB_ID_NOTOALL, 9014, L"No to all"},
    {PPMB_ID_REPORT, 9016, L"Report"},
    {PPMB_ID_LESS, 9011, L"<< More"},
    {PPMB_ID_MORE, 9010, L"More >>"},
    {PPMB_ID_CHECKBOX, 9012, L"Do not show again"},
    {PPMB_ID_CAPTION_COUNTDOWN, 9020, L"%s (%d seconds remaining)"},
};

const BuiltIn* FindBuiltIn(UINT id) {
    for (const BuiltIn& b : kCaptions)
        if (b.id == id) return &b;
    return nullptr;
}

}  // namespace

const ResourceModule* MessageBoxStrings(const MessageBoxParams& params) {
    return params.stringsInstance ? params.stringsInstance : GetDefaultResourceModule();
}

// An empty result is how callers learn that there is no text, whether the pointer was null, the
// module missing or the load failed. PPMB_NORESOURCE blocks only ids; real strings still pass
// through.
std::wstring ResolveMessageBoxText(const MessageBoxParams& params, const wchar_t* text) {
    if (!text) return {};
    if (!IsMessageBoxStringId(text)) return text;
    const ResourceModule* module = MessageBoxStrings(params);
    if (!module || (params.style & PPMB_NORESOURCE)) return {};
    wchar_t buffer[260];
    int n = LoadResourceString(module, UINT(uintptr_t(text)), buffer, 260);
    // A negative count would become a huge size_t, so it is raised to 0.
    return std::wstring(buffer, size_t(std::max(n, 0)));
}

std::wstring BuiltInButtonCaption(UINT id) {
    const BuiltIn* b = FindBuiltIn(id);
    return b ? b->text : L"";
}

// Order of preference: the caller's text map, the string resource, the fallback, the built-in
// text. A map entry that resolves to nothing falls through to the next source, and a loaded
// resource string beats a non-empty fallback.
std::wstring MessageBoxButtonCaption(const MessageBoxParams& params, UINT id, const std::wstring& fallback) {
    std::wstring caption = fallback.empty() ? BuiltInButtonCaption(id) : fallback;
    if (params.textMap) {
        auto it = params.textMap->find(id);
        if (it != params.textMap->end()) {
            std::wstring mapped = ResolveMessageBoxText(params, it->second);
            if (!mapped.empty()) return mapped;
        }
    }
    if (const BuiltIn* b = FindBuiltIn(id)) {
        std::wstring loaded = ResolveMessageBoxText(params, MessageBoxStringId(b->stringId));
        if (!loaded.empty()) return loaded;
    }
    return caption;
}

std::wstring MessageBoxCaption(const MessageBoxParams& params, const std::wstring& parentTitle) {
    std::wstring caption = ResolveMessageBoxText(params, params.caption);
    // The parent's title stands in for a missing caption, cut to 259 characters; with no title
    // either, the caption is "Error".
    if (caption.empty()) caption = parentTitle.substr(0, 259);
    if (caption.empty()) caption = L"Error";
    return caption;
}

// Fills in the first %s and the first %d, in either order, and turns %% into %. Later or unknown
// sequences are copied as they stand, so a translated format can't ask for arguments that don't
// exist. Inserted text is not scanned again, so a % in a caption survives. "%s = %d" with "OK" and
// 5 gives "OK = 5".
std::wstring FillCountdownFormat(const std::wstring& format, const std::wstring& text, int number) {
    std::wstring out;
    bool textDone = false, numberDone = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            wchar_t c = format[i + 1];
            if (c == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            if (c == L's' && !textDone) {
                out += text;
                textDone = true;
                ++i;
                continue;
            }
            if (c == L'd' && !numberDone) {
                out += std::to_wstring(number);
                numberDone = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

MessageBoxRow BuildMessageBoxRow(const MessageBoxParams& params) {
    MessageBoxRow row;
    const UINT style = params.style;
    std::wstring custom = ResolveMessageBoxText(params, params.customButtons);
    size_t start = 0;
    // One caption per line, at most four. Blank lines are dropped without using up an id, so the
    // ids run on from PPMB_ID_CUSTOM and id minus PPMB_ID_CUSTOM is the index into customCaptions.
    // A trailing line break puts start at size(), which substr still accepts.
    while (!custom.empty() && start <= custom.size() && row.customCaptions.size() < 4) {
        size_t end = custom.find(L'\n', start);
        std::wstring line = custom.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        std::erase(line, L'\r');
        if (!line.empty()) {
            row.ids.push_back(PPMB_ID_CUSTOM + UINT(row.customCaptions.size()));
            row.customCaptions.push_back(line);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    // Reached with no usable custom line, so a text of blank lines gets the standard buttons of
    // the style.
    if (row.customCaptions.empty()) {
        // The "to all" buttons sit right after their plain partner, which shifts the index of the
        // buttons that follow. Closing is allowed only when Cancel is there.
        auto yesNo = [&](bool cancel) {
            row.ids.push_back(PPMB_ID_YES);
            if (style & PPMB_YESTOALL) row.ids.push_back(PPMB_ID_YESTOALL);
            row.ids.push_back(PPMB_ID_NO);
            if (style & PPMB_NOTOALL) row.ids.push_back(PPMB_ID_NOTOALL);
            if (cancel) row.ids.push_back(PPMB_ID_CANCEL);
            row.closeAllowed = cancel;
        };
        switch (style & PPMB_BUTTON_MASK) {
            case 1: row.ids = {PPMB_ID_OK, PPMB_ID_CANCEL}, row.closeAllowed = true; break;
            case 2: row.ids = {PPMB_ID_ABORT, PPMB_ID_RETRY, PPMB_ID_IGNORE}; break;
            case 3: yesNo(true); break;
            case 4: yesNo(false); break;
            case 5: row.ids = {PPMB_ID_RETRY, PPMB_ID_CANCEL}, row.closeAllowed = true; break;
            case 6: row.ids = {PPMB_ID_CANCEL, PPMB_ID_TRYAGAIN, PPMB_ID_CONTINUE}, row.closeAllowed = true; break;
            case 7: row.ids = {PPMB_ID_CONTINUE, PPMB_ID_ABORT}; break;
            case 8: row.ids = {PPMB_ID_SKIP, PPMB_ID_SKIPALL, PPMB_ID_CANCEL}, row.closeAllowed = true; break;
            case 9: row.ids = {PPMB_ID_IGNORE, PPMB_ID_IGNOREALL, PPMB_ID_CANCEL}, row.closeAllowed = true; break;
            default: row.ids = {PPMB_ID_OK}, row.closeAllowed = true; break;
        }
    }
    // Help, Report and More come last, after custom buttons too, so the default index of the main
    // buttons doesn't depend on them. Report also needs a parent.
    if (style & PPMB_HELP) row.ids.push_back(PPMB_ID_HELP);
    if (params.reportMessage && params.parent) row.ids.push_back(PPMB_ID_REPORT);
    if (!ResolveMessageBoxText(params, params.detailsText).empty()) row.ids.push_back(PPMB_ID_MORE);
    int index = int((style & PPMB_DEFBUTTON_MASK) >> 8);
    // An index past the end falls back to the first button. Since the row holds at least one id by
    // now, defaultIndex is always a valid position, and InitialCloseEnabled relies on that.
    row.defaultIndex = index < int(row.ids.size()) ? index : 0;
    return row;
}

CMessageBoxCountdown::CMessageBoxCountdown(int timeoutSeconds, int disabledSeconds, bool inCaption)
    : m_timeout(timeoutSeconds), m_disabled(disabledSeconds), m_inCaption(inCaption) {
    // The second assignment wins: with both times positive the count starts from the timeout,
    // while Tick ends with Enable.
    if (m_disabled > 0) m_count = m_disabled;
    if (m_timeout > 0) m_count = m_timeout;
    m_running = m_count > 0;
}

// Expects one call per second of the count. A count of 3 gives Refresh, Refresh and then the final
// step, Enable or Press; later calls give None.
CMessageBoxCountdown::Step CMessageBoxCountdown::Tick() {
    if (!m_running) return Step::None;
    if (--m_count > 0) return Step::Refresh;
    m_running = false;
    if (m_disabled > 0) return Step::Enable;
    return m_timeout > 0 ? Step::Press : Step::None;
}

MessageBoxButtonState InitialButtonState(UINT id, bool isDefaultButton, const std::wstring& plainCaption,
                                         const CMessageBoxCountdown& countdown, int disabledSeconds,
                                         int timeoutSeconds) {
    MessageBoxButtonState state{plainCaption, false, true};
    const bool counting = countdown.Running();
    const std::wstring counted = FillCountdownFormat(L"%s = %d", plainCaption, countdown.Remaining());
    // Help leaves before the code that disables buttons, so it stays usable during the waiting
    // time. As the default button it shows the count, unless only the waiting time runs and that
    // is shown in the caption.
    if (id == PPMB_ID_HELP) {
        state.isDefault = isDefaultButton;
        if (isDefaultButton && counting && (timeoutSeconds > 0 || (disabledSeconds > 0 && !countdown.InCaption())))
            state.caption = counted;
        return state;
    }
    // With the waiting time counted in the caption, all buttons but Help start disabled and keep
    // their plain text.
    if (disabledSeconds > 0 && countdown.InCaption()) {
        state.enabled = false;
        return state;
    }
    // Otherwise just the default button is held back, and it carries the count, such as "OK = 5".
    // It isn't marked as default until the waiting time is over.
    if (isDefaultButton) {
        state.isDefault = disabledSeconds <= 0;
        if (counting) state.caption = counted;
        state.enabled = disabledSeconds <= 0;
    }
    return state;
}

bool InitialCloseEnabled(const MessageBoxRow& row, const CMessageBoxCountdown& countdown, int disabledSeconds) {
    if (disabledSeconds > 0 && countdown.InCaption()) return false;
    if (disabledSeconds <= 0) return row.closeAllowed;
    // While the default button is held back, closing is refused if that button is Cancel.
    return row.closeAllowed && row.ids[size_t(row.defaultIndex)] != PPMB_ID_CANCEL;
}

MessageBoxLayout LayOutMessageBox(const MessageBoxMeasures& m) {
    MessageBoxLayout l;
    int width = 0;
    // The client width is the largest width that any part asks for, so each part reports its need
    // before l.client is set.
    auto need = [&](int w) { width = std::max(width, w); };
    if (m.headerMinHeight) {
        l.headerHeight = std::max(m.headerMinHeight, int(m.header.cy) + 2 * kMbMargin);
        need(m.header.cx + 2 * kMbMargin);
        if (m.headerSeparatorText) need(m.headerSeparatorText + 2 * kMbSeparatorGap);
    }
    if (m.message.cy > 0) l.messageHeight = m.message.cy + 2 * kMbMargin;
    need(m.message.cx + 2 * kMbMargin);
    // The details count towards the width but not towards l.client's height, so opening them makes
    // the box taller and not wider.
    if (m.details.cy > 0) l.detailsHeight = m.details.cy + 2 * kMbMargin;
    need(m.details.cx + 2 * kMbMargin);
    l.buttonAreaHeight = kMbAreaGap;
    if (m.controlAreaFramed) {
        l.buttonAreaHeight = 2 * kMbAreaGap;
        if (m.controlSeparatorText) need(m.controlSeparatorText + 2 * kMbSeparatorGap);
    }
    if (m.checkBox) {
        l.buttonAreaHeight += kMbCheckBoxSize + kMbAreaGap;
        need(m.checkBoxText.cx + 2 * kMbCheckBoxLeft + 20);
    }
    // Buttons share one size, scaled from 80 x 23 for a text of 45 x 13 and never smaller. A text
    // 90 wide makes them all 160 wide. It must be final before the row width and area height below
    // use it.
    l.button = {80, 23};
    for (const SIZE& s : m.buttonTexts) {
        l.button.cx = std::max(l.button.cx, LONG(MulDiv(s.cx, 80, 45)));
        l.button.cy = std::max(l.button.cy, LONG(MulDiv(s.cy, 23, 13)));
    }
    const int n = m.buttonCount;
    need(kMbButtonGap + n * (kMbButtonGap + l.button.cx));
    l.buttonAreaHeight += l.button.cy;
    l.client = {width, l.headerHeight + l.messageHeight + l.buttonAreaHeight};

    // Places over the client area without the details: the details open below it.
    const int bottom = l.client.cy;
    int top = bottom - kMbAreaGap - l.button.cy;
    // A check box below the buttons pushes the row up by its own height and one gap.
    if (m.checkBox && m.checkBoxBelow) top -= kMbCheckBoxSize + kMbAreaGap;
    const int rowWidth = n * (l.button.cx + kMbButtonGap) - kMbButtonGap;
    // Alignment 0 is left, 1 is right and other values centre the row.
    int x = m.alignment == 0 ? kMbButtonGap
          : m.alignment == 1 ? l.client.cx - kMbButtonGap - rowWidth
                             : (l.client.cx - rowWidth) / 2;
    for (int i = 0; i < n; ++i, x += l.button.cx + kMbButtonGap) l.buttons.push_back({x, top});
    if (m.checkBox) {
        // Above the buttons, the box ends one gap over their top edge, which is itself a gap and a
        // button height above the bottom.
        int boxBottom = m.checkBoxBelow ? bottom - kMbAreaGap : bottom - (2 * kMbAreaGap + l.button.cy);
        l.checkBox = {kMbCheckBoxLeft, boxBottom - kMbCheckBoxSize, kMbCheckBoxLeft + kMbCheckBoxSize, boxBottom};
        l.label = {kMbCheckBoxLeft + kMbCheckBoxSize + 6, l.checkBox.top};
    }
    return l;
}

// The name comes from the link to the running executable, so it doesn't depend on how the program
// was called. Empty if the link can't be read.
std::wstring ProgramFileName() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : win::WideOfPath(self.filename());
}

// Company "C" and program "app" give Software\C\app\PPMessageBox; a null or empty company drops
// its level.
std::wstring MessageBoxAnswerKey(const wchar_t* company) {
    std::wstring key = L"Software\\";
    if (company && *company) key += std::wstring(company) + L"\\";
    return key + ProgramFileName() + L"\\PPMessageBox";
}

std::wstring MessageBoxAnswerValue(const wchar_t* prefix, int number) {
    return std::wstring(prefix ? prefix : L"") + std::to_wstring(number);
}

// Gives an answer only for a box with the checkbox style and a value prefix. A missing value, a
// wrong type or size, and a stored 0 all count as "not answered yet".
std::optional<int> ReadStoredAnswer(const MessageBoxParams& params) {
    if (!(params.style & PPMB_CHECKBOX) || !params.registryValuePrefix || !*params.registryValuePrefix)
        return std::nullopt;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, MessageBoxAnswerKey(params.company).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = RegQueryValueExW(key, MessageBoxAnswerValue(params.registryValuePrefix, params.registryValueNumber).c_str(),
                               nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value || value == 0) return std::nullopt;
    return int(value);
}

// The checked flag is merged before the early returns, so the caller gets it even when nothing is
// stored, and a stored answer includes it. A failed write isn't reported.
int StoreAnswer(const MessageBoxParams& params, int result) {
    result |= int(params.style & PPMB_CHECKBOX_CHECKED);
    if (!params.registryValuePrefix || !*params.registryValuePrefix) return result;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, MessageBoxAnswerKey(params.company).c_str(), 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return result;
    DWORD value = DWORD(result);
    RegSetValueExW(key, MessageBoxAnswerValue(params.registryValuePrefix, params.registryValueNumber).c_str(), 0,
                   REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return result;
}
