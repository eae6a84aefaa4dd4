// The file-type check of a program's start (the main program's and the fast viewer's), on a
// thread of idle priority. The thread never touches the
// options: the flag to store comes back through `store`, which the caller hands on to where the
// options live, and shut-down joins the thread before the options go.
#pragma once

#include <filesystem>
#include <functional>
#include <thread>

#include "Shell/Associations.h"

namespace shell {

class AssociationCheck {
public:
    using Store = std::function<void(int flag)>;

    AssociationCheck() = default;
    ~AssociationCheck() { Join(); }
    AssociationCheck(const AssociationCheck&) = delete;
    AssociationCheck& operator=(const AssociationCheck&) = delete;

    // Starts the check when `verifyFlag` is set; false (and no thread) when it is clear or a check
    // already ran.
    bool Start(int verifyFlag, std::filesystem::path description, std::filesystem::path viewer,
               AssociationQuestion ask, Store store);
    void Join();
    bool Started() const { return m_started; }

    // The folder of our own program, where the fast viewer and the bundle lie.
    static std::filesystem::path ProgramFolder();

private:
    std::thread m_thread;
    bool m_started = false;
};

}  // namespace shell
