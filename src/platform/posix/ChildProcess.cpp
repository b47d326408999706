// Child processes on POSIX systems: fork and exec, never a shell.

#include "platform/ChildProcess.h"

#include "platform/ChildOutput.h"
#include "util/Failure.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

// Runs a program with its output and errors caught through pipes, and holds small helpers for
// finding a program and for renaming or removing files. RunChild forks, learns through a third
// pipe whether execve worked, then polls both streams, handing output on as lines and keeping the
// errors in the outcome. It ends by collecting the child's status, after stopping the child first
// if keepGoing said no. The steps share the pipe ends, where -1 means closed, and one ChildOutcome
// that Reap fills in.
extern char** environ;

namespace vistrelle::platform {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw Failure::FromErrno(errno, "pipe");
    }
    return {fds[0], fds[1]};
}

// Setting -1 makes a second call harmless; closing the old number again could hit a descriptor
// that has since been given the same number.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeChild(const char* path, char* const* argv, int in, int out, int err,
                              int report, pid_t parent) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal only covers a parent that dies after the prctl call. If it died before
    // that, the child already has another parent, and getppid no longer matches the pid taken
    // before the fork.
    if (::getppid() != parent) {
        ::_exit(127); // the parent is gone already
    }
#else
    (void)parent;
#endif
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // What this process ignores or blocks would be ignored or blocked by the child too.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::signal(signal, SIG_DFL);
    }
    // Descriptors opened without O_CLOEXEC by a library would stay open in the child.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (report > 3) {
        ::close_range(3, static_cast<unsigned>(report) - 1, 0);
    }
    ::close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
#else
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd) {
        // The report pipe has to stay open until execve, or a failure could not be told. Its
        // O_CLOEXEC closes it when execve succeeds.
        if (fd != report) {
            ::close(fd);
        }
    }
#endif
    ::execve(path, argv, environ);
    // execve returns only on failure; its errno goes to the parent as raw bytes, which RunChild
    // reads back into an int.
    const int error = errno;
    [[maybe_unused]] const ssize_t told = ::write(report, &error, sizeof error);
    ::_exit(127);
}

// Returns true once the child has been collected, with either exitStatus or signal set. Without
// `wait`, a child still running gives 0 from waitpid and so false. After a true result the pid
// must not be used again, as the system may give it to another process.
bool Reap(pid_t pid, ChildOutcome& outcome, bool wait) {
    int status = 0;
    pid_t got = -1;
    do {
        got = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got != pid) {
        return false;
    }
    if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return true;
}

// Asks politely with SIGTERM, looks every 10 ms for up to a second, then sends SIGKILL, which
// cannot be caught or ignored. The last Reap blocks so that no zombie is left behind.
void EndChild(pid_t pid, ChildOutcome& outcome) {
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Reap(pid, outcome, false)) {
            return;
        }
        ::usleep(10 * 1000);
    }
    ::kill(pid, SIGKILL);
    Reap(pid, outcome, true);
}

} // namespace

// Looks through the PATH folders in order and returns the first match. A name with a slash is
// already a path and is not searched for.
std::optional<std::string> FindProgram(std::string_view program) {
    if (program.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        // An empty entry means the current folder: "/a::/b" is searched as "/a", "." and "/b".
        if (folder.empty()) {
            folder = ".";
        }
        std::string candidate = folder + "/" + std::string(program);
        struct stat info {};
        // Folders usually carry the execute bit too, so access alone would accept one.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        folders.remove_prefix(colon + 1);
    }
}

ChildOutcome RunChild(const std::string& path, const std::vector<std::string>& arguments,
                      const std::function<void(std::string_view line)>& onLine,
                      const std::function<bool()>& keepGoing) {
    // Built before the fork, since allocating memory in the child is not safe there. The pointers
    // lead into `arguments`, which outlives their use; execve does not write through them.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        throw Failure::FromErrno(errno, "/dev/null");
    }
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    Pipe report = MakePipe();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        BecomeChild(path.c_str(), argv.data(), in, out.write, err.write, report.write, parent);
    }
    // The closes below may change errno.
    const int forkError = errno;
    CloseIfOpen(in);
    CloseIfOpen(out.write);
    CloseIfOpen(err.write);
    // The parent's copies of the write ends must go, or the reads below would never see the end of
    // the streams, not even after the child has exited.
    CloseIfOpen(report.write);
    if (pid < 0) {
        CloseIfOpen(out.read);
        CloseIfOpen(err.read);
        CloseIfOpen(report.read);
        throw Failure::FromErrno(forkError, path);
    }

    ChildOutcome outcome;
    int execError = 0;
    ssize_t told = -1;
    do {
        // Blocks until execve is decided: success closes the child's end and gives 0 bytes,
        // failure gives a whole int.
        told = ::read(report.read, &execError, sizeof execError);
    } while (told < 0 && errno == EINTR);
    CloseIfOpen(report.read);
    if (told == static_cast<ssize_t>(sizeof execError)) {
        CloseIfOpen(out.read);
        CloseIfOpen(err.read);
        // The child is exiting with 127 and still has to be collected before the throw.
        Reap(pid, outcome, true);
        throw Failure::FromErrno(execError, path);
    }

    std::string lines;
    char chunk[8192];
    while (out.read >= 0 || err.read >= 0) {
        if (keepGoing && !keepGoing()) {
            outcome.stopped = true;
            break;
        }
        // poll skips an entry whose descriptor is -1, so one stream can end before the other. The
        // 100 ms limit lets keepGoing be asked even while the child is silent.
        pollfd watched[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        // After an interruption revents are still 0 from the initialisation, so nothing is read in
        // that round.
        if (::poll(watched, 2, 100) < 0 && errno != EINTR) {
            break;
        }
        for (int k = 0; k < 2; ++k) {
            int& fd = k == 0 ? out.read : err.read;
            if (fd < 0 || (watched[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                CloseIfOpen(fd);
                continue;
            }
            if (k == 0) {
                lines.append(chunk, static_cast<std::size_t>(got));
                HandLines(lines, onLine, false);
            } else {
                KeepErrorTail(outcome.errors,
                              std::string_view(chunk, static_cast<std::size_t>(got)));
            }
        }
    }
    CloseIfOpen(out.read);
    CloseIfOpen(err.read);
    // A stopped run hands on no unfinished last line and goes straight to EndChild. Otherwise the
    // rest is flushed, and keepGoing can still stop a child that lingers after closing its output.
    if (!outcome.stopped) {
        HandLines(lines, onLine, true);
        // A child may close its output and still go on.
        while (!Reap(pid, outcome, false)) {
            if (keepGoing && !keepGoing()) {
                outcome.stopped = true;
                break;
            }
            ::usleep(10 * 1000);
        }
    }
    if (outcome.stopped) {
        EndChild(pid, outcome);
    }
    KeepErrorTail(outcome.errors, {}, true);
    return outcome;
}

void RenameReplacing(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw Failure::FromErrno(errno, to);
    }
}

// The result of unlink is ignored, so a missing file is no error and neither is one that cannot be
// removed.
void RemoveFileIfAny(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

} // namespace vistrelle::platform
