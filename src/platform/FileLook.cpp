// What the platform layer decides from what it has seen of files, the same on every system.

#include "platform/Platform.h"

namespace vistrelle::platform {

bool MaybeSameFile(const FileLook& a, const FileLook& b) {
    if (a.identity == b.identity) {
        return true;
    }
    return a.identity.device == b.identity.device && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

} // namespace vistrelle::platform
