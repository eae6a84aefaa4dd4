// The RAW export run without windows: every file of a request, for every enabled option set,
// decoded at full size, developed, brought to a pixel format the encoder takes and written in up
// to three sizes, each output logged. The pixels go through a codec seam (the program's decoders,
// develop pipeline and encoders; scripted in tests) and the catalog through a seam of its own.
//
// Every output is written whole beside its final name and renamed into place only once it is
// complete and its metadata rewritten, so a cancelled or failed export never leaves a truncated
// file under an output's name. A file that is there already (read-only or not) is never replaced
// unless the set's mode says overwrite, and then with its permission bits kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BatchOperations/BatchOutputOption.h"
#include "BatchRaw/ProcessingOptions.h"

using RawExportLogItem = CBatchOutputOption::_LogItem;

// Texts of the run's log and labels.
inline constexpr uint32_t kTextOutputCreated = 3138, kTextOutputFailed = 3137, kTextOutputExisted = 3139;
inline constexpr uint32_t kTextNoteOutput = 21013, kTextNoteSkipped = 21017, kTextNoteRenamed = 21018;
// What the action label says the run does.
inline constexpr uint32_t kTextReading = 11056, kTextWriting = 21246, kTextDeveloping = 21247, kTextResizing = 21248,
                          kTextWritingTags = 21249, kTextConverting = 21250;

// The pixels of one picture as the codec holds them.
struct RawExportImage {
    int32_t width = 0, height = 0;
    bool hasOrientation = false;  // the source's EXIF data carries an Orientation tag
    std::shared_ptr<void> pixels;
};

// What the run writes into an output's EXIF data.
struct RawOutputTags {
    bool resetOrientation = false;
    int32_t width = 0, height = 0;
    int32_t dpi = 0;  // 0: no resolution tags
};

class IRawExportCodec {
public:
    virtual ~IRawExportCodec() = default;
    // Where the long steps (decode, develop, encode) report how far they are; a false answer asks
    // them to stop. Empty: they report nothing.
    using StepProgress = std::function<bool(int position, int range)>;
    virtual void SetStepProgress(StepProgress progress) {}
    // The format's extension (lower case, no dot); empty when no encoder writes it.
    virtual std::wstring Extension(uint32_t formatId) = 0;
    // The source at full size, 16 bits per channel. False with `error` set.
    virtual bool Decode(const std::wstring& path, RawExportImage& image, std::wstring& error) = 0;
    virtual bool Develop(RawExportImage& image, const std::wstring& settings, bool isRaw, std::wstring& error) = 0;
    // Into a pixel format the set's encoder takes (loading the set's encoder settings when it has none).
    virtual bool ConvertForEncoder(RawExportImage& image, ProcessingOptions& set, std::wstring& error) = 0;
    virtual bool Resample(const RawExportImage& image, int32_t width, int32_t height, RawExportImage& out,
                          std::wstring& error) = 0;
    // Writes the picture to `path` (the output's temporary file). 0 on success.
    virtual int Encode(const RawExportImage& image, const ProcessingOptions& set, const std::string& path) = 0;
    // The source's EXIF data with `tags` set, written into the output at `path`.
    virtual bool RewriteExif(const RawExportImage& image, const std::string& path, uint32_t formatId,
                             const RawOutputTags& tags) = 0;
    virtual bool EmbedProfile(const std::string& path, const ProcessingOptions& set) = 0;
};

// The catalog's part: outputs it knows get the source's catalog information and go to the
// results. False when the output's item could not be made or the information not copied.
class IRawExportCatalog {
public:
    virtual ~IRawExportCatalog() = default;
    virtual bool RegisterOutput(const std::wstring& sourcePath, const std::wstring& outputPath) = 0;
};

// What the run tells whoever shows it; called on the run's thread.
class IRawExportProgress {
public:
    virtual ~IRawExportProgress() = default;
    virtual void Action(const std::wstring& text) {}
    virtual void Step(int step, int steps) {}
    virtual void Overall(int position, int range) {}
    // The step bar: how far the long step running now is.
    virtual void StepBar(int position, int range) {}
    virtual void Logged(const RawExportLogItem& item) {}
};

struct RawExportFile {
    std::wstring path;
    bool isRaw = false;
};

struct RawExportSummary {
    int planned = 0, created = 0, failed = 0, existed = 0;
};

class CRawExportRun {
public:
    CRawExportRun(IRawExportCodec& codec, IRawExportCatalog* catalog, IRawExportProgress* progress = nullptr)
        : m_codec(codec), m_catalog(catalog), m_progress(progress) {}

    // Runs the whole export; `sets` may gain loaded encoder settings. Stops at the next step
    // after Cancel.
    void Run(const std::vector<RawExportFile>& files, ProcessingOptionsList& sets, const std::wstring& developSettings);
    void Cancel() { m_cancel.store(true); }
    bool Cancelled() const { return m_cancel.load(); }

    const std::vector<RawExportLogItem>& Log() const { return m_log; }
    const std::vector<std::wstring>& PlannedOutputs() const { return m_planned; }
    RawExportSummary Summary() const;

    // The name of slot `slot` of an output of `base` with `prefix` in `folder`: "_n" before the
    // dot when the set has several outputs.
    static std::filesystem::path OutputPath(const ProcessingOptions& set, const std::wstring& base, int slot,
                                            const std::wstring& extension);
    // The highest number a taken name is tried with.
    static constexpr int kLastNumber = 98;

private:
    bool ExportFile(const RawExportFile& file, int index, int files, ProcessingOptionsList& sets,
                    const std::wstring& settings);
    void ExportSlot(const RawExportFile& file, const RawExportImage& image, ProcessingOptions& set, int slot,
                    const std::wstring& base, const std::wstring& extension);
    void Add(uint32_t result, const std::wstring& output, const std::wstring& note, const std::wstring& planned);
    void Action(const std::wstring& text) {
        if (m_progress) m_progress->Action(text);
    }

    IRawExportCodec& m_codec;
    IRawExportCatalog* m_catalog;
    IRawExportProgress* m_progress;
    std::atomic<bool> m_cancel{false};
    std::vector<RawExportLogItem> m_log;
    std::vector<std::wstring> m_planned;
};
