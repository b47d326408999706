#pragma once

// Runs the real vistrelle-cli through the POSIX shell, for the tests of streams and disks.

#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace vistrelle::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Quotes for the shell, so any file name survives.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs vistrelle-cli with `arguments` under `environment` (assignments for the shell). Its
// standard output is read, or goes where `stdoutTo` says ("/dev/full", "&-", ...).
inline Outcome RunTool(const std::vector<std::string>& arguments, const TempDir& scratch,
                       const std::string& environment = "", const std::string& stdoutTo = "") {
    std::string command = environment + " " + Quoted(VISTRELLE_CLI_PATH);
    for (const auto& argument : arguments) {
        command += " " + Quoted(argument);
    }
    command += " 2>" + Quoted(scratch / "stderr.txt") + " </dev/null";
    if (!stdoutTo.empty()) {
        command += " >" + stdoutTo;
    }
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        outcome.out.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = ReadFile(scratch / "stderr.txt");
    return outcome;
}

} // namespace vistrelle::test
