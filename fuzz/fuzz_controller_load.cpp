// Loads an animation controller from arbitrary chunk bytes, evaluates it at
// awkward times and saves it again. The first input byte picks the
// controller type; the rest follows the document magic.
//
// What a load accepted must survive the rest: evaluation at any time,
// copies, and a save that loads back with the same number of keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "chunk/chunk_reader.h"
#include "chunk/chunk_writer.h"
#include "composition/anim_controller.h"

namespace {

// A time near a key, wrapping around the int32 range like the tick counter.
int32_t near(int32_t time, int32_t delta)
{
    return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(delta));
}

void evaluateEverywhere(const AnimControllerC& controller)
{
    const int32_t start = controller.getStartTime();
    const int32_t end = controller.getEndTime();
    const int32_t middle = static_cast<int32_t>((int64_t{start} + end) / 2);
    const int32_t times[] = {std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max(),
                             start,
                             end,
                             middle,
                             near(start, -1),
                             near(end, 1),
                             near(start, -12345),
                             near(end, 54321),
                             0};
    for (int32_t time : times) {
        float out[MAX_KEY_CHANNELS];
        controller.evaluate(out, time);
        ColorC color;
        controller.evalColor(time, color);
        int value = 0;
        controller.evalInt(time, value);
    }
    (void)controller.getMinValue();
    (void)controller.getMaxValue();
}

std::vector<uint8_t> save(const AnimControllerC& controller)
{
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    if (controller.save(writer) != CHUNK_OK)
        std::abort();
    writer.close();
    return writer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // 0 to 5 are the known types; 6 stands for any other.
    const int32_t type = data[0] % 7;
    std::vector<uint8_t> document(DOCUMENT_MAGIC, DOCUMENT_MAGIC + DOCUMENT_MAGIC_LENGTH);
    document.insert(document.end(), data + 1, data + size);

    MemoryChunkReaderC reader(nullptr);
    if (reader.openMemory(document.data(), document.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) != CHUNK_OK)
        return 0;
    Owned<AnimControllerC> controller = adopt(AnimControllerC::createController(type));
    controller->load(reader);
    if (controller->getChannelCount() < 0 || controller->getChannelCount() > MAX_KEY_CHANNELS)
        std::abort();
    evaluateEverywhere(*controller);

    Owned<AnimControllerC> twin = adopt(static_cast<AnimControllerC*>(controller->duplicate()));
    adopt(controller->makeRestoreCopy()); // released at once; must leave the keys alone
    evaluateEverywhere(*controller);

    const std::vector<uint8_t> saved = save(*twin);
    MemoryChunkReaderC again(nullptr);
    if (again.openMemory(saved.data(), saved.size(), DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH) != CHUNK_OK)
        std::abort();
    Owned<AnimControllerC> reloaded = adopt(AnimControllerC::createController(CONTROLLER_NONE));
    if (reloaded->load(again) != CHUNK_OK || reloaded->getKeyCount() != controller->getKeyCount())
        std::abort();
    evaluateEverywhere(*reloaded);
    return 0;
}
