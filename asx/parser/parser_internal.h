#pragma once

// Shared by the parser's source files only.
#include <cstdint>
#include <string>

#include "asx/parser/line_scan.h"
#include "asx/parser/parser.h"

// What a "*NODE_TM" block gives, already in the scene's axes. A value the
// block leaves out is that of no transform: scale 1, no rotation, no scale
// axis, the origin (exports of other tools write only some of them, and a
// scale of 0 would collapse every mesh to a point). A block that gives none
// of these parts but the world matrix's rows ("*TM_ROW0".."*TM_ROW3") is
// taken from the rows.
struct AsxParserC::NodeTmS {
    Vector3C position;
    Vector3C rotationAxis;
    float rotationAngle = 0.0f;
    Vector3C scale{1.0f, 1.0f, 1.0f};
    Vector3C scaleAxis;
    float scaleAxisAngle = 0.0f;
    // Some part above was given.
    bool hasParts = false;
    // The rows as the block gives them, in the scene's axes; identity rows
    // for those left out.
    MatrixC rows;
    bool hasRows = false;
    // The block describes a camera's or light's target.
    bool target = false;

    // A node's rest transform: its parts and its world matrix.
    struct RestS {
        Vector3C position;
        QuatC rotation;
        Vector3C scale;
        QuatC scaleAxis;
        MatrixC world;
    };
    RestS rest() const;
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
