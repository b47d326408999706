#pragma once

#include "platform/Platform.h"
#include "slideshow/ShowFiles.h"
#include "util/Log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vistrelle {

// The list of a show's files that a run keeps in its output folder, so that the next run into
// the folder replaces the earlier show whole: it removes the files the earlier run listed that
// it does not write again, and only those, so a shorter show never leaves the pages of a
// longer one beside it and nothing the program did not write is touched. The list is written
// by replacing, with the pages, and on disk when they are.
class ShowFileList {
public:
    static constexpr std::string_view kFileName = ".vistrelle-files";

    // `claim` holds `outputFolder` for the run, and removes the files.
    ShowFileList(std::string outputFolder, const platform::FolderClaim& claim, Log& log);

    // Before the run writes its first file: reads what the earlier run listed, and lists it
    // again together with what this run may write (`planned`, the run begun at `began`, ns
    // since 1970), so that a run that dies half-way leaves all of it known to the next one. In
    // a folder that holds an earlier show's first page but no list, logs that the earlier
    // pages this run does not write again stay. Throws Failure.
    void Begin(const ShowFiles& planned, std::int64_t began);

    // As the run ends, with `written` written (their names maybe still waiting): removes the
    // files of the earlier lists that `written` does not hold, then lists `written` with what
    // could not be removed. A planned file of a run that died is removed only when it was
    // written after that run began. Web-ready files are removed only when `complete`; until
    // then they stay listed, for the pass may have made them again ahead of the slides.
    // `isMedia` tells a file of this run's media, which is never removed. Logs how many files
    // went. Throws Failure.
    void End(const ShowFiles& written, bool complete,
             const std::function<bool(std::string_view name)>& isMedia);

private:
    // What became of a file an earlier list named.
    enum class Outcome {
        Gone,    // removed (counted in `removed`), or not there
        NotOurs, // planned by a run that died, and not written since it began: left alone
        Stays,   // could not be removed; it stays listed
    };
    Outcome Remove(const std::string& name, std::int64_t planned, std::size_t& removed);
    std::string PathOf(std::string_view name) const;

    std::string outputFolder_;
    const platform::FolderClaim& claim_;
    Log& log_;
    ShowFiles earlier_;
};

} // namespace vistrelle
