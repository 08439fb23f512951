#include <vector>

#include "asx/math/vector3_ops.h"
#include "asx/scene/mesh.h"

void AsxMeshC::computeNormals()
{
    const size_t faces = faceIndices_.size() / 3;
    const size_t vertexCount = vertices_.size();
    auto valid = [&](int32_t index) { return index >= 0 && static_cast<size_t>(index) < vertexCount; };
    // A face without smoothing group (the list may be short) smooths with
    // nothing.
    auto group = [&](size_t face) { return face < smoothingGroups_.size() ? smoothingGroups_[face] : 0; };

    faceNormals_.clear();
    faceNormals_.reserve(faces);
    for (size_t f = 0; f < faces; ++f) {
        const int32_t a = faceIndices_[3 * f];
        const int32_t b = faceIndices_[3 * f + 1];
        const int32_t c = faceIndices_[3 * f + 2];
        // A face whose corners name no vertex has no normal.
        if (!valid(a) || !valid(b) || !valid(c)) {
            faceNormals_.push_back({});
            continue;
        }
        const Vector3C e1 = vertices_[static_cast<size_t>(b)] - vertices_[static_cast<size_t>(a)];
        const Vector3C e2 = vertices_[static_cast<size_t>(c)] - vertices_[static_cast<size_t>(b)];
        faceNormals_.push_back(normalised(cross(e1, e2)));
    }

    // The corners of each vertex in ascending order, so that the sums below
    // add the same normals in the same order as a walk over all corners
    // would, without visiting every corner for every corner.
    const size_t corners = 3 * faces;
    std::vector<uint32_t> start(vertexCount + 1, 0);
    for (size_t i = 0; i < corners; ++i)
        if (valid(faceIndices_[i]))
            ++start[static_cast<size_t>(faceIndices_[i]) + 1];
    for (size_t v = 0; v < vertexCount; ++v)
        start[v + 1] += start[v];
    std::vector<uint32_t> sharing(start.back());
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < corners; ++i)
        if (valid(faceIndices_[i]))
            sharing[next[static_cast<size_t>(faceIndices_[i])]++] = static_cast<uint32_t>(i);

    // Every corner sharing the vertex and a smoothing group adds its face's
    // normal, the corner itself included, so its own face counts twice.
    cornerNormals_.clear();
    cornerNormals_.reserve(corners);
    for (size_t i = 0; i < corners; ++i) {
        const size_t f = i / 3;
        const int32_t k = faceIndices_[i];
        const int32_t s = group(f);
        Vector3C sum = faceNormals_[f];
        if (s != 0 && valid(k)) {
            for (uint32_t j = start[static_cast<size_t>(k)]; j < start[static_cast<size_t>(k) + 1]; ++j) {
                const size_t other = sharing[j] / 3;
                if ((s & group(other)) != 0)
                    sum += faceNormals_[other];
            }
        }
        cornerNormals_.push_back(normalised(sum));
    }
}
