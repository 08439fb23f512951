#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chunk/chunk_status.h"
#include "chunk/chunk_writer.h"
#include "document/document.h"
#include "importers/image/png_decoding_state.h"
#include "platform/gl_window.h"
#include "platform/headless_gl_context.h"
#include "player/builtin_classes.h"
#include "player/music_playback.h"
#include "player/player.h"
#include "plugin/class_registry.h"
#include "plugin/device_context.h"
#include "tools/corvalux/project_builder.h"
#include "tools/corvalux/project_diagnostics.h"
#include "tools/corvalux/project_text.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr int SIDE = 64;

// A 2×2 RGB PNG, red over blue: upside down it shows blue over red.
const unsigned char RED_OVER_BLUE_PNG[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00,
    0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x60,
    0xf2, 0x3f, 0x00, 0x1b, 0xf2, 0x03, 0xfd, 0xf3, 0xe7, 0x4b, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The picture on a Z-Uvizi that fills the frame, stored as documents store
// pictures (orientation 1, which the first load does not apply).
std::vector<char> pictureDocument(const std::filesystem::path& folder)
{
    std::ofstream(folder / "picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(RED_OVER_BLUE_PNG), sizeof RED_OVER_BLUE_PNG);
    const std::string project = R"({"width": 64, "height": 64, "length": "4b",
        "files": [{"path": "picture.png", "orientation": 1}],
        "layers": [{"effects": [{"class": "Z-Uvizi", "gizmos": {
            "Transform": {"Position": [32, 32], "Scale": [32, 32]},
            "Attributes": {"Fill Image": "picture.png"},
            "Render": {"Lighting": "Disabled"}}}]}]})";
    ProjectDiagnosticsC diagnostics;
    ProjectJsonT json;
    ClassRegistryC registry;
    registerBuiltInClasses(registry);
    DocumentC document;
    DeviceContextC devices;
    EXPECT_TRUE(parseProjectText(project, json, diagnostics));
    EXPECT_TRUE(buildProjectDocument(json, folder, registry, document, devices, diagnostics));
    MemoryChunkWriterC writer;
    writer.openMemory(DOCUMENT_MAGIC, DOCUMENT_MAGIC_LENGTH);
    saveDocument(writer, document, &devices);
    EXPECT_EQ(writer.close(), CHUNK_OK);
    return {writer.data().begin(), writer.data().end()};
}

// The colour near the top and near the bottom of the frame just drawn.
std::array<Rgb, 2> topAndBottom()
{
    const std::vector<uint8_t> pixels = readFramebufferRGBA(0, 0, SIDE, SIDE, RowOrderE::TopDown);
    const auto at = [&](int row) {
        const uint8_t* p = &pixels[(static_cast<std::size_t>(row) * SIDE + SIDE / 2) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    return {at(4), at(SIDE - 5)};
}

// A reload decodes its pictures as the first load did, whatever the last
// texture upload left in the process-wide PNG state (it installs the
// picture's own orientation, 1).
TEST(ReloadPictures, ShowEveryPictureTheRightWayUpAfterAReload)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setGLBackend(GLBackendE::Headless);
    resetPngDecodingState();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zx-reload-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<char> bytes = pictureDocument(folder);
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(bytes.empty());

    {
        PlayerC player;
        registerBuiltInClasses(player.registry());
        ASSERT_TRUE(player.init(false));
        ASSERT_EQ(player.loadDocument(bytes.data(), bytes.size()), 0);
        DeviceDriverC* device = player.openDevices(SIDE, SIDE, false);
        ASSERT_NE(device, nullptr);
        player.drawFrame(*device, 0);
        // Shades of the two colours (the screen gamma darkens them).
        const std::array<Rgb, 2> first = topAndBottom();
        EXPECT_TRUE(first[0][0] > 100 && first[0][2] == 0) << "red on top: " << first[0][0] << "," << first[0][2];
        EXPECT_TRUE(first[1][2] > 100 && first[1][0] == 0) << "blue below: " << first[1][0] << "," << first[1][2];

        for (int reload = 1; reload <= 2; ++reload) {
            SCOPED_TRACE(reload);
            std::string error;
            ASSERT_TRUE(player.reloadDocument(bytes, error)) << error;
            device = player.deviceContext()->findBySuperClass(SuperClassIdC(SUPERCLASS_GRAPHICSDEVICE));
            ASSERT_NE(device, nullptr);
            player.drawFrame(*device, 0);
            EXPECT_EQ(topAndBottom(), first);
        }
    }
    closeMusic();
    resetPngDecodingState();
}

} // namespace
