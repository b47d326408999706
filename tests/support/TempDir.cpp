/*
 * Gives tests a private folder on disk and the helpers to fill it and look at files. Paths travel
 * as UTF-8 strings: NativePath turns them into filesystem paths for the disk calls, and Utf8Path
 * turns results back. The constructor stores the folder's name in path_, operator/ builds full
 * paths on it, and Write and MakeFolder get theirs from operator/.
 */
#include "support/TempDir.h"

#include "platform/Platform.h"
#include "slideshow/ShowFileList.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace vistrelle::test {

namespace fs = std::filesystem;

fs::path NativePath(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Joined(std::string_view relative) {
    std::string joined(relative);
    std::replace(joined.begin(), joined.end(), '/', platform::kSeparator);
    return joined;
}

TempDir::TempDir() {
    // A new name under the temporary folder, made exclusively (create_directory reports a
    // folder that was there already), the way mkdtemp does it.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path candidate =
            base / ("vistrelle-test-" + std::to_string(random() % 100000000000));
        std::error_code error;
        // A name already taken and an error both give false here without an exception, so either
        // one leads to the next candidate. After 100 such tries path_ stays empty.
        if (fs::create_directory(candidate, error)) {
            path_ = Utf8Path(candidate);
        }
    }
    if (path_.empty()) {
        ADD_FAILURE() << "cannot create a temporary folder";
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    const fs::path root = NativePath(path_);
    // Restore permissions a test may have taken away, so removal can reach everything.
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator enters a folder only when it is incremented, so giving the owner's bits
        // back here, before that step, lets it read a folder that a test had closed.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

std::string TempDir::operator/(std::string_view relative) const {
    return path_ + platform::kSeparator + Joined(relative);
}

std::string TempDir::Write(std::string_view relative, std::string_view contents) const {
    const std::string full = *this / relative;
    fs::create_directories(NativePath(full).parent_path());
    std::ofstream out(NativePath(full), std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A failed open leaves the stream in a failed state too, so it is reported here as well.
    if (!out) {
        ADD_FAILURE() << "cannot write " << full;
    }
    return full;
}

std::string TempDir::MakeFolder(std::string_view relative) const {
    const std::string full = *this / relative;
    fs::create_directories(NativePath(full));
    return full;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::ostringstream text;
    // For an empty file this inserts nothing and sets the failbit of `text`, but str() still
    // returns "", the right contents.
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    // symlink_status looks at a link itself and not at its target, so a dangling link counts as
    // existing.
    return fs::exists(fs::symlink_status(NativePath(path), ignored));
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(NativePath(path))) {
        if (std::string name = Utf8Path(entry.path().filename()); name != ShowFileList::kFileName) {
            names.push_back(std::move(name));
        }
    }
    // The directory iterator gives entries in no specified order; sorting lets tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vistrelle::test
