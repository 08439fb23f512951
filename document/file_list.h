#pragma once

#include <vector>

#include "composition/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class FileHandleC;
class ImportHostI;
class ImportableI;

// The imported files of a document. The original list owns every handle and,
// through them, every importer; a restore copy shares them.
class FileListC : public EditableObjectC {
public:
    // Defined out of line: Owned<FileHandleC> needs the complete type wherever
    // a constructor may destroy members.
    explicit FileListC(EditableObjectC* restoreSource = nullptr);
    ~FileListC() override;

    FileListC* create() override;
    FileListC* createLinked(EditableObjectC* source) override;
    void copy(EditableObjectC* source) override;
    void restore(EditableObjectC* source) override;

    // Files are written as top-level document chunks, not by the list.
    virtual int save(ChunkWriterC& writer) const { return 0; }
    virtual int load(ChunkReaderC& reader) { return 0; }
    // Wraps the importer in a new handle, appends it and returns the handle.
    virtual FileHandleC* addFile(ImportableI* importer);
    virtual int getFileCount() const { return static_cast<int>(handles_.size()); }
    virtual void reloadFile(int index, ImportHostI* host);
    virtual void replaceFile(int index, const char* path, ImportHostI* host);
    // Compares file names only (no directory), case-insensitively.
    virtual FileHandleC* findFile(const char* path) const;
    virtual FileHandleC* getFile(int index) const;
    virtual int removeFile(int index);

private:
    std::vector<Owned<FileHandleC>> handles_;
};
