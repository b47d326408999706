#include "window/ShownText.h"

#include <algorithm>

namespace vistrelle {

void ShownText::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString ShownText::text(int startOffset, int endOffset) const {
    const QString shown = Shown();
    const qsizetype size = shown.size();
    // -1 for the end, as AT-SPI asks for "everything from here".
    const qsizetype end = endOffset < 0 ? size : std::min<qsizetype>(endOffset, size);
    // The start is held to the end already found, so the length is never negative: text(4, 2) on
    // five characters gives an empty string.
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, end);
    return shown.mid(start, end - start);
}

QString ShownText::attributes(int offset, int* startOffset, int* endOffset) const {
    // One run without attributes over the whole text: a reader joins the runs to find the
    // text to say, and an empty run at each offset would leave out the last character.
    (void)offset;
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

} // namespace vistrelle
