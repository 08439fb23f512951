#pragma once

#include <string>

// The text the device's information box shows: vendor, renderer, version and
// one extension per line, with Windows line ends as the box always had.
std::string formatGLInformation(const char* vendor, const char* renderer, const char* version,
                                const char* extensions);

// formatGLInformation for the current OpenGL context (empty strings where
// there is none).
std::string currentGLInformation();
