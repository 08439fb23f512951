#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "composition/importable.h"
#include "plugin/class_desc.h"

inline constexpr ClassIdC FAKE_IMPORTER_CLASS{0x7E57F11E, 0x00000001};

// What a test sets on a fake importer; copies take all of it over.
struct FakeImporterAnswers {
    std::string fileName;
    SuperClassIdC superClassId{SUPERCLASS_IMAGE};
    ClassIdC classId{FAKE_IMPORTER_CLASS};
    int32_t duration = -1;
    float firstFrame = 0.0f;
    float lastFrame = 0.0f;
    bool importSucceeds = true;
    int importCount = 0;
    std::vector<std::string>* releaseLog = nullptr; // file names, in release order
    std::vector<int>* deviceEvents = nullptr;       // reasons, in call order
};

// Imported data for tests. Every release and device event goes to the logs
// the test hands in, so an owner's release order can be checked.
class FakeImporterC : public ImportableI, public FakeImporterAnswers {
public:
    explicit FakeImporterC(std::string name = "fake.img", EditableObjectC* restoreSource = nullptr)
        : ImportableI(restoreSource)
    {
        fileName = std::move(name);
    }

    FakeImporterC* create() override
    {
        auto* importer = new (std::nothrow) FakeImporterC("");
        if (importer) {
            importer->releaseLog = releaseLog;
            importer->deviceEvents = deviceEvents;
        }
        return importer;
    }
    FakeImporterC* createLinked(EditableObjectC* source) override
    {
        return new (std::nothrow) FakeImporterC("", source);
    }
    void copy(EditableObjectC* source) override
    {
        if (auto* other = dynamic_cast<FakeImporterC*>(source))
            static_cast<FakeImporterAnswers&>(*this) = *other;
    }
    void restore(EditableObjectC* source) override { copy(source); }
    void release() override
    {
        if (releaseLog)
            releaseLog->push_back(fileName);
        delete this;
    }

    // Stores nothing of its own: a document's file chunk holds only the
    // class identifier and name that the loader reads.
    int save(ChunkWriterC&) const override { return 0; }
    int load(ChunkReaderC&) override { return 0; }
    const char* getFileName() const override { return fileName.c_str(); }
    bool import(const char* path, ImportHostI*) override
    {
        ++importCount;
        if (!importSucceeds)
            return false;
        fileName = path ? path : "";
        return true;
    }
    void onDeviceEvent(int reason, DeviceContextC*, TimeContextC*) override
    {
        if (deviceEvents)
            deviceEvents->push_back(reason);
    }
    SuperClassIdC getSuperClassId() const override { return superClassId; }
    ClassIdC getClassId() const override { return classId; }
    const char* getClassName() const override { return "Fake Importer"; }
    const char* getInfo() const override { return "fake data"; }
    int32_t getDuration(TimeContextC*) const override { return duration; }
    float getFirstFrame() const override { return firstFrame; }
    float getLastFrame() const override { return lastFrame; }
    ClassIdC getDefaultEffectClass() const override { return CLASS_NULL; }
};

// Registers the fake importer under FAKE_IMPORTER_CLASS, for loading
// documents that refer to imported files.
class FakeImporterClassDescC : public PluginClass::DescribedClassC {
public:
    FakeImporterClassDescC()
        : DescribedClassC({
              .create = []() -> RootObjectC* { return new (std::nothrow) FakeImporterC(); },
              .classType = CLASS_TYPE_IMPORTER,
              .classId = FAKE_IMPORTER_CLASS,
              .superClassId = SuperClassIdC(SUPERCLASS_IMAGE),
              .name = "Fake Image",
              .description = "Fake Image",
              .extensions = EXTENSIONS,
          })
    {
    }

private:
    static constexpr const char* EXTENSIONS[] = {"img"};
};
