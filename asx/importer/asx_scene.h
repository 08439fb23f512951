#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asx/scene/camera.h"
#include "asx/scene/light.h"
#include "asx/scene/material.h"
#include "asx/scene/node.h"
#include "composition/importable.h"

// The timing a scene file gives: scene frames per second, scene ticks per
// frame, and the first and last frame.
struct AsxSceneTimingS {
    int32_t frameSpeed = 0;
    int32_t ticksPerFrame = 0;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
};

// Everything a scene file gives, as the text parser hands it over.
struct AsxSceneContentS {
    AsxNodeList nodes;
    AsxCameraList cameras;
    AsxMaterialList materials;
    AsxLightList lights;
    AsxSceneTimingS timing;
    // What the reader found wrong with the text, for the user to see.
    std::vector<std::string> warnings;
};

// Reads a scene file into `content`; false when the file cannot be opened.
// The player never imports, so the parser is not part of it: a program that
// imports installs the parser's reader with asxSetSceneReader.
using AsxSceneReaderT = bool (*)(const char* path, ImportHostI* host, AsxSceneContentS& content);
void asxSetSceneReader(AsxSceneReaderT reader);

// Asked on a re-import: true when the custom-attribute tracks are to be read
// from the file again, false when every node whose name is still there keeps
// its attributes. The authoring tool asks the author; without a question
// installed the attributes are kept.
using AsxReloadAttributesQuestionT = bool (*)();
void asxSetReloadAttributesQuestion(AsxReloadAttributesQuestionT question);

// An imported 3D scene ("ASX 3D Scene"): the node tree (meshes, helpers,
// billboards, streams, camera links), the cameras, materials and lights,
// and the scene's timing. The document's file list holds it; the effect
// that plays it reaches it through a file handle.
class AsxSceneC : public ImportableI {
public:
    AsxSceneC();
    explicit AsxSceneC(EditableObjectC* restoreSource);
    ~AsxSceneC() override;

    AsxSceneC* create() override;
    AsxSceneC* createLinked(EditableObjectC* source) override;
    // Scenes are copied by importing again and are never undone: both do
    // nothing.
    void copy(EditableObjectC* source) override {}
    void restore(EditableObjectC* source) override {}

    // The scene chunk 0x1000, then each camera (0x3000), material (0x5000)
    // and light (0x4000), then the node tree depth first: meshes in 0x2000,
    // camera links in 0x6000, each with its kind, its parent's index and
    // its own. Meshes are evaluated at tick 0 as they are written.
    int save(ChunkWriterC& writer) const override;
    // Replaces the scene's contents with the stored ones. A node whose
    // parent index names no loaded node goes to the top level.
    int load(ChunkReaderC& reader) override;
    const char* getFileName() const override { return fileName_.c_str(); }
    // Reads the file with the installed reader (false without one, or when
    // the file cannot be opened; the scene is then unchanged). A re-import
    // keeps the custom attributes of every node whose name is still there,
    // unless the installed question answers that they are to be reloaded.
    bool import(const char* path, ImportHostI* host) override;
    void onDeviceEvent(int reason, DeviceContextC* devices, TimeContextC* timeContext) override {}
    // The file handles the nodes refer to, depth first: each node's file
    // list, then a mesh's material texture. Entries may be null.
    int getReferencedFileCount() const override;
    FileHandleC* getReferencedFile(int index) const override;
    SuperClassIdC getSuperClassId() const override { return SuperClassIdC(SUPERCLASS_IMPORT); }
    ClassIdC getClassId() const override { return CLASS_ASX_IMPORTER; }
    const char* getClassName() const override { return "ASX 3D Scene"; }
    // "%d meshes, %d cameras, %d materials, %d lights" (top-level nodes).
    const char* getInfo() const override;
    // The frames from the first to the last at the scene's frame speed, in
    // the time context's ticks; -1 without a time context.
    int32_t getDuration(TimeContextC* timeContext) const override;
    float getFirstFrame() const override { return static_cast<float>(timing_.firstFrame); }
    float getLastFrame() const override { return static_cast<float>(timing_.lastFrame); }
    ClassIdC getDefaultEffectClass() const override { return CLASS_ZED_AZERER; }

    virtual int getNodeCount() const { return static_cast<int>(nodes_.size()); }
    virtual AsxNodeC* getNode(int index) const;
    // The top-level node list itself.
    virtual AsxNodeList* getNodeList() { return &nodes_; }
    virtual int getCameraCount() const { return static_cast<int>(cameras_.size()); }
    virtual AsxCameraC* getCamera(int index) const;
    virtual int getMaterialCount() const { return static_cast<int>(materials_.size()); }
    virtual AsxMaterialC* getMaterial(int index) const;
    virtual int getLightCount() const { return static_cast<int>(lights_.size()); }
    virtual AsxLightC* getLight(int index) const;
    virtual AsxSceneTimingS getTiming() const { return timing_; }

    const AsxNodeList& nodes() const { return nodes_; }
    const AsxCameraList& cameras() const { return cameras_; }
    const AsxMaterialList& materials() const { return materials_; }
    const AsxLightList& lights() const { return lights_; }

    // Building a scene without a file (tools, tests). The adders take
    // ownership; null is ignored.
    void setContent(AsxSceneContentS content);
    void addNode(AsxNodeC* node);
    void addCamera(AsxCameraC* camera);
    void addMaterial(AsxMaterialC* material);
    void addLight(AsxLightC* light);
    void setTiming(const AsxSceneTimingS& timing) { timing_ = timing; }
    void setFileName(const std::string& path) { fileName_ = path; }
    uint32_t getImportFlag() const { return importFlag_; }
    // What the reader found wrong with the text at the last import (or in
    // the content last set); empty after a load.
    const std::vector<std::string>& getImportWarnings() const { return importWarnings_; }
    // Numbers every node of the tree depth first from 0, as an import does.
    void assignNodeIndices();

    // Changes whenever the scene's objects are replaced (import, load,
    // setContent), so that whoever keeps pointers into it knows to look
    // again.
    uint32_t getRevision() const { return revision_; }

private:
    void clear();
    void contentChanged();
    const std::vector<FileHandleC*>& referencedFiles() const;

    std::string fileName_;
    uint32_t importFlag_ = 0;
    AsxNodeList nodes_;
    AsxCameraList cameras_;
    AsxMaterialList materials_;
    AsxLightList lights_;
    AsxSceneTimingS timing_;
    std::vector<std::string> importWarnings_;
    uint32_t revision_ = 0;
    mutable std::vector<FileHandleC*> referencedFiles_;
    mutable bool referencedFilesValid_ = false;
    mutable char info_[256] = {};
};
