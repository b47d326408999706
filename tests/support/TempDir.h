#pragma once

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
    // path() + "/" + relative
    std::string operator/(std::string_view relative) const;

    // Creates the file (and its folders) with `contents`; returns its full path.
    std::string Write(std::string_view relative, std::string_view contents = "x") const;
    std::string MakeFolder(std::string_view relative) const;

private:
    std::string path_;
};

// The whole file as bytes; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// The names in a folder, sorted by byte order.
std::vector<std::string> ListFolder(const std::string& path);

} // namespace vistrelle::test
