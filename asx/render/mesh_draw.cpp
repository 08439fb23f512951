#include "asx/render/mesh_draw.h"

#include <GL/gl.h>

#include "document/file_handle.h"
#include "importers/image/image_importer.h"

namespace {

ImageImporterC* pictureOf(const FileHandleC* file)
{
    ImportableI* importer = file ? file->getImporter() : nullptr;
    if (!importer || importer->getSuperClassId() != SuperClassIdC(SUPERCLASS_IMAGE))
        return nullptr;
    return dynamic_cast<ImageImporterC*>(importer);
}

} // namespace

void asxDrawMeshVertexArray(AsxMeshC& mesh, const AsxMaterialList& materials, DeviceDriverC* device,
                            int32_t sceneTime)
{
    const AsxMaterialC& material = asxMaterialForDrawing(materials, mesh.getMaterialIndex(), sceneTime);
    if (ImageImporterC* picture = pictureOf(material.getTexture())) {
        glEnable(GL_TEXTURE_2D);
        picture->bindTexture(device, ASX_TEXTURE_FLAGS);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (mesh.getArrayCornerCount() > 0) {
        const ColorC& diffuse = material.getDiffuse();
        glColor4f(diffuse.r, diffuse.g, diffuse.b, mesh.getWireColor().a * material.getOpacity());
        if (mesh.isMorphed()) {
            mesh.fillVertexArray();
            mesh.setMorphed(false);
        }
        if (!mesh.arrayData().empty()) {
            glInterleavedArrays(mesh.getArrayFormat(), 0, mesh.arrayData().data());
            glDrawArrays(mesh.getArrayPrimitive(), 0, mesh.getArrayCornerCount());
        }
    }
    glDisable(GL_TEXTURE_2D);
}
