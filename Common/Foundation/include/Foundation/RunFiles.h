// The files of one run that writes many outputs (a batch run, a classic batch operation): the
// outputs it has written or is writing and the inputs it has not read yet. A path is known by
// its folder's device and inode and its exact name, so that no spelling of a folder ("dir/.",
// "dir//x", a symbolic link to it) lets an output land on another output of the run or on an
// input it has still to read; an unread input is known by its own device and inode too, so that
// another name of the same file (a link) counts as the input. Not locked: a run on several
// threads holds its own lock around every call.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

class CRunFiles {
public:
    // A run begins with these inputs, none read yet; the outputs of an earlier run are forgotten.
    void Begin(const std::vector<std::wstring>& inputs);
    // The input is being read now: its name may take an output from here on.
    void MarkRead(const std::wstring& input);
    // The name is an output of this run from now on (claimed before it is written, so that a
    // second output of the same name moves on); Release gives back one that was not written.
    void Claim(const std::wstring& path);
    void Release(const std::wstring& path);

    bool IsOutput(const std::wstring& path) const;
    bool IsUnreadInput(const std::wstring& path) const;
    // An output or an unread input of this run has the name.
    bool IsClaimed(const std::wstring& path) const { return IsOutput(path) || IsUnreadInput(path); }

private:
    // The folder's device and inode and the exact name; a folder that cannot be read is known by
    // the path's normal spelling (device and inode 0).
    struct Entry {
        dev_t device = 0;
        ino_t inode = 0;
        std::string name;
        auto operator<=>(const Entry&) const = default;
    };
    using FileId = std::pair<dev_t, ino_t>;
    static Entry EntryOf(const std::wstring& path);

    std::set<Entry> m_outputs;
    std::set<Entry> m_unread;
    std::set<FileId> m_unreadFiles;
};
