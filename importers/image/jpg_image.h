#pragma once

#include <cstdint>

#include "importers/image/image_importer.h"

// The "JPG Image" importer: one JPEG picture stored in the document byte
// for byte, decoded to 8-bit RGB when the document loads.
class JpgImageC : public ImageImporterC {
public:
    explicit JpgImageC(EditableObjectC* restoreSource = nullptr);

    JpgImageC* create() override;
    JpgImageC* createLinked(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    ClassIdC getClassId() const override { return CLASS_JPG_IMPORTER; }
    const char* getClassName() const override { return "JPG Image"; }
    // Valid until the next call on any JPG importer.
    const char* getInfo() const override;

    int32_t getBitsPerPixel() const override { return 24; }

protected:
    bool decode() override;
    int saveSettings(ChunkWriterC& writer) const override;
    int loadSettings(ChunkReaderC& reader) override;

private:
    // Stored in the document and kept, never used.
    uint32_t reserved_[2] = {0, 0};
};
