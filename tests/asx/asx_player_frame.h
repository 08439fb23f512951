#pragma once

#include <cstdint>
#include <vector>

#include "asx/effect/asx_player.h"
#include "asx/importer/asx_scene.h"
#include "asx/render/mesh_modes.h"
#include "composition/file_list.h"
#include "cube_scene.h"
#include "effects/effect_frame_support.h"
#include "effects/render_gizmo.h"

// A "ZED Azerer" on the headless device showing a scene from the document's
// file list: the effect's box is the square from (64, 0) to (192, 128), so
// the scene's picture is 128 pixels wide and centred at (128, 64).
class AsxPlayerFrameTest : public EffectFrameTest {
protected:
    static constexpr int CX = 128;
    static constexpr int CY = 64;
    using G = AsxPlayerC;

    void SetUp() override
    {
        EffectFrameTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        files_ = adopt(new FileListC());
        scene_ = new AsxSceneC;
        sceneFile_ = files_->addFile(scene_);
        effect_ = adopt(AsxPlayerC::createEffect());
        setVector2(*effect_, G::GIZMO_TRANSFORM, ASX_TRANSFORM_POSITION, {CX, CY});
        setVector2(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SIZE, {128, 128});
    }

    void TearDown() override
    {
        effect_.reset();
        files_.reset();
        EffectFrameTest::TearDown();
    }

    // Points "Scene" at the scene once it holds what the test put in.
    void showScene() { paramOf<FileParameterC>(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_SCENE)->setFile(sceneFile_); }

    void setMode(int32_t mode) { setInt(*effect_, G::GIZMO_ATTRIBUTES, ASX_ATTR_MODE, mode); }
    void setLighting(int32_t value) { setInt(*effect_, G::GIZMO_RENDER, RENDER_LIGHTING, value); }

    void draw(int32_t time = 0) { drawFrame(*effect_, time); }

    // Pixels of the last frame that are not black.
    int litPixels() const
    {
        int count = 0;
        for (size_t i = 0; i < pixels_.size(); i += 4)
            count += pixels_[i] != 0 || pixels_[i + 1] != 0 || pixels_[i + 2] != 0;
        return count;
    }

    // The first and last lit column of row y, or -1, -1.
    std::pair<int, int> litSpanInRow(int y) const
    {
        int first = -1, last = -1;
        for (int x = 0; x < WIDTH; ++x) {
            const std::vector<int> p = pixel(x, y);
            if (p[0] || p[1] || p[2]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }

    std::pair<int, int> litSpanInColumn(int x) const
    {
        int first = -1, last = -1;
        for (int y = 0; y < HEIGHT; ++y) {
            const std::vector<int> p = pixel(x, y);
            if (p[0] || p[1] || p[2]) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        return {first, last};
    }

    Owned<FileListC> files_;
    AsxSceneC* scene_ = nullptr; // owned by the file list
    FileHandleC* sceneFile_ = nullptr;
    Owned<AsxPlayerC> effect_;
};
