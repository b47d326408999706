#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "desktop/ShellFolders.h"
#include "util/PathText.h"
#include "util/StartingValues.h"
#include "util/Version.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace vistrelle;
    const std::string source = SpecialFolderPath(kFolderPictures);
    const std::string output =
        JoinPath(SpecialFolderPath(kFolderDesktop), starting::outputFolderName);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParseResult parsed = ParseCliOptions(arguments, source, output);
    if (!parsed.options) {
        std::fprintf(stderr, "vistrelle-cli: %s\n\n%s", parsed.error.c_str(),
                     CliUsage(source, output).c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(CliUsage(source, output).c_str(), stdout);
        return 0;
    }
    if (parsed.options->version) {
        std::printf("vistrelle-cli %s\n", kVersion);
        return 0;
    }
    // Large output buffer: a run over 100,000 files prints over 100,000 lines.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return RunCli(*parsed.options, stdout, stderr);
}
