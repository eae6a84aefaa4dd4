/*
 * Runs the association check once per object on a thread of its own at idle priority, so the
 * caller goes on at once. The question and the store callback are both called on that thread, not
 * on the caller's.
 */
#include "Shell/AssociationCheck.h"

#include <pthread.h>
#include <sched.h>

namespace shell {

bool AssociationCheck::Start(int verifyFlag, std::filesystem::path description, std::filesystem::path viewer,
                             AssociationQuestion ask, Store store) {
    if (!verifyFlag || m_started) return false;
    m_started = true;
    m_thread = std::thread([verifyFlag, description = std::move(description), viewer = std::move(viewer),
                            ask = std::move(ask), store = std::move(store)] {
        pthread_setname_np(pthread_self(), "AssocCheck");
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);  // lowering needs no privilege
        // VerifyAssociations writes the user's choice through the pointer, so it gets a copy;
        // store sees it only after an answer, not after a cancel.
        int flag = verifyFlag;
        if (VerifyAssociations(description, 0, viewer, &flag, ask) == 0 && store) store(flag);
    });
    return true;
}

void AssociationCheck::Join() {
    if (m_thread.joinable()) m_thread.join();
}

std::filesystem::path AssociationCheck::ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace shell
