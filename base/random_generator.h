#pragma once

#include <cstdint>

// The pseudo-random sequence of the Windows C run-time library (srand/rand).
// Stored compositions were authored against this exact sequence: blur trails
// and particle streams land where their author saw them only if every draw
// comes from one generator, in the same order, with the same arithmetic.
class RandomGeneratorC {
public:
    static constexpr int32_t RANDOM_MAX = 0x7FFF;

    // Like the run-time library, an unseeded generator starts from 1.
    explicit RandomGeneratorC(uint32_t seed = 1) : state_(seed) {}

    void seed(uint32_t seed) { state_ = seed; }
    // The next value, 0 to RANDOM_MAX.
    int32_t next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
    }
    uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

// The one generator of the program, shared by every effect that draws from
// it (the render walk is single-threaded, so no locking).
RandomGeneratorC& processRandom();
