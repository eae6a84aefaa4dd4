/*
 * Answers whether a command may run, from the focused pane and the current selection, and keeps no
 * state between calls. ToolCommandRule switches on the command number and combines small
 * predicates, or hands over to one of the two functions above it. Its answer has three values:
 * true, false, and nullopt for a command that is not decided here, which a caller has to tell
 * apart from false.
 */
#include "Browser/ToolRules.h"

#include "Browser/SelectionProperties.h"

bool CanCompareSelection(const CSelectionProperties* s) {
    return s && s->GetItemCount() > 1 && s->GetAllImages() && s->GetAllExist() && !s->HasMediaFiles() &&
           !s->HasHiddenFiles() && !s->GetInPrivateFolder();
}

bool CanCreateWebAlbum(PaneKind focused, const CSelectionProperties* s) {
    if (focused != kPaneFileList && focused != kPaneImageBasket) return false;
    return s && s->GetItemCount() > 0 && s->GetAllImages() && s->GetAllExist();
}

std::optional<bool> ToolCommandRule(int command, PaneKind focused, const CSelectionProperties* s, bool hasShortcut) {
    const bool listOrBasket = focused == kPaneFileList || focused == kPaneImageBasket;
    // A null selection gives false, a decided answer and not nullopt. The && stops before the test
    // runs, so the tests can use their reference freely.
    const auto rule = [&](auto&& test) -> std::optional<bool> { return s && test(*s); };
    const auto count = [](const CSelectionProperties& p) { return p.GetItemCount() > 0; };
    const auto available = [](const CSelectionProperties& p) { return p.GetAllExist() != 0; };
    const auto allImages = [](const CSelectionProperties& p) { return p.GetItemCount() > 0 && p.GetAllImages(); };
    // Neither the item count nor existence is tested here, so 2044 to 2046 and 11169 rest on these
    // two facts alone.
    const auto writable = [](const CSelectionProperties& p) { return p.GetAnyEncodable() && !p.HasProtectedFolder(); };
    switch (command) {
    case 2069: return CanCreateWebAlbum(focused, s);
    case 2528: return CanCompareSelection(s);
    case 2070:
        return listOrBasket && rule([&](auto& p) { return count(p) && available(p) && !p.GetInPrivateFolder(); });
    case 2073: return rule([](auto& p) { return !p.GetInPrivateFolder(); });
    case 2397: return rule([&](auto& p) { return allImages(p) && available(p); });
    case 21803:
        return rule([&](auto& p) { return count(p) && available(p) && !p.GetAnyFolder() && !hasShortcut; });
    case 2106:
    case 2858: return rule([&](auto& p) { return p.GetAnyImage() && count(p) && available(p); });
    case 10377:
    case 10376:
    case 12230:
    case 2068: return rule([&](auto& p) { return allImages(p) && available(p); });
    case 2043: return rule([](auto& p) { return p.GetAnyImage() && !p.HasProtectedFolder(); });
    case 2044:
    case 2045:
    case 2046:
    case 11169: return rule(writable);
    case 2047:
    case 2220:
        return rule([&](auto& p) {
            if (!count(p) || !p.HasEditableItems()) return false;
            // A selection of folders without a file can still pass for 2220, but not for 2047.
            if (command == 2047 && !p.GetAnyFile()) return false;
            // Items outside the file system pass only as files or folders outside a private folder.
            return !p.NeedsCheck() || (!p.GetInPrivateFolder() && (p.GetAnyFile() || p.GetAnyFolder()));
        });
    case 2435:
        return rule([&](auto& p) {
            // There are two ways to pass: something encodable or with metadata outside a protected
            // folder, or no locked item at all. A selection in a protected folder can therefore
            // still pass by the second.
            return count(p) && (((p.GetAnyEncodable() || p.HasMetadataItems()) && !p.HasProtectedFolder()) || !p.HasLockedItems());
        });
    case 10576:
    case 11060: return rule([&](auto& p) { return allImages(p) && !p.HasProtectedFolder() && !p.HasMediaFiles(); });
    case 21813:
        if (focused == kPaneProperties) return std::nullopt;  // the properties pane answers for itself
        if (!listOrBasket) return false;
        // Only items the catalog holds have information of it to write.
        return rule([&](auto& p) { return count(p) && p.AllCatalogued(); });
    default: return std::nullopt;
    }
}
