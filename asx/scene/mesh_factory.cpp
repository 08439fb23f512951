/*
 * Creates the node class for a mesh kind: billboards and streams get their own classes, and any
 * other kind gets a plain mesh tagged with that kind.
 */
#include "asx/scene/mesh_factory.h"

#include <new>

#include "asx/scene/billboard.h"
#include "asx/scene/stream.h"

AsxMeshC* asxCreateMeshOfKind(uint8_t kind)
{
    switch (kind) {
    case ASX_KIND_BILLBOARD: return new (std::nothrow) AsxBillboardC;
    case ASX_KIND_STREAM: return new (std::nothrow) AsxStreamC;
    default: {
        auto* mesh = new (std::nothrow) AsxMeshC;
        if (mesh)
            mesh->setKind(kind);
        return mesh;
    }
    }
}
