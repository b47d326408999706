/*
 * Splits a child's output into lines and trims its error text, working in buffers the caller keeps
 * between calls.
 */
#include "platform/ChildOutput.h"

namespace vistrelle::platform {

namespace {

constexpr std::size_t kLongestLine = 64 * 1024;

} // namespace

void HandLines(std::string& buffer, const std::function<void(std::string_view)>& onLine, bool all) {
    std::size_t from = 0;
    for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n', from)) {
        if (onLine) {
            onLine(std::string_view(buffer).substr(from, end - from));
        }
        from = end + 1;
    }
    // Erased once, after the loop, so the views handed out stay valid during their calls and many
    // lines cost one move.
    buffer.erase(0, from);
    if ((all || buffer.size() > kLongestLine) && !buffer.empty()) {
        if (onLine) {
            onLine(buffer);
        }
        buffer.clear();
    }
}

void KeepErrorTail(std::string& errors, std::string_view chunk, bool exact) {
    errors.append(chunk);
    // Cut only now and then, so that a child writing much costs no copy per write.
    const std::size_t keep = exact ? kChildErrorTail : 2 * kChildErrorTail;
    if (errors.size() > keep) {
        errors.erase(0, errors.size() - kChildErrorTail);
    }
}

} // namespace vistrelle::platform
