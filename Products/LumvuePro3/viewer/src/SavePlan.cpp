/*
 * Plans a save before it happens and the clean-up after it, and writes resolution metadata for the
 * output. PlanSave picks the pixel source and the options, and its plan is then handed to
 * PlanAfterSave together with how the save turned out.
 */
#include "Viewer/SavePlan.h"

#include "Foundation/BitmapTypes.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"

SavePlan PlanSave(const SaveFacts& facts, const SaveChoices& stored) {
    SavePlan plan;
    // Develop mode wins over edit mode, and both win over the plain picture. The selection crops
    // only in the last case.
    if (facts.developMode)
        plan.source = SaveSource::developRendering;
    else if (facts.editMode || facts.imageModified)
        plan.source = SaveSource::editedImage;
    else
        plan.crop = facts.hasSelection;
    // With defaults in use the stored choices are ignored and the plan keeps the initial values of
    // SaveChoices.
    plan.readChoices = !facts.useDefaults;
    if (plan.readChoices) {
        plan.choices = stored;
        // A develop output carries its own profile.
        if (facts.hasDevelopName) plan.choices.embedProfile = true;
    }
    // This reads the plan's choices, so it must come after they are filled in.
    plan.markUpright = plan.choices.preserveMetadata && (facts.raw || facts.exifRotate);
    return plan;
}

SaveFollowUp PlanAfterSave(const SaveFacts& facts, const SavePlan& plan, bool samePath, bool newFileExists,
                           bool hasBrowser, bool applied) {
    SaveFollowUp after;
    after.writeChoices = !facts.useDefaults;
    after.writeEmbedProfile = after.writeChoices && !facts.hasDevelopName;
    const bool viewWithoutEdits = !facts.editMode && !facts.developMode && !facts.imageModified;
    if (!samePath && newFileExists) {
        after.addSavedCopy = facts.addSavedCopy;
        after.replaceEntry = viewWithoutEdits;
        after.catalogueNewFile = hasBrowser && plan.choices.preserveDBInfo;
    }
    after.refreshInPlace = samePath;
    after.clearModified = !facts.editMode || facts.developMode || !applied;
    // The history survives only when edit mode saves over its own file without using defaults.
    after.clearHistory = !(facts.editMode && !facts.useDefaults && samePath);
    after.reloadEditImage = facts.editMode && !facts.developMode && (facts.useDefaults || !samePath);
    after.reloadImage = viewWithoutEdits && !facts.addSavedCopy;
    return after;
}

// "/a/b.jpg" gives "/a" and "/b.jpg" gives "/". A path without a slash comes back whole.
std::wstring SaveFolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

// Adding 0.5 rounds to the nearest whole number: 2835 / 39.37 is about 72.01 and gives 72.
int DotsPerInch(int pixelsPerMetre) { return int(pixelsPerMetre / 39.37 + 0.5); }

void SetResolutionTags(CMetadataList& metadata, const BITMAPINFO* header) {
    if (!header || header->bmiHeader.biXPelsPerMeter <= 0) return;
    const int x = DotsPerInch(header->bmiHeader.biXPelsPerMeter);
    // A missing vertical resolution is taken to equal the horizontal one.
    const int y = header->bmiHeader.biYPelsPerMeter > 0 ? DotsPerInch(header->bmiHeader.biYPelsPerMeter) : x;
    const ExifRawEntry* raw = FindExifMetadata(&metadata);
    ExifMetadata table = raw ? ExifMetadata(raw) : ExifMetadata();
    const auto tag = [&](uint16_t id, uint16_t type) -> ExifMetadataItem& {
        if (ExifMetadataItem* found = table.FindTag(id)) return *found;
        table.AddEntry(new ExifMetadataItem(id, type));
        table.Sort();
        // The tag is looked up afresh after the sort, so the returned reference is to the entry
        // where it now stands.
        return *table.FindTag(id);
    };
    constexpr uint16_t kShort = 3, kRational = 5;
    tag(296, kShort).SetShort(2);  // inches
    tag(282, kRational).SetRational(uint32_t(x), 1);
    tag(283, kRational).SetRational(uint32_t(y), 1);
    auto* item = new CExifMetadataItem(table);
    metadata.AddItem(item);
    item->Release();
    // The file's own resolution fields (JFIF's density, PNG's pHYs) are written from this record:
    // a decoded file's old one would have them say another resolution than the EXIF tags.
    const md::ResolutionRecord record{sizeof(md::ResolutionRecord), x, y};
    auto* resolution = new CImageResolutionMetadata(md::kResolution, &record);
    metadata.AddItem(resolution);
    resolution->Release();
}
