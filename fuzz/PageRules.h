#pragma once

// The rules every page the program writes must keep, and the ways of reading a page back,
// shared by the checks of the slide pages and of the overview. Each check aborts with a
// message and the page, so that the fuzzer keeps the input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::fuzz {

[[noreturn]] void Fail(std::string_view what, std::string_view page);

void Require(bool ok, std::string_view what, std::string_view page);

// How often `part` occurs in `text`, overlapping occurrences included.
std::size_t Count(std::string_view text, std::string_view part);

// Every byte a defined windows-1252 character, and CR and LF only as a CR LF pair.
void RequireWindows1252Lines(std::string_view page);

// The texts between `literals`, which must make up the rest of `page` in order; each text ends
// where the next literal first occurs.
std::optional<std::vector<std::string_view>> Between(std::string_view page,
                                                     const std::vector<std::string>& literals);

// `text` reads back as the characters of the file name `name`.
void RequireReadsAs(std::string_view text, std::string_view name, std::string_view what,
                    std::string_view page);

// What a browser asks for when it finds `address` in a src attribute is `path`.
void RequireAddressOf(std::string_view address, std::string_view path, std::string_view page);

} // namespace vistrelle::fuzz
