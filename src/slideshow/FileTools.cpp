#include "slideshow/FileTools.h"

#include "platform/Platform.h"
#include "util/PathText.h"

namespace vistrelle {

FileTools::FileTools() : random_(own_) {}

FileTools::FileTools(RandomSource& random) : random_(random) {}

void FileTools::CreateFolder(const std::string& path) {
    platform::CreateFolders(path);
}

CopyOutcome FileTools::CopyFile(const std::string& source, const std::string& target, int,
                                const CopyProgressCallback& progress) {
    // Copying a file onto itself through a temporary file would be harmless, but copying it
    // the ordinary way would truncate the source first; either way there is nothing to do.
    const auto from = platform::IdentityOf(source);
    if (from && from == platform::IdentityOf(target)) {
        return CopyOutcome::SameFile;
    }
    return platform::CopyFileReplacing(source, target, progress) ? CopyOutcome::Copied
                                                                 : CopyOutcome::Stopped;
}

std::string FileTools::GetFileName(std::string_view path, int) {
    return std::string(FileNameOf(path));
}

std::string FileTools::GetExtension(std::string_view path) {
    return std::string(ExtensionOf(path));
}

std::string FileTools::PadNumber(std::string_view digits, std::int16_t width) {
    std::string padded;
    if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
        padded.assign(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    padded += digits;
    return padded;
}

std::int32_t FileTools::RandomNumber(std::int32_t lower, std::int32_t upper) {
    return random_.RandomNumber(lower, upper);
}

} // namespace vistrelle
