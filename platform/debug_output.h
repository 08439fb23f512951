#pragma once

// Diagnostics of the whole program go to one sink: silent by default, printed
// to standard error when enabled (the player's --verbose, or ZENTAVOX_DEBUG=1
// in the environment).
void debugOutput(const char* text);
// printf-style; texts end in "\n" by convention.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void setDebugOutputEnabled(bool enabled);
bool debugOutputEnabled();

// Lets a test see what would be written; pass null to remove it.
using DebugOutputHookT = void (*)(const char* text, void* user);
void setDebugOutputHook(DebugOutputHookT hook, void* user);
