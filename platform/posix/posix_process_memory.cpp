#include "platform/process_memory.h"

#include <sys/resource.h>

std::uint64_t peakResidentBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0)
        return 0;
    // Linux counts kibibytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024u;
}
