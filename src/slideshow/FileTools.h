#pragma once

#include "util/RandomSource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vistrelle {

enum class CopyOutcome {
    Copied,
    SameFile, // source and target are one file: nothing to copy
    Stopped,  // the progress callback asked to stop: nothing is left under the target's name
};

// Told between the chunks of a copy how many bytes of the source's size are copied; returning
// false abandons the copy.
using CopyProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Folder creation, copying, path names, padded numbers and random numbers: the services the
// build run takes from the file system. Failures are thrown as Failure.
class FileTools : public RandomSource {
public:
    // Draws from a freshly seeded generator of its own.
    FileTools();
    // Draws from `random` (tests pin the shuffle this way).
    explicit FileTools(RandomSource& random);

    // The folder and any missing parents exist afterwards; an existing folder is no error.
    void CreateFolder(const std::string& path);

    // Copies `source` to `target`, replacing an older file there. Flags are reserved (0).
    // `progress`, when set, is called between the chunks of the copy.
    CopyOutcome CopyFile(const std::string& source, const std::string& target, int flags,
                         const CopyProgressCallback& progress = {});

    // The last component of `path`, extension included. Flags are reserved (0).
    static std::string GetFileName(std::string_view path, int flags);

    // `digits` padded on the left with "0" to `width` characters; longer input is kept whole.
    static std::string PadNumber(std::string_view digits, std::int16_t width);

    std::int32_t RandomNumber(std::int32_t lower, std::int32_t upper) override;

private:
    SystemRandom own_;
    RandomSource& random_;
};

} // namespace vistrelle
