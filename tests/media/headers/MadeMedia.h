#pragma once

// Small real media files made at test time by the tools that make them in the world: ffmpeg
// for clips, vips for pictures. A test asks for what it needs and is skipped, with the reason,
// where a tool or one of its encoders is missing.

#include <optional>
#include <string>
#include <vector>

namespace vistrelle::test {

// Runs `program` found on PATH with `arguments`, no shell between, its output thrown away.
// True when it ran and exited with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& arguments);

// Why a clip with `encoder` cannot be made here ("ffmpeg is not installed", "ffmpeg has no
// libx265 encoder"); nothing when it can.
std::optional<std::string> ClipToolMissing(const std::string& encoder = "");
std::optional<std::string> PictureToolMissing();

// A clip of a fifth of a second at `path`, 160x120, made by ffmpeg with `options` for the output
// (codecs, metadata, format), with a sine tone as sound when `sound` is set.
bool MakeClip(const std::string& path, const std::vector<std::string>& options, bool sound = true);

// A picture at `path` made by vips, 64x48; its suffix chooses the format.
bool MakePicture(const std::string& path);

} // namespace vistrelle::test
