#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Where captured frames go: numbered PNGs in a directory, or raw frames piped
// into ffmpeg, which encodes a video and muxes the soundtrack.
class CaptureOutputC {
public:
    virtual ~CaptureOutputC() = default;
    // Frame `index` (from 0): RGBA, top row first, width × height of the
    // capture. Called from worker threads, at most concurrentWriters() at
    // once; with one writer, in the order of the indices.
    virtual bool writeFrame(std::int64_t index, const std::uint8_t* pixels, std::string& error) = 0;
    virtual int concurrentWriters() const { return 1; }
    // Completes the output; false (with the reason) when it is not complete.
    virtual bool finish(std::string& error) = 0;
};

// Speed against size: fast (the default) captures faster than real time on
// a small machine; best makes smaller files of the same pictures (PNG is
// lossless either way; the video loses a little less).
enum class CaptureQualityE { Fast, Best };

struct CaptureOutputDescS {
    std::string path;
    int width = 0;
    int height = 0;
    int fps = 60;
    // Video only: seconds of the first frame (where the soundtrack starts),
    // the video's duration, and the MP3 to mux (null: a silent video).
    double fromSeconds = 0.0;
    double durationSeconds = 0.0;
    const void* musicData = nullptr;
    std::size_t musicSize = 0;
    CaptureQualityE quality = CaptureQualityE::Fast;
};

enum class CaptureKindE { Frames, Video, Unknown };

// By the path: a trailing '/' means PNG frames, ".mp4" or ".mkv" a video.
CaptureKindE captureKind(const std::string& path);

// Null with the reason in `error` when the output cannot be started (no
// directory, ffmpeg not found...).
std::unique_ptr<CaptureOutputC> openCaptureOutput(const CaptureOutputDescS& desc, std::string& error);
