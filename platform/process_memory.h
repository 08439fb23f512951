#pragma once

#include <cstdint>

// The most memory the process has held resident since it started, in bytes
// (0 where the system does not say).
std::uint64_t peakResidentBytes();
