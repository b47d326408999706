#pragma once

// Other programs run as child processes, and the few file moves their output needs.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::platform {

// The full path of the executable file `program` in one of the folders of PATH; nothing when
// there is none. On Windows "program.exe", looked for beside this program first, then in the
// whole paths of PATH (a relative entry would depend on where the run was started).
std::optional<std::string> FindProgram(std::string_view program);

struct ChildOutcome {
    bool stopped = false; // `keepGoing` said stop, and the child was ended
    int exitStatus = -1;  // the status it exited with; -1 when a signal ended it
    int signal = 0;       // the signal that ended it, 0 when none did
    std::string errors;   // the end of what it wrote to standard error (its last 4 KB)

    bool Succeeded() const { return !stopped && signal == 0 && exitStatus == 0; }
};

// Runs the program at `path` with `arguments` (the first being its name) as a child process:
// no shell comes between, so no argument is ever read as a command. Its standard input is the
// null device and no other file of this process stays open in it. Every line it writes to
// standard output goes to `onLine` (without its line end). `keepGoing` is asked at every line
// and at least ten times a second; once it says false the child is ended (SIGTERM, then
// SIGKILL when it has not gone after a second) and waited for. On Linux the child is also
// ended when the thread that started it dies, so a killed run leaves none behind. On Windows
// the arguments are quoted into one command line that the program reads back as they were
// (WindowsCommandLine.h), and the child runs in a job object of its own that ends it, and all
// it started, on a stop (at once: Windows has no gentler signal) and when this process ends.
// Throws Failure when the child cannot be started.
ChildOutcome RunChild(const std::string& path, const std::vector<std::string>& arguments,
                      const std::function<void(std::string_view line)>& onLine,
                      const std::function<bool()>& keepGoing);

// Gives the file `from` the name `to` in one step, replacing a file there. Throws Failure.
void RenameReplacing(const std::string& from, const std::string& to);

// Removes the file when there is one; never fails.
void RemoveFileIfAny(const std::string& path) noexcept;

} // namespace vistrelle::platform
