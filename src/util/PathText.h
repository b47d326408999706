#pragma once

// Paths as text: splitting them into folder, file name and extension, and joining them. Only
// the separator counts; nothing here asks the file system.

#include <string>
#include <string_view>

namespace vistrelle {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
// Windows takes "/" as a separator too, and a page-relative address is written with it.
inline constexpr const char* kSeparators = "\\/";
#else
inline constexpr char kSeparator = '/';
inline constexpr const char* kSeparators = "/";
#endif

// The last component: the text after the last separator (either of kSeparators), all of
// `path` when it has none.
std::string_view FileNameOf(std::string_view path);

// The text after the file name's last ".", without the dot; empty when there is none.
std::string_view ExtensionOf(std::string_view path);

// Everything up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);

// The folder that holds `path`, as a path to open: "." when `path` has no separator, and the
// root when the only separator is the first character.
std::string FolderOf(std::string_view path);

// `path` without the separators it ends with.
std::string_view WithoutTrailingSeparators(std::string_view path);

// `folder`, the separator and `name`.
std::string JoinPath(std::string_view folder, std::string_view name);

// `folder` ending with the separator, which is added only when it is not there yet.
std::string WithSeparator(std::string_view folder);

} // namespace vistrelle
