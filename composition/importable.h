#pragma once

#include <cstdint>

#include "plugin/class_id.h"
#include "plugin/editable_object.h"

class ChunkReaderC;
class ChunkWriterC;
class DeviceContextC;
class FileHandleC;
class TimeContextC;

// Resolves further files that imported data refers to (a scene's textures).
// The authoring tool implements it; the player never imports.
class ImportHostI {
public:
    virtual ~ImportHostI() = default;
    // The handle of the requested file, imported on demand, or null.
    virtual FileHandleC* requestFile(const char* name, SuperClassIdC superClassFilter, ClassIdC classFilter) = 0;
};

// Imported data of a document (a picture, a 3D scene): the base of every
// importer class.
class ImportableI : public EditableObjectC {
public:
    ImportableI* create() override = 0;

    // Writes the importer's data as nested chunks.
    virtual int save(ChunkWriterC& writer) const = 0;
    // Reads what save wrote; returns a reader status code.
    virtual int load(ChunkReaderC& reader) = 0;
    // The path the data was imported from.
    virtual const char* getFileName() const = 0;
    // Reads and converts an external file; returns true on success.
    virtual bool import(const char* path, ImportHostI* host) = 0;
    virtual void onDeviceEvent(int reason, DeviceContextC* devices, TimeContextC* timeContext) = 0;
    virtual int getReferencedFileCount() const { return 0; }
    virtual FileHandleC* getReferencedFile(int index) const { return nullptr; }
    virtual SuperClassIdC getSuperClassId() const = 0;
    virtual ClassIdC getClassId() const = 0;
    virtual const char* getClassName() const = 0;
    // One line describing the loaded data.
    virtual const char* getInfo() const = 0;
    // Length in ticks, -1 when the data has no duration.
    virtual int32_t getDuration(TimeContextC* timeContext) const { return -1; }
    virtual float getFirstFrame() const { return 0.0f; }
    virtual float getLastFrame() const { return 0.0f; }
    // The effect class that shows this kind of data.
    virtual ClassIdC getDefaultEffectClass() const = 0;

protected:
    ImportableI() = default;
    explicit ImportableI(EditableObjectC* restoreSource) : EditableObjectC(restoreSource) {}
};
