/* Loaded into the player with LD_PRELOAD: at every SDL_GL_SwapWindow it
   reads the middle pixel of the frame about to be shown, and notes when the
   swap returns and whether that pixel is bright. Writes "NS BRIGHT" lines to
   the file named by ZX_SWAP_TIMES when the program ends. The moments a
   picture turns bright are when the viewer sees the flashes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <GL/gl.h>

enum { MAX_SWAPS = 1 << 20 };
static long long times[MAX_SWAPS];
static unsigned char bright[MAX_SWAPS];
static int count;

static long long now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* SDL_Window is opaque here. */
void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*);
    static void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    static void (*getIntegerv)(GLenum, GLint*);
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        readPixels = (void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))dlsym(RTLD_DEFAULT, "glReadPixels");
        getIntegerv = (void (*)(GLenum, GLint*))dlsym(RTLD_DEFAULT, "glGetIntegerv");
    }
    unsigned char pixel[4] = {0, 0, 0, 0};
    if (readPixels && getIntegerv) {
        GLint viewport[4] = {0, 0, 0, 0};
        getIntegerv(GL_VIEWPORT, viewport);
        readPixels(viewport[0] + viewport[2] / 2, viewport[1] + viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    if (real)
        real(window);
    if (count < MAX_SWAPS) {
        bright[count] = pixel[0] > 128 && pixel[1] > 128 && pixel[2] > 128;
        times[count++] = now();
    }
}

__attribute__((destructor)) static void writeTimes(void)
{
    const char* path = getenv("ZX_SWAP_TIMES");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (!file)
        return;
    for (int i = 0; i < count; ++i)
        fprintf(file, "%lld %d\n", times[i], bright[i]);
    fclose(file);
}
