#pragma once

#include "desktop/ShellTools.h"

namespace vistrelle {

// The desktop as Qt reaches it: the XDG user folders, Qt's folder dialog, and the desktop's
// opener for files (xdg-open on Linux).
class QtShellTools : public ShellTools {
public:
    std::string GetSpecialFolder(int folder, WindowHandle owner, int flags) override;
    std::optional<std::string> BrowseForFolder(WindowHandle& owner, const std::string& prompt,
                                               int flags, int root,
                                               const std::string& startFolder) override;
    bool OpenDocument(const std::string& document, WindowHandle owner, const std::string& operation,
                      const std::string& parameters, const std::string& directory,
                      int show) override;
};

} // namespace vistrelle
