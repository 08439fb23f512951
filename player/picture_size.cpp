/*
 * Accepts "WIDTHxHEIGHT" by scanning one extra character, so exactly three conversions means
 * nothing follows the height.
 */
#include "player/picture_size.h"

#include <cstdio>

bool parsePictureSize(const std::string& text, int& width, int& height)
{
    int w = 0;
    int h = 0;
    char separator = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &separator, &h, &rest) != 3 ||
        (separator != 'x' && separator != 'X') || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}
