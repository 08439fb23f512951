#pragma once

#include <cstdint>

#include "importers/image/image_importer.h"
#include "importers/image/png_decoder.h"

// The "PNG Image" importer: one PNG picture stored in the document (without
// its signature), decoded when the document loads. Pictures may keep their
// own alpha, grey and palette pictures become RGB, gamma is corrected, and a
// palette picture can become a colour-index texture where OpenGL offers one.
class PngImageC : public ImageImporterC {
public:
    explicit PngImageC(EditableObjectC* restoreSource = nullptr);

    PngImageC* create() override;
    PngImageC* createLinked(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    ClassIdC getClassId() const override { return CLASS_PNG_IMPORTER; }
    const char* getClassName() const override { return "PNG Image"; }
    // Valid until the next call on any PNG importer.
    const char* getInfo() const override;

    int32_t getBitsPerPixel() const override { return bytesPerPixel_ * 8; }

    // Installed process-wide when the texture is made (see
    // png_decoding_state.h); the picture itself is decoded with what is
    // installed at the time.
    void setViewingGamma(double gamma) { viewingGamma_ = gamma; }
    double getViewingGamma() const { return viewingGamma_; }
    void setOrientation(int32_t orientation) { orientation_ = orientation; }
    int32_t getOrientation() const { return orientation_; }

    int32_t getColorType() const { return colorType_; }
    int32_t getPaletteSize() const { return paletteSize_; }

protected:
    bool decode() override;
    bool decodeAgain() override;
    bool acceptFile(BytesT& bytes) override;
    int saveSettings(ChunkWriterC& writer) const override;
    int loadSettings(ChunkReaderC& reader) override;
    void installSettings() override;
    void upload() override;

private:
    bool decodeWith(const PngDecodeOptionsS& options);
    void uploadColorIndices();

    double viewingGamma_ = 1.0;
    int32_t orientation_ = 1;
    int32_t paletteSize_ = 0;
    int32_t colorType_ = 0;
    uint8_t bytesPerPixel_ = 0;
    // What the picture was decoded with, so that decoding it again after a
    // texture release gives the same pixels.
    PngDecodeOptionsS decodedWith_;
};
