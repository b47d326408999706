/*
 * Builds the failure text in order: the step, the error's number and description, an optional path
 * and the closing notice. An empty step marks a failure of a build run, and that choice decides
 * both the first sentence and whether an empty path is shown.
 */
#include "window/FailureMessage.h"

#include "window/Utf8Text.h"

namespace vistrelle {

namespace {

QString StepText(RunStep step) {
    switch (step) {
    case RunStep::CreatingOutputFolder:
        return QStringLiteral("The output folder could not be created.");
    case RunStep::SearchingSourceFolder:
        return QStringLiteral("The media folder could not be searched.");
    case RunStep::Shuffling:
        return QStringLiteral("The slides could not be shuffled.");
    case RunStep::CopyingMediaFile:
        return QStringLiteral("A media file could not be copied into the output folder.");
    case RunStep::WritingPage:
        return QStringLiteral("A page of the slideshow could not be written.");
    case RunStep::FlushingToDisk:
        return QStringLiteral("The slideshow could not be saved to the disk.");
    case RunStep::Unknown:
        // Leaves the switch for the general sentence below, which also serves a value that no case
        // lists.
        break;
    }
    return QStringLiteral("The slideshow could not be made.");
}

} // namespace

QString FailureMessage(const Failure& failure, const QString& step,
                       const std::optional<std::string>& path) {
    const bool ofRun = step.isEmpty();
    QString text = ofRun ? StepText(failure.step()) : step;
    text += QStringLiteral("\n\nError ") + QString::number(failure.number()) +
            QStringLiteral(": ") + FromUtf8(failure.description());
    std::optional<std::string> shown = path;
    // A run's failure shows its subject even when empty, as Path: "", while a handler's empty
    // subject leaves the line out. A path passed by the caller skips this test and is shown even
    // when blank.
    if (!shown && (ofRun || !failure.subject().empty())) {
        shown = failure.subject();
    }
    if (shown) {
        text += QStringLiteral("\nPath: \"") + FromUtf8(*shown) + QLatin1Char('"');
    }
    return text + QStringLiteral("\n\nVistrelle will now close.");
}

} // namespace vistrelle
