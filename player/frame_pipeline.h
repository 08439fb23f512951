#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CaptureOutputC;

// Writes captured frames on worker threads while the caller draws the next
// ones: the caller takes a free buffer, fills it and submits it. Outputs
// that take one frame at a time get one worker and the frames in order;
// others (numbered pictures) as many workers as the output allows. Buffers
// are made once; nothing allocates per frame.
class FramePipelineC {
public:
    FramePipelineC(CaptureOutputC& output, std::size_t frameBytes, int workers);
    ~FramePipelineC();
    FramePipelineC(const FramePipelineC&) = delete;
    FramePipelineC& operator=(const FramePipelineC&) = delete;

    // A buffer of frameBytes to fill, waiting for one to come free; null
    // once a write has failed.
    std::uint8_t* acquire();
    // Hands a filled buffer over as frame `index`.
    void submit(std::uint8_t* buffer, std::int64_t index);
    // Waits for every submitted frame; false with the first failure's reason.
    bool finish(std::string& error);
    // The frames written so far.
    std::int64_t written() const;

private:
    struct JobS {
        std::uint8_t* buffer;
        std::int64_t index;
    };
    void work();

    CaptureOutputC& output_;
    std::vector<std::vector<std::uint8_t>> buffers_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t*> free_;
    std::deque<JobS> jobs_;
    int busy_ = 0;
    bool closing_ = false;
    bool failed_ = false;
    std::string error_;
    std::int64_t written_ = 0;
    std::vector<std::thread> workers_;
};
