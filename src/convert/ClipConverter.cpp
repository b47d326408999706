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

// Containers that hold their own data, for a clip the check could not place: no playlist,
// concat list, image sequence or other demuxer that reads further files.
constexpr std::string_view kContainers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegvideo,mpegts,asf,flv,ogg,mxf,dv,"
    "h264,hevc,m4v,rm,nut,wtv";

// How ffmpeg is told which demuxer reads the clip.
std::vector<std::string> InputFormat(Container container) {
    switch (container) {
    case Container::Mp4:
    case Container::Mov:
    case Container::ThreeGp:
        return {"-f", "mov"};
    case Container::WebM:
    case Container::Matroska:
        return {"-f", "matroska"};
    case Container::Avi:
        return {"-f", "avi"};
    case Container::MpegPs:
        // A program stream, or a bare MPEG-1/2 video stream, which has a demuxer of its own.
        return {"-format_whitelist", "mpeg,mpegvideo"};
    case Container::None:
        break;
    }
    return {"-format_whitelist", std::string(kContainers)};
}

// HDR light (PQ or HLG, BT.2020) into ordinary BT.709 video: to linear light, onto BT.709's
// primaries, tone-mapped so that highlights roll off rather than clip, then coded as BT.709.
// Played as it is, or merely cut to 8 bits with its tags kept, such a clip looks flat and grey.
constexpr std::string_view kToneMap =
    ",zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
    "zscale=t=bt709:m=bt709:r=tv,format=yuv420p";

} // namespace

std::uint64_t EstimatedClipPeak(std::uint32_t longEdge, unsigned threads) {
    // A 16:9 frame of that edge; 1080p on two threads holds about 280 MB.
    const std::uint64_t edge = longEdge == 0 ? 1920 : longEdge;
    const std::uint64_t pixels = edge * (edge * 9 / 16);
    const std::uint64_t perThread = pixels * 45;
    return (std::uint64_t{100} << 20) + perThread * (threads == 0 ? 8 : threads);
}

std::optional<std::string> ClipEngine() {
    static const std::optional<std::string> found = platform::FindProgram("ffmpeg");
    return found;
}

std::vector<std::string> ClipArguments(const ClipSource& source, std::uint32_t maxSize,
                                       const std::string& target, const std::string& poster,
                                       unsigned threads) {
    const std::string scale =
        ScaleFilter(maxSize) + (source.hdr ? std::string(kToneMap) : std::string());
    std::vector<std::string> arguments = {"ffmpeg",   "-nostdin",  "-hide_banner",
                                          "-nostats", "-loglevel", "error",
                                          "-y",       "-progress", "pipe:1"};
    if (threads > 0) {
        arguments.insert(arguments.end(), {"-filter_threads", std::to_string(threads), "-threads",
                                           std::to_string(threads)});
    }
    // Plain files only, through the demuxer the header names.
    arguments.insert(arguments.end(), {"-protocol_whitelist", "file"});
    const auto format = InputFormat(source.container);
    arguments.insert(arguments.end(), format.begin(), format.end());
    arguments.insert(arguments.end(), {"-i", "file:" + source.path});
    if (threads > 0) {
        arguments.insert(arguments.end(), {"-threads", std::to_string(threads)});
    }
    if (source.hdr) {
        // Said, or a player takes the tone-mapped clip for the HDR it was.
        arguments.insert(arguments.end(), {"-color_primaries", "bt709", "-color_trc", "bt709",
                                           "-colorspace", "bt709"});
    }
    arguments.insert(
        arguments.end(),
        {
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
        });
    return arguments;
}

ClipOutcome ConvertClip(const std::string& ffmpeg, const ClipSource& source, std::uint32_t maxSize,
                        const std::string& target, const std::string& poster,
                        const std::function<bool()>& keepGoing,
                        const std::function<void(double seconds)>& progress,
                        const ClipLimits& limits) {
    ClipOutcome outcome;
    using Clock = std::chrono::steady_clock;
    // The watchdog: what ffmpeg has converted, when that last moved, and why it was ended.
    long long converted = -1;
    Clock::time_point moved = Clock::now();
    std::string ended;
    const long long far =
        source.lengthMs == 0 ? 0 : static_cast<long long>(source.lengthMs) * 2000 + 60'000'000;
    try {
        const auto ran = platform::RunChild(
            ffmpeg, ClipArguments(source, maxSize, target, poster, limits.threads),
            [&](std::string_view line) {
                constexpr std::string_view key = "out_time_us=";
                if (line.substr(0, key.size()) != key) {
                    return;
                }
                long long micros = 0;
                const char* from = line.data() + key.size();
                if (std::from_chars(from, line.data() + line.size(), micros).ec != std::errc()) {
                    return;
                }
                if (micros > converted) {
                    converted = micros;
                    moved = Clock::now();
                }
                if (far > 0 && micros > far && ended.empty()) {
                    ended = "ffmpeg went on far past the clip's length";
                }
                if (progress) {
                    progress(static_cast<double>(micros) / 1e6);
                }
            },
            [&] {
                if (ended.empty() && Clock::now() - moved > limits.stall) {
                    ended = "ffmpeg made no progress for " +
                            std::to_string(
                                std::chrono::duration_cast<std::chrono::seconds>(limits.stall)
                                    .count()) +
                            " s";
                }
                return ended.empty() && (!keepGoing || keepGoing());
            });
        if (ran.Succeeded()) {
            outcome.converted = true;
        } else if (!ended.empty()) {
            outcome.why = ended;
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
