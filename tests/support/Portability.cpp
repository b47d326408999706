#include "support/Portability.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vistrelle::test {

bool UnderWine() {
#ifdef _WIN32
    // Wine's own ntdll exports its version; Windows' has no such function.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

} // namespace vistrelle::test
