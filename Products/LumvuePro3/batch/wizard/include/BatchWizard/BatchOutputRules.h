// The output options page's decisions that need no window: the checks that Next runs on the
// output folder, the sub-folder and the template, the "#" run that the sequence digits command
// appends, which metadata boxes a format allows and the flags the boxes leave, and the file the
// files tab focuses after a removal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

// Messages of the output options page.
inline constexpr UINT kOutputFolderEmpty = 21060, kTemplateEmpty = 21061, kNameCharactersRefused = 21063,
                      kOutputFolderNotWritable = 21254, kOutputFolderNotAbsolute = 850;

// The specified output folder: not empty (21060); none of * ? < > | " (21063), which presets
// would carry to systems that refuse them; an absolute path (850), so that the outputs never
// land relative to wherever the program runs; and a folder in which a file can be made (21254:
// a uniquely named file is created exclusively and removed again, so a folder that does not
// exist fails too; nothing is created). 0 when it passes.
UINT CheckOutputFolder(const std::wstring& folder);

// The sub-folder name: one plain name, so none of \ / : * ? < > | " and neither "." nor "..",
// which would put the outputs beside or above the originals' folder (21063). Empty passes.
UINT CheckSubFolderName(const std::wstring& name);

// The template of the rename choice: not empty (21061).
UINT CheckTemplate(const std::wstring& text);

// The "#" characters the sequence digits command appends for `fileCount` files counted from
// `start`: one more than the decimal digits of their sum (100 gives four), so the numbers of the
// run never outgrow the run; a sum below 1 counts as 1.
int SequenceDigitCount(int fileCount, int start);
std::wstring AppendSequenceDigits(const std::wstring& text, int fileCount, int start);

// Metadata can travel only into formats whose list text names JPEG or TIFF.
bool CanKeepMetadata(const std::wstring& formatText);

// The three metadata boxes: keep the metadata (flag 1), keep embedded audio (flags 2 and 4
// together), keep the colour profile (flag 8).
struct MetadataBox {
    bool enabled = false;
    bool checked = false;
};
struct MetadataBoxes {
    MetadataBox metadata, audio, profile;
};
// Which boxes a format enables: those whose kind the encoder writes for it, and none unless
// metadata can be kept in the format at all.
MetadataBoxes EnabledMetadataBoxes(const std::wstring& formatText, bool writesIptc, bool writesAudio,
                                   bool writesProfile);
// The boxes shown for `flags`, keeping their enabled states: audio from flag 2.
void CheckMetadataBoxes(MetadataBoxes& boxes, int32_t flags);
// The flags after the boxes: each enabled box sets or clears its own; a disabled box leaves its
// flags as they were.
int32_t MetadataFlagsFromBoxes(int32_t flags, const MetadataBoxes& boxes);

// The file focused after the selected ones are removed from a list (`selected` in list order):
// the first unselected file after the last selected one, or, when the list ends with selected
// files, the last unselected one before them; -1 when every file goes.
int FocusAfterRemoving(const std::vector<bool>& selected);
