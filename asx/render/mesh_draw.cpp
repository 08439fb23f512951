/*
 * Draws a mesh from its interleaved vertex array with OpenGL. The material's picture is bound as a
 * texture when there is one, and a morphed array is rebuilt before drawing; a billboard's quads
 * are first turned to face the current model-view matrix.
 */
#include "asx/render/mesh_draw.h"

#include <GL/gl.h>

#include "asx/render/scene_texture.h"
#include "asx/scene/billboard.h"
#include "asx/scene/sprite_corners.h"
#include "importers/image/image_importer.h"

namespace {

// Billboards face the view: their quads are rebuilt from the current
// model-view matrix, and a billboard's own colour replaces the material's.
void refillBillboard(AsxBillboardC& billboard)
{
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    Vector3C right, up;
    asxViewAxes(modelView, right, up);
    billboard.setViewAxes(right, up);
    billboard.fillVertexArray();
    if (billboard.isColorOn()) {
        const ColorC& colour = billboard.getColor();
        // This is set after the material colour in asxDrawMeshVertexArray, so it replaces that
        // colour.
        glColor4f(colour.r, colour.g, colour.b, colour.a);
    }
}

} // namespace

void asxDrawMeshVertexArray(AsxMeshC& mesh, const AsxMaterialList& materials, DeviceDriverC* device,
                            int32_t sceneTime)
{
    const AsxMaterialC& material = asxMaterialForDrawing(materials, mesh.getMaterialIndex(), sceneTime);
    if (ImageImporterC* picture = asxPictureOf(material.getTexture())) {
        glEnable(GL_TEXTURE_2D);
        picture->bindTexture(device, ASX_TEXTURE_FLAGS);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (mesh.getArrayCornerCount() > 0) {
        const ColorC& diffuse = material.getDiffuse();
        // Alpha is the mesh's wire alpha times the material opacity: for example, 1.0 times 0.5
        // gives 0.5.
        glColor4f(diffuse.r, diffuse.g, diffuse.b, mesh.getWireColor().a * material.getOpacity());
        if (mesh.isMorphed()) {
            // Only billboards make sprites from an array (streams have none).
            if (mesh.getSpriteKind() == ASX_SPRITE_BILLBOARDS)
                refillBillboard(static_cast<AsxBillboardC&>(mesh));
            else
                mesh.fillVertexArray();
            // The flag is cleared, so later draws reuse the array until evaluation morphs the mesh
            // again.
            mesh.setMorphed(false);
        }
        // A mesh whose array came out empty draws nothing, but its colour has already been set.
        if (!mesh.arrayData().empty()) {
            glInterleavedArrays(mesh.getArrayFormat(), 0, mesh.arrayData().data());
            glDrawArrays(mesh.getArrayPrimitive(), 0, mesh.getArrayCornerCount());
        }
    }
    // Texturing is switched off on every path, whether or not it was switched on.
    glDisable(GL_TEXTURE_2D);
}
