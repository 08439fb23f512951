/*
 * Finds the importer behind a file handle and returns it as an image importer only when its
 * superclass is image.
 */
#include "asx/render/scene_texture.h"

#include "composition/file_handle.h"
#include "importers/image/image_importer.h"

ImageImporterC* asxPictureOf(const FileHandleC* file)
{
    ImportableI* importer = file ? file->getImporter() : nullptr;
    if (!importer || importer->getSuperClassId() != SuperClassIdC(SUPERCLASS_IMAGE))
        return nullptr;
    return dynamic_cast<ImageImporterC*>(importer);
}
