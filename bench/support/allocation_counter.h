#pragma once

#include <cstdint>

// A benchmark that links this counts every allocation of the program: its
// global operator new and new[] (plain and nothrow) go through a counter.
// Benchmarks read it before and after the measured loop to show that a hot
// path allocates nothing.
uint64_t allocationCount();
