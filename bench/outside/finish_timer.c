/* Loaded into a program with LD_PRELOAD: notes the time at which every
   glFinish returns, and writes the times (nanoseconds, one per line) to the
   file named by ZX_FINISH_TIMES when the program ends. The gaps between them
   are frame times measured from outside the program, for comparison with
   what `zentavox --timedemo` reports. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { MAX_TIMES = 1 << 20 };
static long long times[MAX_TIMES];
static int count;

static long long now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void glFinish(void)
{
    static void (*real)(void);
    if (!real)
        real = (void (*)(void))dlsym(RTLD_NEXT, "glFinish");
    if (real)
        real();
    if (count < MAX_TIMES)
        times[count++] = now();
}

__attribute__((destructor)) static void writeTimes(void)
{
    const char* path = getenv("ZX_FINISH_TIMES");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (!file)
        return;
    for (int i = 0; i < count; ++i)
        fprintf(file, "%lld\n", times[i]);
    fclose(file);
}
