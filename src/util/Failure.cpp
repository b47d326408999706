/*
 * Builds the what() text once, at construction, and keeps its parts beside it for the accessors.
 */
#include "util/Failure.h"

#include <cstring>

namespace vistrelle {

namespace {

std::string Message(int number, const std::string& description, const std::string& subject) {
    std::string text = "Error " + std::to_string(number) + ": " + description;
    if (!subject.empty()) {
        text += " (" + subject + ")";
    }
    return text;
}

} // namespace

// The base is initialised before the members, so Message() reads both strings before they are
// moved from.
Failure::Failure(int number, std::string description, std::string subject)
    : std::runtime_error(Message(number, description, subject)), number_(number),
      description_(std::move(description)), subject_(std::move(subject)) {}

Failure Failure::FromErrno(int error, const std::string& subject) {
    return Failure(error, std::strerror(error), subject);
}

} // namespace vistrelle
