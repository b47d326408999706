#include "convert/ClipConverter.h"

#include "platform/ChildProcess.h"
#include "util/Failure.h"

#include <charconv>
#include <csignal>
#include <string_view>

namespace vistrelle {

namespace {

// The longer edge at most `maxSize`, both edges even (yuv420p needs that), the shape kept.
std::string ScaleFilter(std::uint32_t maxSize) {
    const std::string size = std::to_string(maxSize);
    return "scale=w='if(gte(iw,ih),trunc(min(" + size + ",iw)/2)*2,-2)'" +
           ":h='if(gte(iw,ih),-2,trunc(min(" + size + ",ih)/2)*2)'";
}

// The last line of what ffmpeg said on standard error.
std::string LastLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    const auto start = text.find_last_of("\r\n");
    return start == std::string::npos ? text : text.substr(start + 1);
}

} // namespace

std::optional<std::string> ClipEngine() {
    static const std::optional<std::string> found = platform::FindProgram("ffmpeg");
    return found;
}

std::vector<std::string> ClipArguments(const std::string& source, std::uint32_t maxSize,
                                       const std::string& target, const std::string& poster) {
    const std::string scale = ScaleFilter(maxSize);
    return {
        "ffmpeg",
        "-nostdin",
        "-hide_banner",
        "-nostats",
        "-loglevel",
        "error",
        "-y",
        "-progress",
        "pipe:1",
        "-i",
        "file:" + source,
        // The clip: its first video and (when there is one) sound track, nothing else.
        "-map",
        "0:v:0",
        "-map",
        "0:a:0?",
        "-map_metadata",
        "-1",
        "-map_chapters",
        "-1",
        "-vf",
        scale,
        "-c:v",
        "libx264",
        "-preset",
        "veryfast",
        "-crf",
        "23",
        "-pix_fmt",
        "yuv420p",
        "-c:a",
        "aac",
        "-b:a",
        "160k",
        "-movflags",
        "+faststart",
        "-f",
        "mp4",
        "file:" + target,
        // The poster: the first frame.
        "-map",
        "0:v:0",
        "-map_metadata",
        "-1",
        "-frames:v",
        "1",
        "-vf",
        scale,
        "-c:v",
        "mjpeg",
        "-q:v",
        "3",
        "-f",
        "image2",
        "-update",
        "1",
        "file:" + poster,
    };
}

ClipOutcome ConvertClip(const std::string& ffmpeg, const std::string& source, std::uint32_t maxSize,
                        const std::string& target, const std::string& poster,
                        const std::function<bool()>& keepGoing,
                        const std::function<void(double seconds)>& progress) {
    ClipOutcome outcome;
    try {
        const auto ran = platform::RunChild(
            ffmpeg, ClipArguments(source, maxSize, target, poster),
            [&](std::string_view line) {
                constexpr std::string_view key = "out_time_us=";
                if (progress && line.substr(0, key.size()) == key) {
                    long long micros = 0;
                    const char* from = line.data() + key.size();
                    if (std::from_chars(from, line.data() + line.size(), micros).ec ==
                        std::errc()) {
                        progress(static_cast<double>(micros) / 1e6);
                    }
                }
            },
            keepGoing);
        if (ran.Succeeded()) {
            outcome.converted = true;
        } else if (ran.stopped) {
            outcome.stopped = true;
        } else if (ran.signal != 0) {
            outcome.why = "ffmpeg ended by signal " + std::to_string(ran.signal);
            if (ran.signal == SIGINT || ran.signal == SIGTERM) {
                outcome.stopped = true; // stopped from outside, as the run was (Ctrl+C)
            }
        } else {
            const std::string said = LastLine(ran.errors);
            outcome.why = "ffmpeg failed (exit status " + std::to_string(ran.exitStatus) + ")" +
                          (said.empty() ? "" : ": " + said);
        }
    } catch (const Failure& failure) {
        outcome.why = std::string("ffmpeg could not be run: ") + failure.what();
    }
    return outcome;
}

} // namespace vistrelle
