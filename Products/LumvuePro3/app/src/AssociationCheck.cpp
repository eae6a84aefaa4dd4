/*
 * Checks the file associations on a background thread of idle priority, so the caller does not
 * wait. Start launches at most one run per object, and Join waits for it or returns at once when
 * there is none.
 */
#include "LumvueApp/AssociationCheck.h"

#include <pthread.h>
#include <sched.h>

bool CAssociationCheck::Start(int verifyFlag, std::filesystem::path description, std::filesystem::path viewer,
                              shell::AssociationQuestion ask, Store store) {
    if (!verifyFlag || m_started) return false;
    m_started = true;
    // The thread owns its arguments, so the caller's may go away.
    m_thread = std::thread([verifyFlag, description = std::move(description), viewer = std::move(viewer),
                            ask = std::move(ask), store = std::move(store)] {
        pthread_setname_np(pthread_self(), "AssocCheck");
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);  // lowering needs no privilege
        int flag = verifyFlag;
        // Runs on the worker thread, and only after a check that returned 0.
        if (shell::VerifyAssociations(description, 0, viewer, &flag, ask) == 0 && store) store(flag);
    });
    return true;
}

void CAssociationCheck::Join() {
    if (m_thread.joinable()) m_thread.join();
}

std::filesystem::path CAssociationCheck::ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}
