/*
 * Checks what the user enters on the output page and derives sequence digits, metadata boxes and
 * list focus from it. The check functions return 0 for accepted input and otherwise the id of the
 * complaint. EnabledMetadataBoxes decides which boxes can be used, CheckMetadataBoxes ticks them
 * from the stored flags, and MetadataFlagsFromBoxes writes them back.
 */
#include "BatchWizard/BatchOutputRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>

#include "Win/TextCodec.h"

namespace {

bool HasAny(const std::wstring& text, const wchar_t* characters) {
    return text.find_first_of(characters) != std::wstring::npos;
}

// A file can be made in the folder: a uniquely named one is created exclusively, then removed.
bool CanCreateFileIn(const std::wstring& folder) {
    std::string pattern = win::WideToUtf8(folder);
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += "vykXXXXXX";
    // mkostemp writes the final name into pattern, which is why the unlink below can use it.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    ::unlink(pattern.c_str());
    return true;
}

}  // namespace

UINT CheckOutputFolder(const std::wstring& folder) {
    // Must come first, since front() below needs a character to read.
    if (folder.empty()) return kOutputFolderEmpty;
    if (HasAny(folder, L"*?<>|\"")) return kNameCharactersRefused;
    // Before the file test, so that no test file is ever made relative to the working folder.
    if (folder.front() != L'/') return kOutputFolderNotAbsolute;
    if (!CanCreateFileIn(folder)) return kOutputFolderNotWritable;
    return 0;
}

UINT CheckSubFolderName(const std::wstring& name) {
    // Slashes are refused here, unlike in the output folder, because the name has to be a single
    // path part. An empty name passes.
    if (HasAny(name, L"\\/:*?<>|\"") || name == L"." || name == L"..") return kNameCharactersRefused;
    return 0;
}

UINT CheckTemplate(const std::wstring& text) { return text.empty() ? kTemplateEmpty : 0; }

int SequenceDigitCount(int fileCount, int start) {
    // The sum is formed in 64 bits so that it cannot overflow, and is at least 1 so that the loop
    // counts a digit.
    int64_t last = std::max<int64_t>(int64_t(fileCount) + start, 1);
    int digits = 0;
    for (; last > 0; last /= 10) ++digits;
    // One digit is added as room: 95 files from 1 give 96, two digits, so the result is 3.
    return digits + 1;
}

std::wstring AppendSequenceDigits(const std::wstring& text, int fileCount, int start) {
    return text + std::wstring(size_t(SequenceDigitCount(fileCount, start)), L'#');
}

bool CanKeepMetadata(const std::wstring& formatText) {
    std::wstring lower = formatText;
    for (wchar_t& c : lower) c = wchar_t(std::towlower(c));
    // "tif" also finds "tiff".
    return lower.find(L"jpeg") != std::wstring::npos || lower.find(L"tif") != std::wstring::npos;
}

MetadataBoxes EnabledMetadataBoxes(const std::wstring& formatText, bool writesIptc, bool writesAudio,
                                   bool writesProfile) {
    const bool keepable = CanKeepMetadata(formatText);
    MetadataBoxes boxes;
    boxes.metadata.enabled = keepable && writesIptc;
    boxes.audio.enabled = keepable && writesAudio;
    boxes.profile.enabled = keepable && writesProfile;
    return boxes;
}

void CheckMetadataBoxes(MetadataBoxes& boxes, int32_t flags) {
    boxes.metadata.checked = flags & 1;
    boxes.audio.checked = flags & 2;
    boxes.profile.checked = flags & 8;
}

int32_t MetadataFlagsFromBoxes(int32_t flags, const MetadataBoxes& boxes) {
    const auto apply = [&flags](const MetadataBox& box, int32_t bits) {
        // A disabled box leaves its bits alone, so a format that cannot keep metadata does not
        // erase the stored choice.
        if (box.enabled) flags = box.checked ? (flags | bits) : (flags & ~bits);
    };
    apply(boxes.metadata, 1);
    // Audio owns two bits that are set and cleared together: flags 9 with audio ticked become 15.
    // CheckMetadataBoxes reads only bit 2.
    apply(boxes.audio, 2 | 4);
    apply(boxes.profile, 8);
    return flags;
}

// Picks the item, by its index before the removal, that gets the focus. It is the first unselected
// item after the last selected one: with only item 1 of four selected, item 2. If the selection
// reaches the end, it is the nearest unselected item before it. If everything is selected, the
// result is -1.
int FocusAfterRemoving(const std::vector<bool>& selected) {
    int candidate = -1;
    bool seenSelected = false;
    for (int n = int(selected.size()) - 1; n >= 0; --n) {
        if (selected[size_t(n)]) {
            seenSelected = true;
        } else if (candidate < 0) {
            candidate = n;
        } else if (candidate == n + 1) {
            if (seenSelected) break;
            candidate = n;
        }
    }
    return candidate;
}
