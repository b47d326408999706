#pragma once

#include "desktop/ShellTools.h"

namespace vistrelle {

// The desktop as Windows offers it: the Known Folders, the system's folder dialog
// (IFileDialog picking folders) and ShellExecuteW for opening the first page. The thread that
// uses it has COM started as a single-threaded apartment.
class Win32ShellTools : public ShellTools {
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
