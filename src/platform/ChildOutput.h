#pragma once

// What a child process writes, as both systems' RunChild hand it on: standard output in lines,
// the end of standard error kept for the message of a failure.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vistrelle::platform {

// How much of standard error is kept.
constexpr std::size_t kChildErrorTail = 4096;

// Hands the complete lines in `buffer` to `onLine` (without their "\n"), keeping the
// unfinished rest; with `all`, the rest too. A line longer than 64 KB is handed on in pieces:
// a child cannot make this process hold without bound what it writes.
void HandLines(std::string& buffer, const std::function<void(std::string_view)>& onLine, bool all);

// Adds `chunk` to `errors`, keeping about the last kChildErrorTail bytes (exactly those with
// `exact`).
void KeepErrorTail(std::string& errors, std::string_view chunk, bool exact = false);

} // namespace vistrelle::platform
