#pragma once

// The address of a function the process has already loaded (an OpenGL
// extension entry point, say), looked up by name among every loaded
// library; null when none has it.
void* findLoadedSymbol(const char* name);
