#pragma once

class FileHandleC;
class ImageImporterC;

// The picture a scene's texture handle refers to, or null when the handle
// is null, has no importer or names something other than a picture.
ImageImporterC* asxPictureOf(const FileHandleC* file);
