#pragma once

#include <vector>

#include "plugin/editable_object.h"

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
    // A copy owns duplicates of the handles and of their importers.
    void copy(EditableObjectC* source) override;
    // Shares the source's handles; a live list releases the files it held
    // that the source does not hold.
    void restore(EditableObjectC* source) override;

    // Files are written as top-level document chunks, not by the list.
    virtual int save(ChunkWriterC& writer) const { return 0; }
    virtual int load(ChunkReaderC& reader) { return 0; }
    // Wraps the importer (null for a failed import) in a new handle, appends
    // it and returns the handle; null when memory runs out, and the caller
    // keeps the importer then.
    virtual FileHandleC* addFile(ImportableI* importer);
    virtual int getFileCount() const { return static_cast<int>(handles_.size()); }
    // Editing operations: without an undo record they do nothing. Reloading
    // and replacing put a freshly imported copy of the importer into the same
    // handle and hand the old one to the record; a failed import keeps the
    // old one.
    virtual void reloadFile(int index, ImportHostI* host);
    virtual void replaceFile(int index, const char* path, ImportHostI* host);
    // Compares file names only (no directory; '/' and '\\' both separate),
    // case-insensitively. An empty file name finds nothing.
    virtual FileHandleC* findFile(const char* path) const;
    // Null outside the list.
    virtual FileHandleC* getFile(int index) const;
    // Hands the handle, with the importer it holds, to the undo record;
    // returns the count afterwards.
    virtual int removeFile(int index);

private:
    std::vector<Owned<FileHandleC>> handles_;
};
