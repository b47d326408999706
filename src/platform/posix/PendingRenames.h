#pragma once

// Only for the POSIX platform layer: pages that replace pages on a file system that may commit
// a rename before the data it names (XFS, and any other but ext4 with its default
// auto_da_alloc). Flushing each such page before its rename kept the earlier show safe from a
// power cut but made a re-run ten to twenty times slower; instead the pages wait under their
// temporary names, and a batch of them is put on disk with one flush of the file system and
// only then renamed over the pages it replaces. Until then the earlier page is in place whole.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vistrelle::platform::posix {

class PendingRenames {
public:
    static PendingRenames& Instance() {
        static PendingRenames instance;
        return instance;
    }

    // `temporary` (complete, closed) is to take the place of `target` (both full paths); a
    // full batch is completed at once. Throws Failure.
    void Add(std::string temporary, std::string target);

    // Puts every waiting file on disk and renames it over its target, in the order they
    // came. When the flush fails nothing is renamed and the waiting files are removed, the
    // earlier pages staying as they were. Throws Failure.
    void Complete();

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> waiting_; // temporary, target
};

} // namespace vistrelle::platform::posix
