/*
 * Walks a composition's layers and effects. notifyDeviceWalk forwards a device event to every
 * effect and imported file, using a time context built on the stack from the composition's tempo.
 * renderWalk draws one tick: it skips inactive layers and effects, and turns the global tick into
 * layer time and then effect time by subtracting each segment's offset.
 */
#include "composition/render_walk.h"

#include "composition/composition.h"
#include "composition/effect.h"
#include "composition/effect_layer.h"
#include "composition/file_handle.h"
#include "composition/file_list.h"
#include "composition/importable.h"
#include "composition/time_context.h"
#include "composition/time_span.h"

namespace {

// Tick arithmetic wraps like 32-bit integers instead of overflowing.
int32_t subtractTicks(int32_t a, int32_t b)
{
    // Subtracting as unsigned avoids signed overflow; for example, INT32_MIN minus 1 wraps to
    // INT32_MAX.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace

void notifyDeviceWalk(CompositionC& composition, FileListC* files, int code, DeviceContextC* devices)
{
    TimeContextC timeContext(composition.getBeatsPerMinute(), composition.getSubdivisionsPerBeat(),
                             composition.getTimeParamA());
    // Null layers and null effects are skipped without stopping the walk.
    for (int i = 0; i < composition.getLayerCount(); ++i) {
        const EffectLayerC* layer = composition.getLayer(i);
        if (!layer)
            continue;
        for (int j = 0; j < layer->getEffectCount(); ++j) {
            if (EffectC* effect = layer->getEffect(j))
                effect->onDeviceEvent(code, devices, &timeContext);
        }
    }
    if (!files)
        return;
    for (int i = 0; i < files->getFileCount(); ++i) {
        const FileHandleC* file = files->getFile(i);
        // A null file handle or a file without an importer gets no event.
        if (ImportableI* importer = file ? file->getImporter() : nullptr)
            importer->onDeviceEvent(code, devices, &timeContext);
    }
}

void renderWalk(const CompositionC& composition, int32_t t, TimeContextC* timeContext, DeviceContextC* devices)
{
    // Walks in reverse index order, so higher indices are evaluated and drawn first.
    for (int i = composition.getLayerCount() - 1; i >= 0; --i) {
        const EffectLayerC* layer = composition.getLayer(i);
        if (!layer)
            continue;
        const TimeSpanC* layerSegment = layer->getTimeSegment();
        if (!layerSegment->isActive(t))
            continue;
        // With t = 100 and a layer offset of 30, effects are tested at 70; an effect offset of 20
        // then evaluates it at 50.
        const int32_t layerTime = subtractTicks(t, layerSegment->getOffset());
        for (int j = layer->getEffectCount() - 1; j >= 0; --j) {
            EffectC* effect = layer->getEffect(j);
            if (!effect)
                continue;
            const TimeSpanC* effectSegment = effect->getTimeSegment();
            if (!effectSegment->isActive(layerTime))
                continue;
            // Evaluated and drawn back to back, so an effect may keep its
            // evaluated state in its own fields until render.
            effect->evalState(subtractTicks(layerTime, effectSegment->getOffset()), timeContext);
            effect->render(devices);
        }
    }
}
