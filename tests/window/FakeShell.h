#pragma once

#include "desktop/ShellTools.h"
#include "util/Failure.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vistrelle::test {

// A desktop that records every call with its arguments, in order, as text such as
// "GetSpecialFolder(39, 0, 0)", and answers from what the test put into it.
class FakeShell : public ShellTools {
public:
    std::string GetSpecialFolder(int folder, WindowHandle owner, int flags) override {
        Record("GetSpecialFolder(" + std::to_string(folder) + ", " + std::to_string(owner) + ", " +
               std::to_string(flags) + ")");
        FailIf("GetSpecialFolder(" + std::to_string(folder) + ")");
        return folders[folder];
    }

    std::optional<std::string> BrowseForFolder(WindowHandle& owner, const std::string& prompt,
                                               int flags, int root,
                                               const std::string& startFolder) override {
        Record("BrowseForFolder(" + std::to_string(owner) + ", \"" + prompt + "\", " +
               std::to_string(flags) + ", " + std::to_string(root) + ", \"" + startFolder + "\")");
        FailIf("BrowseForFolder");
        owner = 0xBAD; // the caller must not care: it handed a copy
        std::optional<std::string> answer;
        if (!picks.empty()) {
            answer = picks.front();
            picks.pop_front();
        }
        return answer;
    }

    bool OpenDocument(const std::string& document, WindowHandle owner, const std::string& operation,
                      const std::string& parameters, const std::string& directory,
                      int show) override {
        Record("OpenDocument(\"" + document + "\", " + std::to_string(owner) + ", \"" + operation +
               "\", \"" + parameters + "\", \"" + directory + "\", " + std::to_string(show) + ")");
        FailIf("OpenDocument");
        return true;
    }

    std::map<int, std::string> folders;
    // What the folder dialog answers, one per call; nothing (a cancelled dialog) when empty.
    std::deque<std::optional<std::string>> picks;
    // The operation (as "GetSpecialFolder(16)", "BrowseForFolder", "OpenDocument") that throws.
    std::string failing;
    std::vector<std::string> calls;

private:
    void Record(std::string call) { calls.push_back(std::move(call)); }
    void FailIf(const std::string& operation) {
        if (operation == failing) {
            throw Failure(5, "Access is denied.");
        }
    }
};

} // namespace vistrelle::test
