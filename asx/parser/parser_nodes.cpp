/*
 * Reads geometry and helper object blocks into mesh nodes. Each block names its node with
 * "*NODE_NAME", gives its rest transform in "*NODE_TM", and for geometry also its mesh lists,
 * morph and animation. The finished node is then attached to the tree, or it becomes the head of
 * its group. Lists with a count in the text go through readList, which stops at a closing line and
 * passes over surplus entries. Face corners are collected in MeshListsS and checked against the
 * vertex lists only in settleMesh, once the whole mesh block is read. Vertices are moved into the
 * mesh's own frame by the inverse of the rest matrix, so a "*MESH" read before "*NODE_TM" keeps
 * world coordinates.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "asx/math/affine_parts.h"
#include "asx/parser/parser_internal.h"
#include "base/text_compare.h"

namespace {

// Matched exactly against the quoted "*HELPER_CLASS" text; an unmatched class gives kind 0.
struct HelperClassS {
    const char* text;
    uint8_t kind;
};

const HelperClassS HELPER_CLASSES[] = {
    {"Dummy", 1},   {"PointHelper", 2}, {"Tape", 3},     {"GridHelp", 4},    {"Protractor", 5},
    {"Compass", 6}, {"CylGizmo", 7},    {"BoxGyzmo", 8}, {"SphereGizmo", 9},
};

// The number after a face line's label ("A:", "SG:"...), 0 without the label.
int32_t labelled(std::string_view line, std::string_view label)
{
    // For "A: 4 B: 5" and label "A:", the scan starts at "A:", skips that token and reads 4.
    const size_t at = line.find(label);
    int32_t value = 0;
    if (at != std::string_view::npos)
        asxScanAfterKeyword(line.substr(at)).read(value);
    return value;
}

// Entries of a list that a count in the text announces: reserved up to what
// the rest of the text could hold, so a count that lies allocates nothing.
size_t plausible(int32_t count, size_t remaining, size_t bytesPerEntry)
{
    // For a count of 1000000 with 1600 bytes left at 16 bytes per entry, 100 entries are reserved.
    // A count of zero or less reserves none.
    return count <= 0 ? 0 : std::min(static_cast<size_t>(count), remaining / bytesPerEntry);
}

} // namespace

// Gathered while the mesh block is read and checked against the vertex counts only once it ends.
struct AsxParserC::MeshListsS {
    // Vertex indices in flat triples, one triple per face in text order.
    std::vector<int32_t> faces; // three corners each
    // One smoothing group per face, in the same order as the triples in faces.
    std::vector<int32_t> groups;
    // Triples matched to faces by position.
    std::vector<int32_t> textureFaces;
    std::vector<int32_t> colourFaces;
};

template <class Entry>
bool AsxParserC::readList(int32_t count, Entry entry)
{
    // With a count of zero or less no entry is read, and the next line is expected to close the
    // list.
    for (int32_t i = 0; i < count; ++i) {
        if (!nextLine())
            return false;
        if (lines_->closesBlock()) {
            // The list's "}" has been consumed, so the caller goes on in the enclosing block.
            warn("a list ends after %d of the %d entries its count announced", i, count);
            return true;
        }
        entry(*lines_);
    }
    // Then the list's "}"; entries beyond the count are passed over up to it.
    if (!nextLine())
        return false;
    if (lines_->closesBlock())
        return true;
    warn("a list holds more entries than its count of %d", count < 0 ? 0 : count);
    // A surplus line that opens a block starts at depth 2, so the loop must reach both that
    // block's "}" and the list's own before it returns.
    size_t depth = lines_->opensBlock() ? 2 : 1;
    while (nextLine()) {
        if (lines_->opensBlock()) {
            if (tooDeep(++depth))
                return false;
        } else if (lines_->closesBlock() && --depth == 0) {
            return true;
        }
    }
    return false;
}

Owned<AsxMeshC> AsxParserC::createNamedNode(std::string_view text)
{
    uint8_t kind = ASX_KIND_PLAIN;
    std::string_view name = text;
    // "billboard->Tree" makes a billboard named "Tree". An unknown prefix is still cut off, so
    // "foo->Tree" makes a plain node named "Tree".
    const size_t arrow = text.find("->");
    if (arrow != std::string_view::npos) {
        const std::string_view prefix = text.substr(0, arrow);
        if (equalIgnoringCase(prefix, "billboard"))
            kind = ASX_KIND_BILLBOARD;
        else if (equalIgnoringCase(prefix, "stream"))
            kind = ASX_KIND_STREAM;
        name = text.substr(arrow + 2);
    }
    // A factory that returns null leaves the object without a node; its later lines are then
    // ignored and their blocks skipped.
    Owned<AsxMeshC> mesh = adopt(objects_.createMeshNode(kind));
    if (mesh) {
        mesh->setKind(kind);
        mesh->setName(name);
    }
    return mesh;
}

AsxParserC::NodeTmS::RestS AsxParserC::NodeTmS::rest() const
{
    RestS rest;
    // The rows are used only when no part was given; the decomposition's translation, rotation,
    // scale and scale axis become the base parts, and the rows themselves become the world matrix.
    if (hasRows && !hasParts) {
        const AffinePartsC parts = AffinePartsC::decompose(rows);
        rest = {parts.t, parts.q, parts.k, parts.u, rows};
        return rest;
    }
    rest.position = position;
    rest.rotation = QuatC::fromAxisAngle(rotationAxis, rotationAngle);
    rest.scale = scale;
    rest.scaleAxis = QuatC::fromAxisAngle(scaleAxis, scaleAxisAngle);
    rest.world = asxComposeRestMatrix(rest.position, rest.rotation, rest.scale, rest.scaleAxis);
    return rest;
}

void AsxParserC::readNodeTm(NodeTmS& tm)
{
    while (nextLine()) {
        float v[3] = {};
        const std::string_view keyword = lines_->keyword();
        // Rows of the world matrix: "*TM_ROW0" to "*TM_ROW3".
        if (keyword.size() == 8 && keyword.substr(0, 7) == "*TM_ROW" && keyword[7] >= '0' && keyword[7] <= '3') {
            AsxScanC(lines_->values()).read(v, 3);
            const int row = keyword[7] - '0';
            // The text's Z-up rows in the scene's Y-up axes: the scene's y
            // axis is the text's z, its z the text's -y.
            static constexpr int SCENE_ROW[4] = {0, 2, 1, 3};
            const Vector3C converted = asxConvertAxes(v[0], v[1], v[2]);
            tm.rows.setRow(SCENE_ROW[row], row == 1 ? Vector3C{-converted.x, -converted.y, -converted.z} : converted);
            tm.hasRows = true;
            continue;
        }
        if (is("*TM_POS")) {
            AsxScanC(lines_->values()).read(v, 3);
            tm.position = asxConvertAxes(v[0], v[1], v[2]);
        } else if (is("*TM_ROTAXIS")) {
            AsxScanC(lines_->values()).read(v, 3);
            tm.rotationAxis = asxConvertAxes(v[0], v[1], v[2]);
        } else if (is("*TM_SCALEAXIS")) {
            AsxScanC(lines_->values()).read(v, 3);
            tm.scaleAxis = asxConvertAxes(v[0], v[1], v[2]);
        } else if (is("*TM_SCALE")) {
            AsxScanC(lines_->values()).read(v, 3);
            tm.scale = asxConvertScale(v[0], v[1], v[2]);
        } else if (is("*TM_ROTANGLE")) {
            AsxScanC(lines_->values()).read(tm.rotationAngle);
        } else if (is("*TM_SCALEAXISANG")) {
            AsxScanC(lines_->values()).read(tm.scaleAxisAngle);
        } else if (is("*NODE_NAME")) {
            // A name containing ".Target" marks a camera's or light's target; it does not count as
            // a part.
            tm.target = asxContains(lines_->quoted(), ".Target");
            continue;
        } else {
            // Unknown lines do not set hasParts; leavesBlock skips the blocks they open.
            if (leavesBlock())
                break;
            continue;
        }
        tm.hasParts = true;
    }
}

void AsxParserC::readGeomObject(GroupS* group)
{
    Owned<AsxMeshC> mesh;
    MatrixC world;
    // A line that needs the node before "*NODE_NAME" has made it finds none:
    // its value is ignored and its block skipped.
    while (nextLine()) {
        // Only the first name creates the node; later names are ignored.
        if (is("*NODE_NAME")) {
            if (!mesh)
                mesh = createNamedNode(lines_->quoted());
        } else if (is("*NODE_PARENT")) {
            if (mesh)
                mesh->setParentName(lines_->quoted());
        } else if (is("*NODE_TM")) {
            NodeTmS tm;
            readNodeTm(tm);
            // The world matrix is kept for the vertex transform in readMesh and for attach, which
            // makes it local to the parent.
            if (mesh) {
                const NodeTmS::RestS rest = tm.rest();
                mesh->setBasePosition(rest.position);
                mesh->setBaseRotation(rest.rotation);
                mesh->setBaseScale(rest.scale);
                mesh->setBaseScaleAxis(rest.scaleAxis);
                world = rest.world;
                mesh->setRestMatrix(world);
            }
        } else if (is("*MESH")) {
            if (mesh)
                readMesh(*mesh, world);
            else
                skipBlock();
        } else if (is("*MORPH")) {
            if (mesh)
                readMorph(*mesh);
            else
                skipBlock();
        } else if (is("*CUSTOM_ATTRIBUTES")) {
            if (mesh)
                readCustomAttributes(*mesh);
            else
                skipBlock();
        } else if (is("*MATERIAL_REF")) {
            int32_t index = -1;
            AsxScanC(lines_->values()).read(index);
            // Only materials already read; a negative index names none either.
            if (mesh && index >= 0 && static_cast<size_t>(index) < materials_.size())
                mesh->setMaterialIndex(index);
        } else if (is("*WIREFRAME_COLOR")) {
            float c[3] = {};
            // The colour is set only when at least one value was read; components left out are 0.
            if (AsxScanC(lines_->values()).read(c, 3).count() > 0 && mesh)
                mesh->setWireColor({c[0], c[1], c[2], 1.0f});
        } else if (is("*TM_ANIMATION")) {
            if (mesh)
                readMeshAnimation(*mesh);
            else
                skipBlock();
        } else if (leavesBlock()) {
            break;
        }
    }
    if (!mesh)
        return;
    mesh->finish();
    // world is the identity when the block gave no "*NODE_TM".
    attach(Owned<AsxNodeC>(mesh.release()), world, group);
}

void AsxParserC::readHelperObject(GroupS* group)
{
    Owned<AsxMeshC> helper;
    MatrixC world;
    bool head = false;
    while (nextLine()) {
        if (is("*NODE_NAME")) {
            if (!helper) {
                helper = createNamedNode(lines_->quoted());
                // The first helper named like its group heads it.
                head = helper && group && !group->head && helper->getName() == group->name;
            }
        } else if (is("*HELPER_CLASS")) {
            const std::string_view text = lines_->quoted();
            uint8_t kind = 0;
            // If several entries match, the last one wins.
            for (const HelperClassS& entry : HELPER_CLASSES)
                if (text == entry.text)
                    kind = entry.kind;
            if (helper)
                helper->setHelperKind(kind);
        } else if (is("*NODE_PARENT")) {
            if (helper)
                helper->setParentName(lines_->quoted());
        } else if (is("*NODE_TM")) {
            NodeTmS tm;
            readNodeTm(tm);
            if (helper) {
                const NodeTmS::RestS rest = tm.rest();
                helper->setBasePosition(rest.position);
                helper->setBaseRotation(rest.rotation);
                helper->setBaseScale(rest.scale);
                helper->setBaseScaleAxis(rest.scaleAxis);
                world = rest.world;
                helper->setRestMatrix(world);
            }
        } else if (is("*CUSTOM_ATTRIBUTES")) {
            if (helper)
                readCustomAttributes(*helper);
            else
                skipBlock();
        } else if (is("*TM_ANIMATION")) {
            if (helper)
                readMeshAnimation(*helper);
            else
                skipBlock();
        } else if (leavesBlock()) {
            break;
        }
    }
    if (!helper)
        return;
    // Helpers have no vertex lists, but they go through the same normal and vertex-array steps as
    // meshes before they are finished.
    helper->computeNormals();
    helper->fillVertexArray();
    helper->finish();
    // The head is not attached yet; its world matrix is stored so that nodes whose parent it is
    // can still be made local to its place in the world.
    if (head) {
        worldMatrices_[helper.get()] = world;
        group->head.reset(helper.release());
    } else {
        attach(Owned<AsxNodeC>(helper.release()), world, group);
    }
}

void AsxParserC::readMesh(AsxMeshC& mesh, const MatrixC& rest)
{
    // Vertices are given in the world; the mesh keeps them in its own frame.
    const MatrixC toMesh = rest.inverse();
    int32_t vertexCount = 0, faceCount = 0, textureVertexCount = 0, colourVertexCount = 0;
    int32_t textureFaceCount = 0, colourFaceCount = 0;
    MeshListsS lists;
    bool cut = false;
    // Counts left out of the text stay 0, so the list they announce is expected to close at once.
    auto count = [&](int32_t& value) { AsxScanC(lines_->values()).read(value); };
    // The face number before the three corners is skipped.
    auto corners = [](const AsxLineReaderC& line, std::vector<int32_t>& out) {
        int32_t c[3] = {};
        AsxScanC(line.values()).skipInt().read(c[0]).read(c[1]).read(c[2]);
        out.insert(out.end(), c, c + 3);
    };
    // After a list is cut short by the end of the text, no further line is read.
    while (!cut && nextLine()) {
        if (is("*MESH_NUMVERTEX")) {
            count(vertexCount);
        } else if (is("*MESH_NUMFACES")) {
            count(faceCount);
        } else if (is("*MESH_NUMTVERTEX")) {
            count(textureVertexCount);
        } else if (is("*MESH_NUMCVERTEX")) {
            count(colourVertexCount);
        } else if (is("*MESH_NUMTVFACES")) {
            count(textureFaceCount);
        } else if (is("*MESH_NUMCVFACES")) {
            count(colourFaceCount);
        } else if (is("*MESH_VERTEX_LIST")) {
            cut = !readList(vertexCount, [&](const AsxLineReaderC& line) {
                float v[3] = {};
                AsxScanC(line.values()).skipInt().read(v, 3);
                mesh.addVertex(toMesh.transformPoint(asxConvertAxes(v[0], v[1], v[2])));
            });
        } else if (is("*MESH_FACE_LIST")) {
            // Sixteen bytes of text per face line is the bound used to reserve space for a count
            // the text may overstate.
            const size_t expected = plausible(faceCount, lines_->remaining(), 16);
            lists.faces.reserve(3 * expected);
            lists.groups.reserve(expected);
            cut = !readList(faceCount, [&](const AsxLineReaderC& line) {
                lists.faces.push_back(labelled(line.line(), "A:"));
                lists.faces.push_back(labelled(line.line(), "B:"));
                lists.faces.push_back(labelled(line.line(), "C:"));
                lists.groups.push_back(labelled(line.line(), "SG:"));
            });
        } else if (is("*MESH_TVERTLIST")) {
            cut = !readList(textureVertexCount, [&](const AsxLineReaderC& line) {
                float uv[2] = {};
                AsxScanC(line.values()).skipInt().read(uv, 2);
                // V is flipped for the scene's texture space: 0.25 becomes 0.75.
                mesh.addTextureVertex({uv[0], 1.0f - uv[1]});
            });
        } else if (is("*MESH_CVERTLIST")) {
            cut = !readList(colourVertexCount, [&](const AsxLineReaderC& line) {
                float c[3] = {};
                AsxScanC(line.values()).skipInt().read(c, 3);
                // Colour vertices get alpha 1.
                mesh.addColorVertex({c[0], c[1], c[2], 1.0f});
            });
        } else if (is("*MESH_TFACELIST")) {
            cut = !readList(textureFaceCount, [&](const AsxLineReaderC& line) { corners(line, lists.textureFaces); });
        } else if (is("*MESH_CFACELIST")) {
            cut = !readList(colourFaceCount, [&](const AsxLineReaderC& line) { corners(line, lists.colourFaces); });
        } else if (leavesBlock()) {
            break;
        }
    }
    // Settled even when the text was cut, so the faces read so far are kept.
    settleMesh(mesh, lists);
    // A mesh whose lists the end of the text cut short is left unfinished.
    if (cut)
        return;
    mesh.computeNormals();
    mesh.buildVertexArray();
}

void AsxParserC::settleMesh(AsxMeshC& mesh, MeshListsS& lists)
{
    const int64_t vertices = mesh.getVertexCount();
    const int64_t textureVertices = mesh.getTextureVertexCount();
    const int64_t colourVertices = mesh.getColorVertexCount();
    const size_t faces = lists.faces.size() / 3;
    // An index names an entry only if it lies in [0, count).
    auto names = [](int32_t index, int64_t count) { return index >= 0 && index < count; };
    std::vector<bool> dropped(faces, false);
    for (size_t f = 0; f < faces; ++f) {
        const int32_t* c = &lists.faces[3 * f];
        // With 4 vertices, the face 1 2 7 is dropped, and a warning reports it.
        if (!names(c[0], vertices) || !names(c[1], vertices) || !names(c[2], vertices)) {
            dropped[f] = true;
            warn("face %zu of \"%s\" names no vertex (%d %d %d of %lld); dropped", f, mesh.getName().c_str(), c[0],
                 c[1], c[2], static_cast<long long>(vertices));
            continue;
        }
        mesh.addFaceIndex(c[0]);
        mesh.addFaceIndex(c[1]);
        mesh.addFaceIndex(c[2]);
        // groups was filled together with faces in readList, so its index f always exists.
        mesh.addSmoothingGroup(lists.groups[f]);
    }
    // Texture and colour faces go with the faces of the same number; a
    // corner that names nothing takes the list's first entry.
    auto settleCorners = [&](const std::vector<int32_t>& corners, int64_t count, const char* what, auto add) {
        bool reported = false;
        for (size_t f = 0; f < corners.size() / 3; ++f) {
            // Texture and colour faces of dropped faces are skipped so the rest stay matched to
            // their faces. Those beyond the face count are still added.
            if (f < faces && dropped[f])
                continue;
            for (size_t k = 0; k < 3; ++k) {
                int32_t index = corners[3 * f + k];
                if (!names(index, count)) {
                    // Only the first bad corner of each list is reported; every bad one becomes 0.
                    if (!reported)
                        warn("%s faces of \"%s\" name entries beyond the %lld there are; they use entry 0", what,
                             mesh.getName().c_str(), static_cast<long long>(count));
                    reported = true;
                    index = 0;
                }
                add(index);
            }
        }
    };
    settleCorners(lists.textureFaces, textureVertices, "texture",
                  [&](int32_t index) { mesh.addTextureFaceIndex(index); });
    settleCorners(lists.colourFaces, colourVertices, "colour", [&](int32_t index) { mesh.addColorFaceIndex(index); });
}

void AsxParserC::readMorph(AsxMeshC& mesh)
{
    // Without a track the key lines are still consumed, but no key is kept.
    Owned<AsxMorphTrackC> track = adopt(new (std::nothrow) AsxMorphTrackC);
    int32_t keyCount = 0;
    int32_t vertexCount = 0;
    bool cut = false;
    while (!cut && nextLine()) {
        if (is("*MORPH_NUMKEYS")) {
            AsxScanC(lines_->values()).read(keyCount);
        } else if (is("*MORPH_NUMVERTICES")) {
            AsxScanC(lines_->values()).read(vertexCount);
        } else if (is("*MORPH_CONTROLER")) {
            // The key count comes from "*MORPH_NUMKEYS", so that line must come before the
            // controller list.
            cut = !readList(keyCount, [&](const AsxLineReaderC& lines) {
                const std::string_view line = lines.line();
                AsxMorphKeyC* key = track ? track->appendKey() : nullptr;
                if (!key)
                    return;
                // Tokens at tabs and spaces (and the line's own end): three
                // ignored, the time, seven whole numbers, then the weights.
                int token = 0;
                size_t p = 0;
                // For "a b c 30 1 2 ...", token 3 gives time 30. The next VALUE_COUNT tokens are
                // read as whole numbers and stored as floats, and every later token is a weight.
                while (p < line.size()) {
                    while (p < line.size() && AsxLineReaderC::isSpace(line[p]))
                        ++p;
                    size_t e = p;
                    while (e < line.size() && !AsxLineReaderC::isSpace(line[e]))
                        ++e;
                    if (e == p)
                        break;
                    const std::string_view text = line.substr(p, e - p);
                    if (token == 3)
                        key->setTime(asxAtoi(text));
                    else if (token >= 4 && token < 4 + AsxMorphKeyC::VALUE_COUNT)
                        key->setValue(token - 4, static_cast<float>(asxAtoi(text)));
                    else if (token >= 4 + AsxMorphKeyC::VALUE_COUNT)
                        key->appendWeight(asxAtof(text));
                    ++token;
                    p = e;
                }
            });
        } else if (is("*MORPH_VERTEX_LIST")) {
            std::vector<Vector3C> target;
            target.reserve(plausible(mesh.getVertexCount(), lines_->remaining(), 8));
            // The count is the mesh's vertex count, so "*MESH" must be read first; morph vertices
            // are only converted to the scene's axes, not into the mesh's frame.
            cut = !readList(mesh.getVertexCount(), [&](const AsxLineReaderC& line) {
                float v[3] = {};
                AsxScanC(line.values()).skipInt().read(v, 3);
                target.push_back(asxConvertAxes(v[0], v[1], v[2]));
            });
            // Each vertex list adds one target, even one cut short by the end of the text.
            mesh.morphTargets().push_back(std::move(target));
        } else if (leavesBlock()) {
            break;
        }
    }
    if (!track)
        return;
    track->sortKeys();
    track->prepareTangents();
    mesh.setMorphTrack(track.release());
}

void AsxParserC::readMeshAnimation(AsxMeshC& mesh)
{
    while (nextLine()) {
        // All three forms of each control block are read the same way; scale is read by
        // readScaleTracks.
        if (is("*CONTROL_POS_TCB") || is("*CONTROL_POS_LINEAR") || is("*CONTROL_POS_TRACK"))
            mesh.setPositionTrack(readPoint3Track(KeyRuleE::POSITION));
        else if (is("*CONTROL_ROT_TCB") || is("*CONTROL_ROT_LINEAR") || is("*CONTROL_ROT_TRACK"))
            mesh.setRotationTrack(readRotationTrack());
        else if (is("*CONTROL_SCALE_TCB") || is("*CONTROL_SCALE_LINEAR") || is("*CONTROL_SCALE_TRACK"))
            readScaleTracks(mesh);
        else if (leavesBlock())
            break;
    }
}
