#pragma once

#include "convert/WebReadyPass.h"
#include "slideshow/FileTools.h"
#include "slideshow/PageText.h"
#include "util/Log.h"
#include "util/Settings.h"
#include "util/YieldHook.h"

#include <string>

namespace vistrelle {

struct RunResult {
    // False when the run was stopped early (the front end's Yield or Progress returned false):
    // it then ended with the closing page as the page after the last slide written.
    bool completed = false;
    // The first slide page, empty when no media file was found: what "START IT" opens.
    std::string firstPagePath;
    // Slides whose media file could not be made web-ready: they show the original.
    std::size_t notWebReady = 0;
};

// Everything "Create slideshow" does between disabling and enabling the button: make the
// output folder, find the media, shuffle, copy, write every slide page and the closing page,
// logging each step, and replacing whatever the earlier show in the folder listed that it
// does not write again (ShowFileList.h). Settings are read at the moment each is needed. Failures
// are thrown as Failure and stop the run where they happen; what was written stays, and a
// show that has a slide still ends at a closing page.
class BuildRun {
public:
    BuildRun(SettingsReader& settings, Log& log, YieldHook& yield, FileTools& files,
             PageFormat format = PageFormat::Today, const WebReadySettings& webReady = {});

    RunResult Run();

private:
    SettingsReader& settings_;
    Log& log_;
    YieldHook& yield_;
    FileTools& files_;
    PageFormat format_;
    WebReadySettings webReady_;
};

} // namespace vistrelle
