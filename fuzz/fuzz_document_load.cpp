// Loads arbitrary bytes as a document with the program's own classes (the
// device, the image and scene importers, the effects), evaluates what
// loaded at a few times (effects, and every object of a stored scene, down
// to refilling the meshes' vertex arrays) and saves it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "asx/importer/asx_scene.h"
#include "asx/scene/mesh.h"
#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/time_context.h"
#include "document/document.h"
#include "platform/message_box.h"
#include "player/builtin_classes.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"

namespace {

constexpr int32_t TIMES[] = {0, 1000, -300};

void evaluate(DocumentC& document)
{
    const CompositionC& composition = *document.composition;
    TimeContextC timing(composition.getBeatsPerMinute(), composition.getSubdivisionsPerBeat(),
                        composition.getTimeParamA());
    for (int32_t time : TIMES) {
        for (int l = 0; l < composition.getLayerCount(); ++l)
            for (int e = 0; e < composition.getLayer(l)->getEffectCount(); ++e)
                composition.getLayer(l)->getEffect(e)->evalState(time, &timing);
        for (int f = 0; f < document.files->getFileCount(); ++f) {
            auto* scene = dynamic_cast<AsxSceneC*>(document.files->getFile(f)->getImporter());
            if (!scene)
                continue;
            asxEachNode(scene->nodes(), [&](AsxNodeC& node) {
                node.evaluate(time, time);
                if (node.getTypeCode() == ASX_TYPE_MESH)
                    static_cast<AsxMeshC&>(node).fillVertexArray();
            });
            for (int i = 0; i < scene->getCameraCount(); ++i)
                scene->getCamera(i)->evaluate(time, time);
            for (int i = 0; i < scene->getLightCount(); ++i)
                scene->getLight(i)->evaluate(time, time);
            for (int i = 0; i < scene->getMaterialCount(); ++i)
                scene->getMaterial(i)->evaluate(time);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Most inputs should get past the magic: the first byte chooses whether
    // it is put in front of the rest.
    std::vector<uint8_t> bytes;
    if (size > 0 && (data[0] & 1)) {
        bytes.assign(DOCUMENT_MAGIC, DOCUMENT_MAGIC + DOCUMENT_MAGIC_LENGTH);
        bytes.insert(bytes.end(), data + 1, data + size);
    } else {
        bytes.assign(data, data + size);
    }

    static CapturingMessageBoxSinkC boxes;
    boxes.clear();
    static ClassRegistryC registry;
    static const int registered = registerBuiltInClasses(registry);
    (void)registered;

    DeviceContextC devices;
    DocumentC document;
    if (loadDocument(bytes.data(), bytes.size(), registry, devices, document) == 0) {
        evaluate(document);
        MemoryChunkWriterC writer;
        writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
        saveDocument(writer, document, &devices);
        writer.close();
    }
    return 0;
}
