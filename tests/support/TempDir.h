#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path(), the platform's separator and `relative`, whose "/" become that separator too.
    std::string operator/(std::string_view relative) const;

    // Creates the file (and its folders) with `contents`; returns its full path.
    std::string Write(std::string_view relative, std::string_view contents = "x") const;
    std::string MakeFolder(std::string_view relative) const;

private:
    std::string path_;
};

// `utf8` as a path of the system, and back: the program's paths are UTF-8 everywhere, which
// std::filesystem takes from narrow strings only on POSIX.
std::filesystem::path NativePath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);
// `relative` with the platform's separator in place of "/".
std::string Joined(std::string_view relative);

// The whole file as bytes; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The names in a folder, sorted by byte order, less the list of its show's files that a run
// keeps there (".vistrelle-files"), which the tests of that list look at themselves.
std::vector<std::string> ListFolder(const std::string& path);

} // namespace vistrelle::test
