/*
 * Builds the message from a sentence for the failed step, the error's number and description, and,
 * where there is one to show, a path. An empty step marks a failure of a build run: the sentence
 * then comes from the failure's own step, and the rule for showing the path changes too.
 */
#include "desktop/FailureMessage.h"

namespace vistrelle {

namespace {

std::string_view StepText(RunStep step) {
    switch (step) {
    case RunStep::CreatingOutputFolder:
        return "The output folder could not be created.";
    case RunStep::SearchingSourceFolder:
        return "The media folder could not be searched.";
    case RunStep::Shuffling:
        return "The slides could not be shuffled.";
    case RunStep::CopyingMediaFile:
        return "A media file could not be copied into the output folder.";
    case RunStep::WritingPage:
        return "A page of the slideshow could not be written.";
    case RunStep::FlushingToDisk:
        return "The slideshow could not be saved to the disk.";
    case RunStep::Unknown:
        break;
    }
    return "The slideshow could not be made.";
}

} // namespace

std::string FailureMessage(const Failure& failure, std::string_view step,
                           const std::optional<std::string>& path) {
    const bool ofRun = step.empty();
    std::string text(ofRun ? StepText(failure.step()) : step);
    text += "\n\nError " + std::to_string(failure.number()) + ": " + failure.description();
    std::optional<std::string> shown = path;
    // A run's failure gets a Path line even when its subject is empty, shown as "", while a
    // handler's empty subject gets none. A path passed in is shown in either case, even an empty
    // one.
    if (!shown && (ofRun || !failure.subject().empty())) {
        shown = failure.subject();
    }
    if (shown) {
        text += "\nPath: \"" + *shown + '"';
    }
    return text + "\n\nVistrelle will now close.";
}

} // namespace vistrelle
