#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "composition/importable.h"
#include "importers/image/raw_image.h"

class DeviceDriverC;

// What the JPG and PNG importers share: the stored picture file, the texture
// settings that go with it into the document, the decoded picture and the
// texture made from it at the first bind.
//
// Effects reach a picture through its file handle: cast the handle's
// importer (super class SUPERCLASS_IMAGE) to ImageImporterC, size the quad
// with getWidth/getHeight and call bindTexture before drawing.
class ImageImporterC : public ImportableI {
public:
    ~ImageImporterC() override;

    // Does nothing: importers are copied by importing again.
    void copy(EditableObjectC* source) override {}
    // Takes over every field of the source; the data is shared, the texture
    // name too (a restore copy never deletes the texture).
    void restore(EditableObjectC* source) override;

    int save(ChunkWriterC& writer) const override;
    int load(ChunkReaderC& reader) override;
    const char* getFileName() const override { return path_.c_str(); }
    // Reads the file as the stored data and decodes it with the settings
    // given beforehand; true when it decoded. The host is not needed.
    bool import(const char* path, ImportHostI* host) override;
    // Reason 2 with the OpenGL device marked for release (user word 2)
    // deletes the texture; the next bind makes it again.
    void onDeviceEvent(int reason, DeviceContextC* devices, TimeContextC* timeContext) override;
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_IMAGE); }
    ClassIdC getDefaultEffectClass() const override { return CLASS_Z_UVIZI; }

    // The picture's own size, before resampling.
    virtual int32_t getWidth() const { return pictureWidth_; }
    virtual int32_t getHeight() const { return pictureHeight_; }
    // Width of the pixel data (a power of two after resampling).
    virtual int32_t getDataWidth() const { return image_.width; }
    virtual int32_t getBitsPerPixel() const = 0;
    // Null once the texture holds the picture.
    virtual const uint8_t* getPixels() const { return image_.pixels.get(); }
    // Makes the picture the current 2D texture of the OpenGL device (whose
    // context is current), creating the texture on first use, and sets
    // filter and wrap from the TEXTURE_* flags. Does nothing for a null
    // device or another device class.
    virtual void bindTexture(DeviceDriverC* device, uint32_t flags);

    // Settings, set before import or load (a document builder sets them from
    // a project file); a load replaces them with the document's.
    void setMipmapMode(int32_t mode) { mipmapMode_ = mode; }
    int32_t getMipmapMode() const { return mipmapMode_; }
    void setTransparencyMode(int32_t mode) { transparencyMode_ = mode; }
    int32_t getTransparencyMode() const { return transparencyMode_; }
    // Components outside 0-255 are clamped.
    void setStencilColor(int32_t r, int32_t g, int32_t b);
    int32_t getStencilRed() const { return stencil_[0]; }
    int32_t getStencilGreen() const { return stencil_[1]; }
    int32_t getStencilBlue() const { return stencil_[2]; }
    void setFileName(const std::string& path) { path_ = path; }
    // An authoring tool lets the author choose the settings in a dialog
    // when a file is imported (askImageSettings); off by default, so that
    // documents built from project files take them from there. The dialog
    // sits above the importers and is handed in, so they never call it.
    using SettingsAskerT = void (*)(ImageImporterC& importer, const char* path);
    void setAskSettingsOnImport(SettingsAskerT asker) { settingsAsker_ = asker; }

    bool isLoaded() const { return loaded_; }
    int32_t getDataHeight() const { return image_.height; }
    uint32_t getTextureName() const { return textureName_; }
    const RawImageC& getImage() const { return image_; }
    // The picture file as stored in the document.
    size_t getStoredSize() const { return stored_ ? stored_->size() : 0; }
    const uint8_t* getStoredData() const { return stored_ ? stored_->data() : nullptr; }

protected:
    using BytesT = std::vector<uint8_t>;

    explicit ImageImporterC(int32_t transparencyMode, EditableObjectC* restoreSource = nullptr);

    // Decodes the stored data into image_ at its own size; the base
    // resamples afterwards.
    virtual bool decode() = 0;
    // Decodes again for a texture that was deleted after its pixels were
    // freed; must give the same pixels as the first decode.
    virtual bool decodeAgain() { return decode(); }
    // Turns a file's bytes into the stored data; false when they are not a
    // picture of this class.
    virtual bool acceptFile(BytesT& bytes) { return true; }
    // The settings chunk (0x2000); the layouts differ between the classes.
    virtual int saveSettings(ChunkWriterC& writer) const = 0;
    virtual int loadSettings(ChunkReaderC& reader) = 0;
    // Puts the importer's settings process-wide before an upload.
    virtual void installSettings();
    // Uploads image_ into the bound texture object.
    virtual void upload();

    // Decodes the stored data and resamples it to power-of-two size,
    // remembering the decoded size as the picture size.
    bool decodeStored();

    int32_t mipmapMode_ = 0;
    int32_t transparencyMode_;
    int32_t stencil_[3] = {0, 0, 0};
    std::shared_ptr<const BytesT> stored_;
    RawImageC image_;
    uint32_t textureName_ = 0;
    int32_t pictureWidth_ = 0;
    int32_t pictureHeight_ = 0;
    std::string path_;
    bool loaded_ = false;
    SettingsAskerT settingsAsker_ = nullptr;

private:
    int loadData(ChunkReaderC& reader);
    void makeTexture();
    bool finishDecode(bool decoded);
};
