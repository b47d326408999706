#include "slideshow/PageWriter.h"

#include "platform/Platform.h"

namespace vistrelle {

void WritePage(const std::string& path, std::string_view text) {
    // A page may wait for others to go on disk with it (see WriteFileReplacing): every run
    // ends with FinishReplacing or FlushFileSystem.
    platform::WriteFileReplacing(path, {text, "\r\n"}, true);
}

} // namespace vistrelle
