#pragma once

#include <string>

// A picture size as the command lines take it (--size): "WIDTHxHEIGHT", the
// x in either case, both sides positive, nothing after. False, leaving the
// sizes untouched, for anything else.
bool parsePictureSize(const std::string& text, int& width, int& height);
