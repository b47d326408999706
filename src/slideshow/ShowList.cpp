#include "slideshow/ShowList.h"

#include "slideshow/ScriptText.h"

namespace vistrelle {

namespace {

void AppendOptional(std::string& script, const std::optional<std::string>& text) {
    if (text) {
        AppendScriptString(script, *text, TextContext::Name);
    } else {
        script += "null";
    }
}

} // namespace

std::string ShowListPieceName(std::size_t piece) {
    return "slides" + std::to_string(piece) + ".js";
}

ShowList::ShowList(std::size_t count, Write write) : count_(count), write_(std::move(write)) {}

void ShowList::Add(std::string_view page, std::string_view address, std::string_view name,
                   bool video, const SlideLook& look) {
    if (!entries_.empty()) {
        entries_ += ",\n";
    }
    entries_ += '[';
    AppendScriptString(entries_, page, TextContext::Name);
    entries_ += ',';
    AppendScriptString(entries_, address, TextContext::Address);
    entries_ += video ? ",1," : ",0,";
    AppendScriptString(entries_, name, TextContext::Name);
    entries_ += ',';
    AppendOptional(entries_, look.wait);
    entries_ += ',';
    AppendOptional(entries_, look.fade);
    entries_ += ',';
    AppendScriptString(entries_, look.background, TextContext::Name);
    entries_ += ',';
    AppendScriptString(entries_, look.border, TextContext::Name);
    entries_ += look.fit ? ",1," : ",0,";
    entries_ += std::to_string(look.mediaSize);
    entries_ += look.caption ? ",1]" : ",0]";
    ++added_;
    if (added_ % kShowListPiece == 0) {
        WritePiece((added_ - 1) / kShowListPiece, count_);
    }
}

void ShowList::Finish() {
    // The piece under way; or, for a run that stopped just after a full piece (which said
    // that more would follow), an empty one after it that says where the list ends.
    if (added_ % kShowListPiece != 0 || (added_ != 0 && added_ < count_)) {
        WritePiece(added_ / kShowListPiece, added_);
    }
}

void ShowList::WritePiece(std::size_t piece, std::size_t count) {
    std::string text = "vistrelleSlides(" + std::to_string(piece) + ',' +
                       std::to_string(kShowListPiece) + ',' + std::to_string(count) + ",[\n";
    text += entries_;
    text += entries_.empty() ? "]);\n" : "\n]);\n";
    write_(ShowListPieceName(piece), text);
    entries_.clear();
}

} // namespace vistrelle
