/*
 * Runs a test body where permission bits count, and opens a folder tree to the user it then runs
 * as. A forked child gives up root, and the body's result travels back as its exit status, so it
 * has to lie between 0 and 255.
 */
#include "support/Unprivileged.h"

// Permission bits and other users are POSIX's; the tests that use them are skipped on Windows.
#ifndef _WIN32

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace vistrelle::test {

int RunUnprivileged(const std::function<int()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first: once the user has changed, the process may no longer change its
        // group.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(120);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

void OpenToEveryone(const std::string& path) {
    namespace fs = std::filesystem;
    const auto all = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    fs::permissions(path, all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        fs::permissions(entry.path(), all, fs::perm_options::add);
    }
}

} // namespace vistrelle::test

#endif
