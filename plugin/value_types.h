#pragma once

#include <cstdint>

// Plain value types of the composition model. Vectors compare equal only
// when every component is exactly equal.
struct Vector2C {
    float x = 0.0f, y = 0.0f;
    friend bool operator==(const Vector2C&, const Vector2C&) = default;
};

struct Vector3C {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    friend bool operator==(const Vector3C&, const Vector3C&) = default;
};

struct ColorC {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    // Four bytes 0–255 scaled by 1/255 (scene materials store colours so).
    static ColorC fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        constexpr float scale = 1.0f / 255.0f;
        return {r * scale, g * scale, b * scale, a * scale};
    }

    friend bool operator==(const ColorC&, const ColorC&) = default;
};
