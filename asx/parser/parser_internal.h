#pragma once

// Shared by the parser's source files only.
#include <cstdint>
#include <string>

#include "asx/parser/line_scan.h"
#include "asx/parser/parser.h"

// What a "*NODE_TM" block gives, already in the scene's axes; unset values
// are 0.
struct AsxParserC::NodeTmS {
    Vector3C position;
    Vector3C rotationAxis;
    float rotationAngle = 0.0f;
    Vector3C scale;
    Vector3C scaleAxis;
    float scaleAxisAngle = 0.0f;
    // The block describes a camera's or light's target.
    bool target = false;

    QuatC rotation() const { return QuatC::fromAxisAngle(rotationAxis, rotationAngle); }
    QuatC scaleRotation() const { return QuatC::fromAxisAngle(scaleAxis, scaleAxisAngle); }
    MatrixC matrix() const { return asxComposeRestMatrix(position, rotation(), scale, scaleRotation()); }
};

// A group being read: its name, and its head once the helper of that name
// has been read (it hangs into the tree only after the group's block).
struct AsxParserC::GroupS {
    std::string name;
    Owned<AsxNodeC> head;
    GroupS* outer = nullptr;
};

// Values of a line as "%*s" followed by conversions: the keyword skipped.
inline AsxScanC asxScanAfterKeyword(std::string_view line)
{
    AsxScanC scan(line);
    scan.skipToken();
    return scan;
}

inline bool asxContains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}
