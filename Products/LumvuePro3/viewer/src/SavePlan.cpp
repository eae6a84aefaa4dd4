#include "Viewer/SavePlan.h"

SavePlan PlanSave(const SaveFacts& facts, const SaveChoices& stored) {
    SavePlan plan;
    if (facts.developMode)
        plan.source = SaveSource::developRendering;
    else if (facts.editMode || facts.imageModified)
        plan.source = SaveSource::editedImage;
    else
        plan.crop = facts.hasSelection;
    plan.readChoices = !facts.useDefaults;
    if (plan.readChoices) {
        plan.choices = stored;
        // A develop output carries its own profile.
        if (facts.hasDevelopName) plan.choices.embedProfile = true;
    }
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
    after.clearHistory = !(facts.editMode && !facts.useDefaults && samePath);
    after.reloadEditImage = facts.editMode && !facts.developMode && (facts.useDefaults || !samePath);
    after.reloadImage = viewWithoutEdits && !facts.addSavedCopy;
    return after;
}

std::wstring SaveFolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : slash == 0 ? std::wstring(L"/") : path.substr(0, slash);
}

int DotsPerInch(int pixelsPerMetre) { return int(pixelsPerMetre / 39.37 + 0.5); }
