#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "desktop/ShellFolders.h"
#include "platform/Platform.h"
#include "util/PathText.h"
#include "util/StartingValues.h"
#include "util/Version.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// `arguments` without the program's name, as UTF-8.
int CliMain(const std::vector<std::string>& arguments) {
    using namespace vistrelle;
    // First of all: a Ctrl+C that comes while the program starts must stop it as one that
    // comes later does, not end it halfway through anything.
    platform::CatchStopSignals();
    const int outError = platform::PrepareStandardStreams();
    const std::string source = SpecialFolderPath(kFolderPictures);
    const std::string output =
        JoinPath(SpecialFolderPath(kFolderDesktop), starting::outputFolderName);

    const ParseResult parsed = ParseCliOptions(arguments, source, output);
    // What the program did ends as asked: a stop that came meanwhile is its status.
    const auto ended = [](int status) {
        const int signal = platform::StopSignal();
        return signal != 0 ? 128 + signal : status;
    };
    // Each message is written whole, in one piece, so that a console shows it as it is.
    if (!parsed.options) {
        platform::WriteText(stderr,
                            "vistrelle-cli: " + parsed.error + "\n\n" + CliUsage(source, output));
        return ended(2);
    }
    if (parsed.options->help) {
        platform::WriteText(stdout, CliUsage(source, output));
        return ended(0);
    }
    if (parsed.options->version) {
        platform::WriteText(stdout, std::string("vistrelle-cli ") + kVersion + "\n");
        return ended(0);
    }
    // Large output buffer: a run over 100,000 files prints over 100,000 lines.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return RunCli(*parsed.options, stdout, stderr, outError);
}

} // namespace

#ifdef _WIN32
namespace {

// Whether the program is alone on a console that was made for it: started from Explorer (a
// double-click), not from cmd or PowerShell, which share theirs. Such a console closes with
// the program, before anything it printed could be read.
bool HasAConsoleOfItsOwn() {
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

// Until a key goes down on the console (not the one that may still be going up from the
// double-click's Enter), or the console's input ends.
void WaitForAKey() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    ::FlushConsoleInputBuffer(input);
    INPUT_RECORD record{};
    DWORD read = 0;
    while (::ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
            return;
        }
    }
}

} // namespace

// The wide entry point gets the arguments as typed, in any script; the narrow one would get
// them in the console's code page, which cannot hold a name like 写真.jpg.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int k = 1; k < argc; ++k) {
        arguments.push_back(vistrelle::platform::Utf8FromSystem(argv[k]));
    }
    // Everything printed into a pipe or a file is UTF-8 with the same line ends as on any other
    // system; a console is given characters (platform::WriteText), whatever its code page.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (arguments.empty() && HasAConsoleOfItsOwn()) {
        // A double-click is meant for the window: building at once into the Desktop, on a
        // console that vanishes, would help nobody. Say what this program is for instead.
        CliMain({"--help"});
        vistrelle::platform::WriteText(
            stdout, "\nThis is the program for the command line (cmd); vistrelle.exe is the "
                    "window.\nPress any key to close this window.\n");
        std::fflush(stdout);
        WaitForAKey();
        return 0;
    }
    const int status = CliMain(arguments);
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
#else
int main(int argc, char** argv) {
    return CliMain(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
