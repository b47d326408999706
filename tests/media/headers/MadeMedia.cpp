/*
 * Makes small clips and pictures for tests by running ffmpeg and vips as child processes. One
 * helper spawns the program, optionally collects its standard output, and reduces the outcome to
 * success or failure. The checks for a missing tool return a readable reason, or nothing when the
 * tool can be used, so a test can ask before it makes a file.
 */
#include "MadeMedia.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vistrelle::test {

namespace {

// Captures the standard output of `program` when `output` is given.
bool Run(const std::string& program, const std::vector<std::string>& arguments,
         std::string* output) {
    // The pointers refer to the caller's strings, which outlive the spawn; the list has to end
    // with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr && ::pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty standard input the tool cannot sit waiting for keys or take the test's own
    // input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read would never report the end.
    // Reading comes before waitpid because a child that fills the pipe blocks until someone drains
    // it.
    if (output != nullptr) {
        ::close(pipeEnds[1]);
        if (spawned == 0) {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
                output->append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(pipeEnds[0]);
    }
    // No child exists here, so there is nothing to wait for.
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    // Repeats the wait when a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal counts as failed, as does a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    return Run(program, arguments, nullptr);
}

std::optional<std::string> ClipToolMissing(const std::string& encoder) {
    // Asked once per test program: the answer does not change while it runs.
    static const std::optional<std::string> listed = [] {
        std::string list;
        return Run("ffmpeg", {"-hide_banner", "-encoders"}, &list) ? std::optional(list)
                                                                   : std::nullopt;
    }();
    if (!listed) {
        return "ffmpeg is not installed (Debian package ffmpeg)";
    }
    const std::string& encoders = *listed;
    // The spaces make this a whole-word match, so "libx264" is not found in "libx264rgb". An empty
    // name asks only whether ffmpeg runs.
    if (!encoder.empty() && encoders.find(" " + encoder + " ") == std::string::npos) {
        return "ffmpeg has no " + encoder + " encoder here";
    }
    return std::nullopt;
}

std::optional<std::string> PictureToolMissing() {
    if (!RunTool("vips", {"--version"})) {
        return "vips is not installed (Debian package libvips-tools)";
    }
    return std::nullopt;
}

// ffmpeg applies options to the file named after them, so both inputs come first, then the
// caller's options, then the output path. At 25 frames a second, 0.2 seconds give 5 frames.
bool MakeClip(const std::string& path, const std::vector<std::string>& options, bool sound) {
    std::vector<std::string> arguments = {
        "-hide_banner", "-loglevel", "error", "-y",
        "-f",           "lavfi",     "-i",    "testsrc=size=160x120:rate=25:duration=0.2"};
    if (sound) {
        arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.2"});
    }
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(path);
    return RunTool("ffmpeg", arguments);
}

// vips picks the file format from the path's extension; the picture is black, 64 by 48.
bool MakePicture(const std::string& path) {
    return RunTool("vips", {"black", path, "64", "48"});
}

} // namespace vistrelle::test
