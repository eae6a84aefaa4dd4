/*
 * Takes each source picture through every enabled set: decode, develop where needed, convert for
 * the encoder, then write one file for each enabled slot. A slot is written to a temporary file,
 * gets its tags and profile there, and is only then put under its final name. The log and the list
 * of planned paths are filled along the way, and the summary is counted from them. Cancelling is
 * checked between steps, and the codec's progress callback passes it on into long ones.
 */
#include "BatchRaw/RawExportRun.h"

#include <system_error>

#include "BatchClassic/BatchOperation.h"
#include "BatchRaw/RawOutputSizes.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

std::wstring Text(uint32_t id, const wchar_t* fallback) { return BatchText(id, fallback); }

// A text whose "%s" stands for `argument`.
std::wstring TextWith(uint32_t id, const wchar_t* fallback, const std::wstring& argument) {
    // Only the first "%s" is replaced, and a text without one comes back unchanged.
    std::wstring text = Text(id, fallback);
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
    return text;
}

// Paths are held as UTF-8 and all texts for the log and the catalog as wide strings, so every path
// passes through here on its way out.
std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// The link itself is examined and not its target, so a symbolic link that points nowhere still
// counts as a taken name.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A note after another, each a sentence of its own.
void AppendNote(std::wstring& note, const std::wstring& more) { note += (note.empty() ? L"" : L" ") + more; }

}  // namespace

// The slot number is added only when two or more slots are on. With prefix "p_", base "IMG" and
// slot 2 the name is "p_IMG_3.jpg", but "p_IMG.jpg" if that slot is the only one.
fs::path CRawExportRun::OutputPath(const ProcessingOptions& set, const std::wstring& base, int slot,
                                   const std::wstring& extension) {
    int outputs = 0;
    for (int32_t on : set.SizeEnabled) outputs += on ? 1 : 0;
    std::wstring name = set.Prefix + base;
    if (outputs >= 2) name += L"_" + std::to_wstring(slot + 1);
    return fs::path(win::WideToUtf8(set.OutputDir)) / win::WideToUtf8(name + L"." + extension);
}

// The fallback is picked by the distance of the result from kTextOutputFailed, so the ids for
// failed, created and existed must follow one another in that order, and no other id may be
// passed.
void CRawExportRun::Add(uint32_t result, const std::wstring& output, const std::wstring& note,
                        const std::wstring& planned) {
    static const wchar_t* const kFallbacks[] = {L"Error", L"Success", L"Notice"};
    m_log.push_back(MakeLogItem(Text(result, kFallbacks[result - kTextOutputFailed]), output, note, planned));
    if (m_progress) m_progress->Logged(m_log.back());
}

// Entries are recognised by their displayed text, so the three texts must differ and must stay the
// same between the run and this call. An output that replaced a file or took a new name counts as
// existed, not as created. A picture that fails before its slots are reached adds to failed but
// not to planned.
RawExportSummary CRawExportRun::Summary() const {
    RawExportSummary summary;
    summary.planned = int(m_planned.size());
    for (const RawExportLogItem& item : m_log) {
        summary.created += item.kind == Text(kTextOutputCreated, L"Success");
        summary.failed += item.kind == Text(kTextOutputFailed, L"Error");
        summary.existed += item.kind == Text(kTextOutputExisted, L"Notice");
    }
    return summary;
}

// The log and the planned paths are emptied at the start and not at the end, so they can be read
// until the next run.
void CRawExportRun::Run(const std::vector<RawExportFile>& files, ProcessingOptionsList& sets,
                        const std::wstring& developSettings) {
    m_log.clear();
    m_planned.clear();
    // A long step stops at its next report once the run is cancelled.
    m_codec.SetStepProgress([this](int position, int range) {
        if (m_progress) m_progress->StepBar(position, range);
        return !Cancelled();
    });
    // The result of ExportFile is not used: a picture that fails does not keep the next one from
    // being exported.
    for (size_t i = 0; i < files.size() && !Cancelled(); ++i)
        ExportFile(files[i], int(i), int(files.size()), sets, developSettings);
    // The callback holds a pointer to this object, so it is taken out of the codec once the run is
    // over.
    m_codec.SetStepProgress({});
}

// False means that the rest of the sets were given up, through cancelling or a failure common to
// them all. True can still come with failed entries in the log.
bool CRawExportRun::ExportFile(const RawExportFile& file, int index, int files, ProcessingOptionsList& sets,
                               const std::wstring& settings) {
    const fs::path source(win::WideToUtf8(file.path));
    const std::wstring name = Wide(source.filename());
    // Only the last extension is cut off: "a.b.cr2" gives "a.b".
    const size_t dot = name.rfind(L'.');
    const std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
    // A picture that is not raw is developed only if there are settings to apply.
    const bool develop = file.isRaw || !settings.empty();
    const int setCount = int(sets.size());
    if (m_progress) m_progress->Overall(0, files * setCount * 100);
    for (int s = 0; s < setCount; ++s) {
        if (Cancelled()) return false;
        // Each pair of file and set is worth 100 units, and sets that are off count too. With 3
        // files and 2 sets the range is 600, and the second set of the second file starts at 300.
        const int step = index * setCount + s;
        if (m_progress) {
            m_progress->Overall(step * 100, files * setCount * 100);
            m_progress->Step(step + 1, files * setCount);
        }
        ProcessingOptions& set = sets[size_t(s)];
        if (set.Enabled == 0) continue;
        const std::wstring extension = m_codec.Extension(set.FormatID);
        if (extension.empty()) {
            Add(kTextOutputFailed, file.path, L"No encoder writes the output format.", file.path);
            continue;
        }
        Action(Text(kTextReading, L"Reading") + L" " + file.path);
        RawExportImage image;
        std::wstring error;
        // The file is decoded again for each enabled set, so that a set starts from a picture not
        // yet converted for another set's encoder.
        if (!m_codec.Decode(file.path, image, error) || image.width <= 0 || image.height <= 0) {
            Add(kTextOutputFailed, file.path, L"The picture could not be read. " + error, file.path);
            continue;
        }
        if (Cancelled()) return false;
        // A picture that cannot be developed or converted fails for every set alike.
        if (develop) Action(Text(kTextDeveloping, L"Developing the picture"));
        if (develop && !m_codec.Develop(image, settings, file.isRaw, error)) {
            Add(kTextOutputFailed, file.path, L"The picture could not be developed. " + error, file.path);
            return false;
        }
        if (Cancelled()) return false;
        Action(Text(kTextConverting, L"Converting the picture for the encoder"));
        if (!m_codec.ConvertForEncoder(image, set, error)) {
            Add(kTextOutputFailed, file.path, L"The picture could not be converted for the encoder. " + error, file.path);
            return false;
        }
        for (int k = 0; k < ProcessingOptions::kSlots && !Cancelled(); ++k)
            if (set.SizeEnabled[size_t(k)]) ExportSlot(file, image, set, k, base, extension);
    }
    return true;
}

void CRawExportRun::ExportSlot(const RawExportFile& file, const RawExportImage& image, ProcessingOptions& set, int slot,
                               const std::wstring& base, const std::wstring& extension) {
    fs::path path = OutputPath(set, base, slot, extension);
    // The path is noted before anything can go wrong, so skipped and failed outputs are counted as
    // planned too.
    m_planned.push_back(Wide(path));
    std::wstring planned = Wide(path), note = Text(kTextNoteOutput, L"Output file");
    bool existed = false, overwrite = false;
    if (Exists(path)) {
        existed = true;
        if (set.OverWrite == ProcessingOptions::kSkip) {
            Add(kTextOutputExisted, planned, Text(kTextNoteSkipped, L"The output file exists already and was left unchanged."), planned);
            return;
        }
        if (set.OverWrite == ProcessingOptions::kNewName) {
            fs::path free;
            // The search starts at the slot's own number: for slot 1 it tries "_2", then "_3", and
            // so on up to and including kLastNumber.
            for (int m = slot + 1; m <= kLastNumber && free.empty(); ++m) {
                const fs::path candidate = fs::path(win::WideToUtf8(set.OutputDir)) /
                                           win::WideToUtf8(set.Prefix + base + L"_" + std::to_wstring(m) + L"." + extension);
                if (!Exists(candidate)) free = candidate;
            }
            // Every name taken: the output is skipped, nothing is overwritten.
            if (free.empty()) {
                Add(kTextOutputExisted, planned, Text(kTextNoteSkipped, L"The output file exists already and was left unchanged."), planned);
                return;
            }
            note = TextWith(kTextNoteRenamed, L"%s exists already; the output was written under a new name.", planned);
            path = free;
            // The log shows both names, as "old->new".
            planned += L"->" + Wide(path);
        } else {
            // Only this branch lets Commit replace a file.
            overwrite = true;
            note.clear();
        }
    }
    const std::wstring output = Wide(path);

    int32_t width = image.width, height = image.height;
    if (!set.FullSize[size_t(slot)]) {
        width = int32_t(set.Width[size_t(slot)]);
        // The height comes from the width and the picture's own dimensions; the set's Height is
        // not read here. The width loses its fraction, so 800.9 becomes 800.
        height = OutputHeightForWidth(set.Width[size_t(slot)], image.width, image.height);
    }
    if (width < 1 || height < 1) {
        Add(kTextOutputFailed, output, L"The output size is empty.", planned);
        return;
    }
    RawExportImage sized;
    // The picture is used as it is when the size already fits. Otherwise this points into sized,
    // which therefore has to live until the end of the method.
    const RawExportImage* written = &image;
    std::wstring error;
    if (width != image.width || height != image.height) {
        Action(Text(kTextResizing, L"Resizing the picture"));
        if (!m_codec.Resample(image, width, height, sized, error)) {
            Add(kTextOutputFailed, output, L"The picture could not be resized. " + error, planned);
            return;
        }
        // The tag step below gets the resized picture, so the flag has to be carried over to it.
        sized.hasOrientation = image.hasOrientation;
        written = &sized;
    }

    Action(TextWith(kTextWriting, L"Writing %s", output));
    AtomicFile file_;
    std::error_code ec;
    // Encode reports success as 0. From here on, each return before Commit leaves the final name
    // untouched.
    if (!file_.Open(path, ec) || m_codec.Encode(*written, set, file_.DescriptorPath()) != 0) {
        Add(kTextOutputFailed, output, Text(kTextNoteOutput, L"Output file"), planned);
        return;
    }
    // The metadata goes in before the rename: the name never shows a picture whose Orientation
    // still turns it.
    Action(Text(kTextWritingTags, L"Writing the picture's tags"));
    RawOutputTags tags;
    tags.resetOrientation = image.hasOrientation;
    tags.width = width;
    tags.height = height;
    // A resolution is passed on only for a slot with its own size, a unit other than 0 and a DPI
    // of at least 1.
    if (!set.FullSize[size_t(slot)] && set.Units[size_t(slot)] != 0 && set.DPI[size_t(slot)] >= 1)
        tags.dpi = set.DPI[size_t(slot)];
    // A failure to write the tags or the profile does not discard the output; it only adds a
    // sentence to the note.
    if (!m_codec.RewriteExif(*written, file_.DescriptorPath(), set.FormatID, tags))
        AppendNote(note, L"Its Orientation, pixel size and resolution could not be written.");
    if (set.EmbeddedICC && !set.ICCProfile.empty() && !m_codec.EmbedProfile(file_.DescriptorPath(), set))
        AppendNote(note, L"The colour profile could not be embedded.");
    if (Cancelled()) return;  // the temporary file goes with file_
    if (!file_.Commit(ec, {.replace = overwrite, .sync = true})) {
        Add(kTextOutputFailed, output, L"The output could not be put in place: " + win::Utf8ToWide(ec.message()), planned);
        return;
    }
    // The catalog is told only after Commit has succeeded, so it is never given an output that was
    // not put in place.
    if (m_catalog && !m_catalog->RegisterOutput(file.path, output))
        AppendNote(note, L"The catalog information could not be carried over.");
    Add(existed ? kTextOutputExisted : kTextOutputCreated, output, note, planned);
}
