#pragma once

#include <cstdint>

class AsxMeshC;

// A new mesh node of a kind: a plain mesh (0), a billboard (1) or a stream
// (2); any other kind gives a plain mesh that keeps the kind it was asked
// for. Null when memory runs out.
AsxMeshC* asxCreateMeshOfKind(uint8_t kind);
