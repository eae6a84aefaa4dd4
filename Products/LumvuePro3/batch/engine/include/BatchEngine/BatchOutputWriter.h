// The writing half of a batch run: for each finished image the output path that the output
// option gives, the answer to an existing output file, the encode through the chosen encoder with
// the chosen metadata, the source's date, the catalog update and the output's item in the run's
// result tables. Every outcome lands in the output option's record list and log, never in an
// exception. Workers of one run may write side by side: the existing-file question is asked by
// one of them at a time, and no output of a run lands on another output or on an input the run
// has not read yet.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/RunFiles.h"
#include "ImageLib/DIB.h"

class CBatchOutputOption;
class CBatchProfile;
class CDataManager;
class COptions;
class IBrowser;
class Image;
struct FileOperationResults;

// The existing-file question, answered by the batch wizard's finish side.
class IBatchPrompt {
public:
    // The dialog's answers: replace, write under a new name (IDOK), skip (IDCANCEL).
    static constexpr int kReplace = 0, kNewName = 1, kSkip = 2;

    virtual ~IBatchPrompt() = default;
    // Asked about the output file's title followed by a line feed; `stopAsking` is set when the
    // user ticked "don't ask again", which makes the answer hold for every later clash.
    virtual int AskOutputExists(const std::wstring& title, bool& stopAsking) = 0;
    // The run is being stopped (any thread): a question being asked now, and any asked until
    // ResumeQuestions, is answered "skip" at once, so that a stop that waits for the workers
    // never waits for the user.
    virtual void CancelQuestion() {}
    // A new run begins: questions are asked again.
    virtual void ResumeQuestions() {}
};

// The file name (no folder) that a run gives input `fileIndex` at `inputPath` under `option`: the
// input's name or the expanded template, and the format's extension. False when the option names
// no format a loaded encoder offers. The output page shows its sample name with it, so that the
// name shown is the name written.
bool BatchOutputFileName(const CBatchOutputOption& option, int fileIndex, const std::wstring& inputPath,
                         CDataManager* data, COptions* options, std::wstring& name);

class CBatchOutputWriter {
public:
    // The output states: written as a new file, replaced an existing one, skipped, written
    // under a new name; 0 when the file failed.
    enum : int { kFailed = 0, kNewFile = 1, kReplaced = 2, kSkipped = 3, kUniqueName = 4 };
    // The record statuses it sets (the engine sets 0 when it has read the input).
    static constexpr int32_t kStatusExisting = 4, kStatusFailed = 5;
    // Log entry kinds and the texts of the entries.
    static constexpr unsigned kErrorKindID = 3137, kSuccessKindID = 3138, kNoticeKindID = 3139;
    static constexpr unsigned kTitleID = 21013, kNoProfileID = 21014, kNotWrittenID = 21015,
                              kReplacedID = 21016, kSkippedID = 21017, kNewNameID = 21018, kNoImageID = 21020,
                              kNotReplacedID = 21057, kOriginalRefusedID = 22006;

    // Neither is owned; `data` gives the catalog items (null: none), `frame` the folder refresh.
    CBatchOutputWriter(CDataManager* data, IBrowser* frame) : m_pData(data), m_pFrame(frame) {}
    CBatchOutputWriter(const CBatchOutputWriter&) = delete;
    CBatchOutputWriter& operator=(const CBatchOutputWriter&) = delete;

    // None is owned. Without a prompt the existing-file question keeps the existing file.
    void SetProfile(CBatchProfile* profile) { m_pProfile = profile; }
    void SetPrompt(IBatchPrompt* prompt) { m_pPrompt = prompt; }
    void SetResults(FileOperationResults* results) { m_pResults = results; }
    // The options store that the renamer's metadata tokens need.
    void SetOptions(COptions* options) { m_pOptions = options; }

    // A run begins with these inputs, none read yet; the outputs of an earlier run are forgotten.
    // A "don't ask again" answer lasts for the writer's life.
    void BeginRun(const std::vector<std::wstring>& inputs);

    // The output's path for input `fileIndex`; its folder is created. False when the folder
    // cannot be made or the option names no file.
    bool GetOutputPath(int fileIndex, const std::wstring& inputPath, std::wstring& outputPath);
    // Writes the final image of one input (`source` gives its metadata) and records how it went;
    // answers the output state.
    int WriteOutput(const CDIBPtr& finalImage, Image* source, const std::wstring& inputPath, int fileIndex);

private:
    int DecideState(const std::wstring& inputPath, const std::wstring& outputPath);
    int AskAboutExisting(const std::wstring& outputPath);
    // A file is there, or an output or unread input of this run has the name. Under m_lock.
    bool IsTaken(const std::wstring& path) const;
    void Log(unsigned kind, const std::wstring& inputPath, const std::wstring& message);
    void Fail(const std::wstring& inputPath, unsigned message);

    CDataManager* m_pData;
    IBrowser* m_pFrame;
    CBatchProfile* m_pProfile = nullptr;
    IBatchPrompt* m_pPrompt = nullptr;
    FileOperationResults* m_pResults = nullptr;
    COptions* m_pOptions = nullptr;

    std::mutex m_lock;  // the run's files, the results and the remembered answer
    CRunFiles m_files;  // outputs of this run, written or being written, and inputs not read yet
    std::mutex m_promptLock;  // one question at a time
    bool m_bAsk = true;
    int m_nRemembered = kSkipped;
};
