#include "slideshow/PageWriter.h"

#include "platform/Platform.h"

namespace vistrelle {

void WritePage(const std::string& path, std::string_view text) {
    platform::WriteFileReplacing(path, {text, "\r\n"});
}

} // namespace vistrelle
