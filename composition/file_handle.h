#pragma once

#include <cstdint>

#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class ImportableI;

// Stands between effects and an imported file, so that the importer can be
// replaced without touching the effects that use it. The file list owns the
// importer; the handle only points to it.
class FileHandleC : public EditableObjectC {
public:
    explicit FileHandleC(EditableObjectC* restoreSource = nullptr) : EditableObjectC(restoreSource) {}

    FileHandleC* create() override;
    FileHandleC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    virtual int save(ChunkWriterC& writer) const { return 0; }
    virtual int load(ChunkReaderC& reader) { return 0; }
    virtual ImportableI* getImporter() const { return importer_; }
    virtual void setImporter(ImportableI* importer) { importer_ = importer; }
    // The file's number in the saved document, set by the document writer.
    virtual int32_t getSaveNumber() const { return saveNumber_; }
    virtual void setSaveNumber(int32_t number) { saveNumber_ = number; }
    virtual void incrementUseCount() { ++useCount_; }
    virtual void resetUseCount() { useCount_ = 0; }
    virtual int32_t getUseCount() const { return useCount_; }

private:
    int32_t useCount_ = 0;
    ImportableI* importer_ = nullptr;
    int32_t saveNumber_ = -1;
};
