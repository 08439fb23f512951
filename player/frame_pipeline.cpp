/*
 * Runs a producer–consumer queue. The caller takes buffers from free_ with acquire, fills them and
 * queues them with submit; workers pop jobs, write them through the capture output and return the
 * buffers. One mutex guards the free list, the queue and the counters, and one condition variable
 * wakes both sides on every change. The first failed write makes acquire return null and stops the
 * workers. finish lets the workers drain the queue and then joins them.
 */
#include "player/frame_pipeline.h"

#include <algorithm>

#include "player/capture_output.h"

FramePipelineC::FramePipelineC(CaptureOutputC& output, std::size_t frameBytes, int workers) : output_(output)
{
    // A count below 1 still gets one worker.
    workers = std::max(workers, 1);
    // Each worker has one frame in hand, one more waits for each, and the
    // caller fills one: the drawing never waits while a worker is free.
    buffers_.resize(static_cast<std::size_t>(workers) * 2 + 1);
    for (std::vector<std::uint8_t>& buffer : buffers_) {
        buffer.resize(frameBytes);
        // These pointers stay valid because buffers_ is never resized afterwards.
        free_.push_back(buffer.data());
    }
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

FramePipelineC::~FramePipelineC()
{
    // Joins the workers if the caller has not; any error is discarded.
    std::string ignored;
    finish(ignored);
}

std::uint8_t* FramePipelineC::acquire()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
    if (failed_)
        return nullptr;
    std::uint8_t* buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void FramePipelineC::submit(std::uint8_t* buffer, std::int64_t index)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        jobs_.push_back({buffer, index});
    }
    changed_.notify_all();
}

void FramePipelineC::work()
{
    std::string error;
    for (;;) {
        JobS job{};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || failed_ || !jobs_.empty(); });
            // When closing, a worker leaves only once the queue is empty; after a failure it
            // leaves at once, and queued frames stay unwritten.
            if (failed_ || jobs_.empty())
                return;
            job = jobs_.front();
            jobs_.pop_front();
            ++busy_;
        }
        // The write runs outside the lock, so the caller and other workers carry on meanwhile.
        const bool written = output_.writeFrame(job.index, job.buffer, error);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            --busy_;
            free_.push_back(job.buffer);
            if (written) {
                ++written_;
            } else if (!failed_) {
                failed_ = true;
                error_ = error;
            }
        }
        changed_.notify_all();
    }
}

bool FramePipelineC::finish(std::string& error)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    // Because of the joinable check and clear(), a second call, such as the destructor's, finds
    // nothing to join.
    for (std::thread& worker : workers_)
        if (worker.joinable())
            worker.join();
    workers_.clear();
    std::lock_guard<std::mutex> guard(mutex_);
    if (failed_)
        error = error_;
    return !failed_;
}

std::int64_t FramePipelineC::written() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return written_;
}
