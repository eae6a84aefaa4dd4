// Saving the picture the viewer shows, without windows: which picture is written in each mode,
// which of the remembered save choices apply, and what follows a successful save. The frame runs
// the plan through the image library's save-as operation.
#pragma once

#include <optional>
#include <string>

struct BITMAPINFO;
class CMetadataList;

// The remembered save choices of the file-operation options.
struct SaveChoices {
    bool preserveDBInfo = true;    // "SaveAsPreserveDBInfo"
    bool preserveMetadata = true;  // "SaveAsPreserveMetadata"
    bool embedProfile = true;      // "SASEmbedColorProfile"
    bool operator==(const SaveChoices&) const = default;
};

struct SaveFacts {
    bool editMode = false, developMode = false;
    bool imageModified = false;  // view mode shows an edited picture
    bool useDefaults = false;
    bool addSavedCopy = false;
    bool hasDevelopName = false;  // the current item has a develop output name
    bool hasSelection = false;
    bool raw = false;         // the item is a RAW file
    bool exifRotate = false;  // the decoder shows pictures turned by their orientation
};

// What is written: the document's page (view mode, cropped to a selection), the edited picture
// (edit mode, or view mode after quick edits), or the develop rendering of the document.
enum class SaveSource { documentPage, editedImage, developRendering };

struct SavePlan {
    SaveSource source = SaveSource::documentPage;
    bool crop = false;
    // Nothing when the choices are not read (use defaults: all on, the registry left alone).
    bool readChoices = false;
    SaveChoices choices;
    // The pixels written stand upright already (a RAW develop, or a decoder that turns by the
    // orientation): the written orientation says so, or the file shows turned twice.
    bool markUpright = false;
};
// `stored` is what the options hold; it is read only without use defaults.
SavePlan PlanSave(const SaveFacts& facts, const SaveChoices& stored);

// The steps after a successful save.
struct SaveFollowUp {
    bool writeChoices = false;      // the three choices go back to the options...
    bool writeEmbedProfile = false; // ...the profile choice only without a develop name
    bool addSavedCopy = false;      // the new file joins the list after the current item
    bool replaceEntry = false;      // the list's entry becomes the new file
    bool catalogueNewFile = false;  // the new file gets the old one's catalog information
    bool refreshInPlace = false;    // the same file: its catalog record and the views reload
    bool clearModified = false;     // else the edit manager's images are cleared
    bool clearHistory = false;
    bool reloadEditImage = false;
    bool reloadImage = false;       // view mode reloads the written picture
};
// `samePath` compares the written path with the document's (without regard to case);
// `newFileExists` says the written file can be found (a missing one is not catalogued and the
// list keeps its entry); `applied` that edit mode applied something.
SaveFollowUp PlanAfterSave(const SaveFacts& facts, const SavePlan& plan, bool samePath, bool newFileExists,
                           bool hasBrowser, bool applied);
// The written path's folder for the last save folder; `path` itself when it has no folder.
std::wstring SaveFolderOf(const std::wstring& path);
// Pixels per metre as whole dots per inch (rounded).
int DotsPerInch(int pixelsPerMetre);
// An edited picture carries the resolution of its header into the saved file: the EXIF
// resolution tags in whole dots per inch with ResolutionUnit inches (a list without EXIF is given
// it), and the list's resolution record, from which the formats' own fields are written (a header
// without a resolution leaves both as they are). The crop and resize pages put the print
// resolution the user typed into that header.
void SetResolutionTags(CMetadataList& metadata, const BITMAPINFO* header);
