#pragma once

class ClassRegistryC;

// Loads every plug-in module ("*.so") of `directory`, in the order the
// directory lists them, and registers their classes in `registry` with the
// module's file name as origin. Each step is told on the debug output; a
// file that is not a module of interface version 6 is skipped. The modules
// stay loaded until the registry is destroyed. An empty name scans nothing
// (never the working directory by accident); the working directory is not
// changed.
void scanModules(ClassRegistryC& registry, const char* directory);
