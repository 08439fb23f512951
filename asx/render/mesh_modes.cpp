/*
 * Draws a mesh in the mode the settings choose: wireframe line loops, filled triangles with
 * optional lighting material and texture, or the vertex-array path (streams go to their own
 * drawer). The immediate-mode paths walk the face index list corner by corner; the filled path
 * takes three corners per triangle. Both the filled and the array paths leave GL_TEXTURE_2D
 * disabled.
 */
#include "asx/render/mesh_modes.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

#include "asx/render/mesh_draw.h"
#include "asx/render/scene_texture.h"
#include "asx/render/stream_draw.h"
#include "asx/scene/stream.h"
#include "importers/image/image_importer.h"

namespace {

void vertexOf(const AsxMeshC& mesh, int corner)
{
    const Vector3C v = mesh.getVertex(mesh.getFaceIndex(corner));
    glVertex3f(v.x, v.y, v.z);
}

void normal(const Vector3C& n)
{
    glNormal3f(n.x, n.y, n.z);
}

// The wireframe modes' normal: the corner normal numbered like the corner's
// vertex.
Vector3C wireNormal(const AsxMeshC& mesh, int corner)
{
    // This is indexed by vertex number, not by corner position as the filled modes do.
    return mesh.getCornerNormal(mesh.getFaceIndex(corner));
}

void lineLoop(const AsxMeshC& mesh, const ColorC& colour)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glBegin(GL_LINE_LOOP);
    // A single loop runs through every corner in face-index order and closes back to the first
    // corner.
    const int corners = mesh.getFaceIndexCount();
    for (int i = 0; i < corners; ++i) {
        normal(wireNormal(mesh, i));
        vertexOf(mesh, i);
    }
    glEnd();
}

// Shininess as an OpenGL exponent: 2 - trunc(shininess * -126). Values the
// float cannot hold as an integer saturate.
GLint shininessExponent(float shininess)
{
    const double scaled = std::trunc(static_cast<double>(shininess) * -126.0);
    // A NaN shininess gives the exponent 2.
    if (!(scaled == scaled))
        return 2;
    // The clamp to half of the GLint range keeps 2 minus the value inside GLint. For example,
    // shininess 0.5 gives trunc(-63) = -63 and an exponent of 65, and shininess 0 gives 2.
    constexpr double limit = std::numeric_limits<GLint>::max() / 2;
    return static_cast<GLint>(2.0 - std::fmax(-limit, std::fmin(limit, scaled)));
}

void setUpMaterial(const AsxMaterialC& material, float wireAlpha)
{
    const ColorC& a = material.getAmbient();
    const ColorC& d = material.getDiffuse();
    const ColorC& s = material.getSpecular();
    // Ambient is quartered: a material ambient of 0.8 is sent as 0.2.
    const GLfloat ambient[] = {0.25f * a.r, 0.25f * a.g, 0.25f * a.b, 1.0f};
    const GLfloat diffuse[] = {d.r, d.g, d.b, material.getOpacity() * wireAlpha};
    const GLfloat specular[] = {s.r, s.g, s.b, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, shininessExponent(material.getShininess()));
}

// Texturing of the filled modes: the material's picture, when the mesh has
// texture coordinates for it.
void setUpTexture(const AsxMeshC& mesh, const AsxMaterialC& material, DeviceDriverC* device)
{
    ImageImporterC* picture = mesh.getTextureVertexCount() > 0 ? asxPictureOf(material.getTexture()) : nullptr;
    if (picture) {
        glEnable(GL_TEXTURE_2D);
        picture->bindTexture(device, ASX_TEXTURE_FLAGS);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void fillTriangles(const AsxMeshC& mesh, const AsxMaterialC& material, float wireAlpha, AsxFillE fill)
{
    const ColorC& d = material.getDiffuse();
    const float alpha = material.getOpacity() * wireAlpha;
    const bool coloured = mesh.getColorVertexCount() > 0;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_TRIANGLES);
    const int corners = mesh.getFaceIndexCount();
    for (int i = 0; i < corners; ++i) {
        // Mixed colour averages the corner colour with the material diffuse: a vertex 1.0 and a
        // material 0.4 give 0.7.
        if (coloured && fill == AsxFillE::MIXED_VERTEX_COLOR) {
            const ColorC c = mesh.getCornerColor(i);
            glColor4f((c.r + d.r) / 2.0f, (c.g + d.g) / 2.0f, (c.b + d.b) / 2.0f, alpha);
        } else if (coloured && fill == AsxFillE::VERTEX_COLOR) {
            const ColorC c = mesh.getCornerColor(i);
            // Plain vertex colour uses only the wire alpha and ignores the material opacity.
            glColor4f(c.r, c.g, c.b, wireAlpha);
        } else {
            glColor4f(d.r, d.g, d.b, alpha);
        }
        // Flat shading uses the normal of triangle i / 3: corners 3, 4 and 5 share face 1.
        normal(fill == AsxFillE::FLAT ? mesh.getFaceNormal(i / 3) : mesh.getCornerNormal(i));
        // A texture coordinate is sent for every corner, even when texturing is off.
        const Vector2C uv = mesh.getCornerTextureVertex(i);
        glTexCoord2f(uv.x, uv.y);
        vertexOf(mesh, i);
    }
    glEnd();
}

void drawWireframe(const AsxMeshC& mesh, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings)
{
    // The wireframe modes read only the opacity, unevaluated.
    const float wa = settings.wireColor.a;
    // Uses the material or a neutral one, unevaluated, without the scene tick.
    const float alpha = asxMaterialOrNeutral(materials, mesh.getMaterialIndex()).getOpacity() * wa;
    if (settings.mode.ownLineColor) {
        const ColorC& own = mesh.getWireColor();
        lineLoop(mesh, {own.r, own.g, own.b, alpha});
        return;
    }
    if (settings.mode.hiddenLines && settings.hiddenLineFill) {
        // Depth only, so the lines behind the surface stay hidden.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor4f(1.0f, 1.0f, 1.0f, alpha);
        glBegin(GL_TRIANGLES);
        const int corners = mesh.getFaceIndexCount();
        for (int i = 0; i < corners; ++i) {
            normal(wireNormal(mesh, i));
            vertexOf(mesh, i);
        }
        glEnd();
        // Colour writes are restored before the lines, so the lines are tested against the depth
        // just written.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    const ColorC& wire = settings.wireColor;
    lineLoop(mesh, {wire.r, wire.g, wire.b, alpha});
}

void drawFilled(const AsxMeshC& mesh, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings)
{
    const float wa = settings.wireColor.a;
    const AsxMaterialC& material =
        asxMaterialForDrawing(materials, mesh.getMaterialIndex(), settings.sceneTime);
    if (settings.mode.material)
        setUpMaterial(material, wa);
    setUpTexture(mesh, material, settings.device);
    // The outline is drawn before the fill, and only after it are the polygon offset values set
    // for the fill.
    if (settings.mode.outline) {
        const ColorC& own = mesh.getWireColor();
        lineLoop(mesh, {own.r, own.g, own.b, material.getOpacity() * wa});
        glPolygonOffset(settings.polygonOffsetFactor, settings.polygonOffsetUnits);
    }
    fillTriangles(mesh, material, wa, settings.mode.fill);
    glDisable(GL_TEXTURE_2D);
}

} // namespace

void asxDrawMeshInMode(AsxMeshC& mesh, const AsxMaterialList& materials, const AsxMeshDrawSettingsS& settings)
{
    switch (settings.mode.draw) {
    case AsxDrawE::WIREFRAME: drawWireframe(mesh, materials, settings); break;
    case AsxDrawE::FILLED: drawFilled(mesh, materials, settings); break;
    case AsxDrawE::VERTEX_ARRAYS:
        // Streams draw with the composition time; every other mesh uses the scene tick.
        if (mesh.getSpriteKind() == ASX_SPRITE_STREAM)
            asxDrawStream(static_cast<const AsxStreamC&>(mesh), settings.device, settings.compositionTime);
        else
            asxDrawMeshVertexArray(mesh, materials, settings.device, settings.sceneTime);
        break;
    case AsxDrawE::NOTHING: break;
    }
}
