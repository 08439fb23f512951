#pragma once

#include <cstdint>

// Identifies a plug-in class: two words compared as a pair. Documents store
// it as the two words, first word first.
class ClassIdC {
public:
    constexpr ClassIdC() = default;
    constexpr ClassIdC(uint32_t first, uint32_t second) : first_(first), second_(second) {}

    constexpr uint32_t first() const { return first_; }
    constexpr uint32_t second() const { return second_; }
    constexpr bool isNull() const { return first_ == 0 && second_ == 0; }

    friend constexpr bool operator==(const ClassIdC&, const ClassIdC&) = default;

private:
    uint32_t first_ = 0;
    uint32_t second_ = 0;
};

// Names a family of classes (effects, importers, device drivers...).
class SuperClassIdC {
public:
    constexpr SuperClassIdC() = default;
    constexpr explicit SuperClassIdC(uint32_t value) : value_(value) {}

    constexpr uint32_t value() const { return value_; }

    friend constexpr bool operator==(const SuperClassIdC&, const SuperClassIdC&) = default;

private:
    uint32_t value_ = 0;
};

inline constexpr uint32_t SUPERCLASS_EFFECT = 0x1000000;
inline constexpr uint32_t SUPERCLASS_IMPORT = 0x2000000;
inline constexpr uint32_t SUPERCLASS_IMAGE = 0x2000001;
inline constexpr uint32_t SUPERCLASS_GRAPHICSDEVICE = 0x3000001;
inline constexpr uint32_t SUPERCLASS_VIEWPORTINTERFACE = 0x3000002;
inline constexpr uint32_t SUPERCLASS_GUIDRAWINTERFACE = 0x3000003;

inline constexpr ClassIdC CLASS_NULL{0, 0};
inline constexpr ClassIdC CLASS_OPENGL_DEVICEDRIVER{0, 10000};
inline constexpr ClassIdC CLASS_OPENGL_VIEWPORTINTERFACE{0, 10001};
inline constexpr ClassIdC CLASS_OPENGL_GUIDRAWINTERFACE{0, 10002};

// The built-in classes, in the order the player registers them.
inline constexpr ClassIdC CLASS_ASX_IMPORTER{0x7031F600, 0x748B4C00};
inline constexpr ClassIdC CLASS_JPG_IMPORTER{0x12C4AA06, 0xEA423B32};
inline constexpr ClassIdC CLASS_PNG_IMPORTER{0x12C4AA04, 0xEA423B31};
inline constexpr ClassIdC CLASS_ZED_AZERER{0x0B492400, 0x52474F00};
inline constexpr ClassIdC CLASS_Z_UVIZI{0x18DA039D, 0xA74B471F};
inline constexpr ClassIdC CLASS_PIXEL_COPY{0x080B072D, 0x1BBB471F};

// What a descriptor's class type answers.
enum ClassTypeE : int {
    CLASS_TYPE_EFFECT = 1,
    CLASS_TYPE_IMPORTER = 2,
    CLASS_TYPE_DEVICE = 3,
};
