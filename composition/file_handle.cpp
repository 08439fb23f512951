#include "composition/file_handle.h"

#include <new>

FileHandleC* FileHandleC::create()
{
    return new (std::nothrow) FileHandleC();
}

FileHandleC* FileHandleC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) FileHandleC(source);
}

// A handle never owns its importer, so copying and restoring are the same
// shallow take-over.
void FileHandleC::copy(EditableObjectC* source)
{
    if (auto* handle = sameClassSource<FileHandleC>(this, source)) {
        useCount_ = handle->useCount_;
        importer_ = handle->importer_;
    }
}

void FileHandleC::restore(EditableObjectC* source)
{
    copy(source);
}
