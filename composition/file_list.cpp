#include "composition/file_list.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <string_view>

#include "base/text_compare.h"
#include "composition/file_handle.h"
#include "composition/importable.h"

namespace {

// Documents come from Windows, so both separators end a directory.
std::string_view fileNameOf(std::string_view path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Releases a handle's importer and then the handle: the list owns both.
void releaseFile(FileHandleC* handle)
{
    if (ImportableI* importer = handle->getImporter())
        importer->release();
    handle->release();
}

} // namespace

FileListC::FileListC(EditableObjectC* restoreSource) : EditableObjectC(restoreSource) {}

FileListC::~FileListC()
{
    if (isRestoreCopy()) {
        abandonAll(handles_);
        return;
    }
    for (auto& handle : handles_)
        releaseFile(handle.release());
    handles_.clear();
}

FileListC* FileListC::create()
{
    return new (std::nothrow) FileListC();
}

FileListC* FileListC::createLinked(EditableObjectC* source)
{
    return new (std::nothrow) FileListC(source);
}

void FileListC::copy(EditableObjectC* source)
{
    auto* list = sameClassSource<FileListC>(this, source);
    if (!list)
        return;
    if (isRestoreCopy()) {
        abandonAll(handles_);
    } else {
        for (auto& handle : handles_)
            releaseFile(handle.release());
        handles_.clear();
    }
    // The copy owns its importers, so they are duplicated along with the
    // handles; sharing them would free each one twice.
    for (const auto& handle : list->handles_) {
        auto* twin = static_cast<FileHandleC*>(handle->duplicate());
        if (!twin)
            continue;
        if (ImportableI* importer = handle->getImporter())
            twin->setImporter(static_cast<ImportableI*>(importer->duplicate()));
        handles_.push_back(adopt(twin));
    }
}

void FileListC::restore(EditableObjectC* source)
{
    auto* list = sameClassSource<FileListC>(this, source);
    if (!list)
        return;
    // A live list taking back an earlier state releases the files that state
    // does not hold; the shared ones stay alive.
    for (auto& handle : handles_) {
        const bool shared = std::any_of(list->handles_.begin(), list->handles_.end(),
                                        [&](const Owned<FileHandleC>& other) { return other.get() == handle.get(); });
        FileHandleC* held = handle.release();
        if (!shared && !isRestoreCopy())
            releaseFile(held);
    }
    handles_.clear();
    handles_.reserve(list->handles_.size());
    for (const auto& handle : list->handles_)
        handles_.push_back(Owned<FileHandleC>(handle.get()));
}

FileHandleC* FileListC::addFile(ImportableI* importer)
{
    auto* handle = new (std::nothrow) FileHandleC();
    if (!handle)
        return nullptr;
    handle->setImporter(importer);
    handles_.push_back(adopt(handle));
    if (UndoRecordC* record = getUndo())
        record->storeAdded(handle);
    return handle;
}

void FileListC::reloadFile(int index, ImportHostI* host)
{
    FileHandleC* handle = getFile(index);
    if (!handle || !handle->getImporter())
        return;
    replaceFile(index, handle->getImporter()->getFileName(), host);
}

void FileListC::replaceFile(int index, const char* path, ImportHostI* host)
{
    UndoRecordC* record = getUndo();
    FileHandleC* handle = getFile(index);
    if (!record || !handle || !path)
        return;
    ImportableI* old = handle->getImporter();
    if (!old)
        return;
    // The path may point into the old importer, which the copy overwrites.
    const std::string source = path;
    auto* fresh = static_cast<ImportableI*>(old->create());
    if (!fresh)
        return;
    fresh->copy(old);
    // A failed import keeps the old data rather than a half-converted copy.
    if (!fresh->import(source.c_str(), host)) {
        fresh->release();
        return;
    }
    record->storeRemoved(old);
    record->storeAdded(fresh);
    handle->setImporter(fresh);
}

FileHandleC* FileListC::findFile(const char* path) const
{
    if (!path)
        return nullptr;
    const std::string_view wanted = fileNameOf(path);
    if (wanted.empty())
        return nullptr;
    for (const auto& handle : handles_) {
        const ImportableI* importer = handle->getImporter();
        const char* name = importer ? importer->getFileName() : nullptr;
        if (name && equalIgnoringCase(fileNameOf(name), wanted))
            return handle.get();
    }
    return nullptr;
}

FileHandleC* FileListC::getFile(int index) const
{
    if (index < 0 || index >= getFileCount())
        return nullptr;
    return handles_[static_cast<size_t>(index)].get();
}

int FileListC::removeFile(int index)
{
    if (index < 0 || index >= getFileCount())
        return getFileCount();
    UndoRecordC* record = getUndo();
    if (!record)
        return getFileCount();
    const auto position = handles_.begin() + index;
    FileHandleC* handle = position->release();
    handles_.erase(position);
    // The record owns the handle (and through it the importer) from now on.
    record->storeRemoved(handle);
    return getFileCount();
}
