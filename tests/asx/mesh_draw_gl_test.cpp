/*
 * Draws a mesh through asxDrawMeshVertexArray into a headless OpenGL context and checks pixels
 * read back from the framebuffer. SetUp builds a 64-pixel viewport with an orthographic projection
 * and a square mesh. draw() computes normals, builds the vertex array when none exists, draws with
 * the fixture's material list, and reads the framebuffer into pixels_. Each case changes the mesh
 * or materials first, then inspects pixels or GL state. When no context can be made, every case is
 * skipped and TearDown makes no GL call.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "asx/render/mesh_draw.h"
#include "composition/file_handle.h"
#include "platform/headless_gl_context.h"
#include "support/fake_importer.h"

namespace {

// One size serves the context, viewport, projection and readback, so pixel() can index rows SIZE
// pixels wide.
constexpr int SIZE = 64;

// A square of two triangles over pixels 16..48, drawn in a pixel-sized
// orthographic view with nothing but colour switched on.
class MeshDrawGL : public testing::Test {
protected:
    void SetUp() override
    {
        if (!context_.valid())
            GTEST_SKIP() << "no headless OpenGL";
        glViewport(0, 0, SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit maps to one pixel, so the square's corners at 16 and 48 cover pixels 16 to 47
        // in both x and y.
        glOrtho(0, SIZE, 0, SIZE, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without lighting the pixel is the material or vertex colour unshaded. With culling off,
        // the triangles' winding does not matter.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);

        for (Vector3C v : {Vector3C{16, 16, 0}, Vector3C{48, 16, 0}, Vector3C{48, 48, 0}, Vector3C{16, 48, 0}})
            mesh_.addVertex(v);
        for (int32_t i : {0, 1, 2, 0, 2, 3})
            mesh_.addFaceIndex(i);
    }

    void TearDown() override
    {
        if (context_.valid()) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    void draw()
    {
        mesh_.computeNormals();
        // The array is built only when empty, so a case that already built and morphed one keeps
        // it for the draw.
        if (mesh_.arrayData().empty())
            mesh_.buildVertexArray();
        asxDrawMeshVertexArray(mesh_, materials_, nullptr, 0);
        // With bottom-up rows, row 0 is the bottom of the framebuffer, matching the projection's y
        // axis, so pixel(x, y) uses the mesh's own coordinates.
        pixels_ = readFramebufferRGBA(0, 0, SIZE, SIZE, RowOrderE::BottomUp);
    }

    std::vector<int> pixel(int x, int y) const
    {
        // Four bytes per pixel: pixel (32, 32) starts at (32 · 64 + 32) · 4 = 8320.
        const size_t at = (static_cast<size_t>(y) * SIZE + static_cast<size_t>(x)) * 4;
        return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
    }

    HeadlessGLContextC context_{SIZE, SIZE};
    AsxMeshC mesh_;
    AsxMaterialList materials_;
    std::vector<uint8_t> pixels_;
};

void expectPixel(const std::vector<int>& actual, std::vector<int> expected)
{
    // One unit of slack per channel allows for rounding, e.g. 0.5 · 255 = 127.5 reading as 127 or
    // 128.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1) << "channel " << i;
}

TEST_F(MeshDrawGL, MaterialIndexNamingNothingDrawsOpaqueWhite)
{
    // Material index 3 names no entry in the empty list. The square must come out opaque white,
    // the corner stays at the clear colour, and texturing stays off.
    mesh_.setMaterialIndex(3);
    draw();
    expectPixel(pixel(32, 32), {255, 255, 255, 255});
    expectPixel(pixel(8, 8), {0, 0, 0, 0});
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(MeshDrawGL, DiffuseColourAndOpacityOfTheMaterial)
{
    auto material = adopt(new AsxMaterialC);
    material->setDiffuse({1.0f, 0.5f, 0.0f, 1.0f});
    material->setOpacity(0.5f);
    // A texture that is no picture leaves the mesh untextured.
    FakeImporterC notAPicture;
    FileHandleC handle;
    handle.setImporter(&notAPicture);
    material->setTexture(&handle);
    materials_.push_back(std::move(material));
    draw();
    // The diffuse (1, 0.5, 0) gives the red, green and blue channels, and opacity 0.5 gives alpha,
    // close to 128.
    expectPixel(pixel(32, 32), {255, 128, 0, 128});
}

TEST_F(MeshDrawGL, VertexColoursComeFromTheArray)
{
    // Every corner names the one blue colour vertex. The array then carries colours, and they
    // replace the white neutral material in the pixel.
    mesh_.addColorVertex({0.0f, 0.0f, 1.0f, 1.0f});
    for (int i = 0; i < 6; ++i)
        mesh_.addColorFaceIndex(0);
    draw();
    EXPECT_EQ(mesh_.getArrayFormat(), static_cast<uint32_t>(GL_C4F_N3F_V3F));
    expectPixel(pixel(32, 32), {0, 0, 255, 255});
}

TEST_F(MeshDrawGL, MorphedVerticesAreRefilledBeforeDrawing)
{
    // One target: the square moved to the left edge.
    mesh_.morphTargets().push_back({{0, 16, 0}, {8, 16, 0}, {8, 48, 0}, {0, 48, 0}});
    // The track has no keys, which makes evaluation show target 0 in full.
    mesh_.setMorphTrack(new AsxMorphTrackC);
    mesh_.computeNormals();
    mesh_.buildVertexArray();
    mesh_.evaluate(0, 0);
    ASSERT_TRUE(mesh_.isMorphed());
    draw();
    // Drawing refills the array from the morphed vertices and clears the morphed flag. The square
    // now covers x 0 to 7, so pixel (4, 32) is lit and (32, 32) is empty.
    EXPECT_FALSE(mesh_.isMorphed());
    expectPixel(pixel(4, 32), {255, 255, 255, 255});
    expectPixel(pixel(32, 32), {0, 0, 0, 0});
}

TEST_F(MeshDrawGL, MeshWithoutArrayDrawsNothing)
{
    // asxDrawMeshVertexArray is called directly, because draw() would rebuild the freed array.
    mesh_.freeVertexArray();
    mesh_.computeNormals();
    asxDrawMeshVertexArray(mesh_, materials_, nullptr, 0);
    pixels_ = readFramebufferRGBA(0, 0, SIZE, SIZE, RowOrderE::BottomUp);
    expectPixel(pixel(32, 32), {0, 0, 0, 0});
}

} // namespace
