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
    // A file copied onto itself gains nothing, and renaming the copy over it can lose it (the
    // exFAT driver dies in that rename). Where the file system numbers files by spelling, the
    // same file under the same name in the same folder typed otherwise has another identity.
    const auto from = platform::LookOf(source);
    const auto to = from ? platform::LookOf(target) : std::nullopt;
    if (from && to &&
        (from->identity == to->identity ||
         (FileNameOf(source) == FileNameOf(target) && platform::MaybeSameFile(*from, *to) &&
          platform::SameFolder(FolderOf(source), FolderOf(target))))) {
        return CopyOutcome::SameFile;
    }
    return platform::CopyFileReplacing(source, target, progress) ? CopyOutcome::Copied
                                                                 : CopyOutcome::Stopped;
}

std::string FileTools::GetFileName(std::string_view path, int) {
    return std::string(FileNameOf(path));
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
