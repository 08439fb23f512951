#include "platform/renderer_threads.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The renderer's ceiling on rasterizer threads.
constexpr int MOST_RENDERER_THREADS = 16;

} // namespace

int rendererThreadsFor(int cores)
{
    // A single core gains nothing from a second thread taking turns on it.
    if (cores < 2)
        return 0;
    return std::min(cores + 1, MOST_RENDERER_THREADS);
}

int chooseRendererThreads()
{
    if (const char* own = std::getenv("LP_NUM_THREADS"))
        return std::atoi(own);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const int threads = rendererThreadsFor(cores > 0 ? static_cast<int>(std::min(cores, 1024L)) : 1);
    if (threads > 0)
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    return threads;
}
