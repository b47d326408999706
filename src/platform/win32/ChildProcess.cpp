// Windows: other programs are not run yet (web-ready clips are copied as they are there); the
// file moves are the system's own.

#include "platform/ChildProcess.h"

#include "SystemError.h"
#include "SystemPath.h"

#include <cerrno>
#include <windows.h>

namespace vistrelle::platform {

std::optional<std::string> FindProgram(std::string_view) {
    return std::nullopt;
}

ChildOutcome RunChild(const std::string& path, const std::vector<std::string>&,
                      const std::function<void(std::string_view)>&, const std::function<bool()>&) {
    throw Failure(ENOSYS, "This build cannot run other programs", path);
}

void RenameReplacing(const std::string& from, const std::string& to) {
    if (!::MoveFileExW(win32::SystemPath(from).c_str(), win32::SystemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw win32::LastFailure(to);
    }
}

void RemoveFileIfAny(const std::string& path) noexcept {
    ::DeleteFileW(win32::SystemPath(path).c_str());
}

} // namespace vistrelle::platform
