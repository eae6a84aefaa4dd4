// Captions from folder description files ("descript.ion"): one folder, a folder tree or a
// list of folders. The headless half of the import dialog: the dialog gives the progress
// sink and sets the cancel flag; nothing here touches a window or the current folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"

class CDataManager;

class CDescriptionImport {
public:
    static constexpr int32_t kCaptionField = 19;

    // Sets one caption; the default writes the item's caption field.
    using CaptionWriter = std::function<bool(const DirEntryRefCountPtr& item, const std::wstring& caption)>;
    // Told the number of steps done (items or folders) after each step.
    using ProgressSink = std::function<void(int32_t done)>;

    explicit CDescriptionImport(CDataManager* manager, CaptionWriter writer = {});

    void SetProgress(ProgressSink progress) { m_progress = std::move(progress); }
    // Stops a running import after the current item; captions already set stay set.
    void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // Applies the descriptions of `file` to `items`: the number of captions set, or -1 when
    // the file cannot be read. A shortcut passes its caption to its target. With progress,
    // each item is one step.
    int32_t ApplyDescriptions(const CDirRefTable& items, const std::wstring& file, bool withProgress);

    // The folder that holds `file`: the number of captions set (-1: unreadable file or folder).
    int32_t ImportFolderOfFile(const std::wstring& file);
    // The folder of `file` and every folder below it, each with its own file of that name,
    // deepest first; each folder is one step. Answers the number of folders.
    int32_t ImportFolderTree(const std::wstring& file);
    // For each folder name, the description file in `sourceBase` (its "descript.ion", else
    // its first "*.ion") is applied to the same folder below `destinationBase`; a name that
    // is an absolute path is its own source folder. Answers the folders done.
    int32_t ImportFolderList(const std::vector<std::wstring>& folders, const std::wstring& sourceBase,
                             const std::wstring& destinationBase);

    // The folders below `path` (symbolic links are not followed), deepest first.
    static std::vector<std::wstring> FoldersBelow(const std::wstring& path);
    // The description file of a folder: "descript.ion", else the first "*.ion" by name;
    // empty when there is none.
    static std::wstring FindDescriptionFile(const std::wstring& folder);

private:
    bool ListFolder(const std::wstring& folder, CDirRefTable& items) const;
    void Step(int32_t done) const {
        if (m_progress) m_progress(done);
    }

    CDataManager* m_manager;
    CaptionWriter m_writer;
    ProgressSink m_progress;
    std::atomic<bool> m_cancelled{false};
};
