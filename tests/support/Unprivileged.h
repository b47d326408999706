#pragma once

#include <functional>
#include <string>

namespace vistrelle::test {

// Runs `body` where file permissions are enforced: as root, in a child process that has
// dropped to the "nobody" user (root ignores permission bits); otherwise in this process.
// Returns what `body` returned (or -1 when the child died).
int RunUnprivileged(const std::function<int()>& body);

// Makes `path` and everything below it usable by "nobody" (temporary folders start private).
void OpenToEveryone(const std::string& path);

} // namespace vistrelle::test
