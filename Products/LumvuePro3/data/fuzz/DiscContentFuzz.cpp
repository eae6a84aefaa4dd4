// A disc content file as an import meets it: the input is read as the content file, as the
// folder file of a generic disc and as a stored thumbnail. Whatever loads must be sound:
// the folder nodes mark and climb without looping, and the loaded record written out
// loads again to the same entries.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "Data/DiscContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    // The folder file is the input after the content header, so one input can reach both.
    const std::span<const uint8_t> folders = size > sizeof(DiscContentHeader) ? input.subspan(sizeof(DiscContentHeader))
                                                                              : input;
    CDiscContent record;
    if (record.LoadDiscContentBytes(input, &folders, CDiscContent::kLoadHeader | CDiscContent::kLoadEntries) ==
        kDiscContentOK) {
        auto& nodes = record.Folders();
        if (!AreFolderNodesSound(nodes)) std::abort();
        std::vector<int> selected, removed;
        MarkSelectedFolders(selected, nodes);
        for (size_t i = 0; i < nodes.size(); ++i) {
            AddDeselectedFolder(removed, nodes, static_cast<int>(i));
            (void)BuildFolderNodePath(nodes, static_cast<int>(i));
        }
        const auto content = record.ContentFileBytes();
        const auto folderFile = record.FolderFileBytes();
        const std::span<const uint8_t> folderSpan(folderFile);
        CDiscContent again;
        if (again.LoadDiscContentBytes(content, &folderSpan, 3) != kDiscContentOK) std::abort();
        if (again.Items().size() != record.Items().size() || again.Folders().size() != nodes.size()) std::abort();
        for (size_t i = 0; i < record.Items().size(); ++i)
            if (again.Items()[i].path != record.Items()[i].path) std::abort();
    }
    if (auto thumb = DecodePackedThumbnail(input)) {
        if (thumb->bgr.size() != size_t(thumb->width) * thumb->height * 3) std::abort();
        const auto fitted = FitThumbnail(std::move(*thumb), 160, 120);
        if (fitted.width > 160 || fitted.height > 120) std::abort();
    }
    return 0;
}
