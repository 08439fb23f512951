/*
 * Appends a fixed scene header, then whole mesh objects while the text is shorter than `bytes`, so
 * the result overshoots by up to one mesh. Each mesh after the first names mesh / 8 as its parent,
 * making Mesh000 the root.
 */
#pragma once

// A generated scene text for the parsing benchmarks: meshes of a thousand
// faces in the exporter's own layout, each with a short position track,
// hung in a tree eight wide, as many as make the text at least `bytes` long
// (some 130 kB each).
#include <cstddef>
#include <cstdio>
#include <string>

inline std::string generatedScene(size_t bytes)
{
    constexpr int FACES_PER_MESH = 1000;
    constexpr int SIDE = 23; // 23 x 23 vertices, 2 * 22 * 22 = 968 faces used up to 1000
    // With 160 ticks per frame, the position samples at k * 160 fall on frames 0 to 29.
    std::string text = "*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 100\n"
                       "\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n}\n";
    // The extra 256 KiB covers the overshoot of the last mesh.
    text.reserve(bytes + (1 << 18));
    char line[256];
    for (int mesh = 0; text.size() < bytes; ++mesh) {
        std::snprintf(line, sizeof line, "*GEOMOBJECT {\n\t*NODE_NAME \"Mesh%03d\"\n", mesh);
        text += line;
        if (mesh > 0) {
            // Mesh 17 gets parent Mesh002; meshes 1 to 7 all hang from Mesh000.
            std::snprintf(line, sizeof line, "\t*NODE_PARENT \"Mesh%03d\"\n", mesh / 8);
            text += line;
        }
        std::snprintf(line, sizeof line,
                      "\t*NODE_TM {\n\t\t*NODE_NAME \"Mesh%03d\"\n\t\t*TM_POS %.4f\t%.4f\t%.4f\n"
                      "\t\t*TM_ROTAXIS 0.0000\t0.0000\t1.0000\n\t\t*TM_ROTANGLE 0.2500\n"
                      "\t\t*TM_SCALE 1.0000\t1.0000\t1.0000\n\t}\n",
                      mesh, mesh * 1.5, mesh * 0.25, 2.0);
        text += line;
        text += "\t*MESH {\n\t\t*TIMEVALUE 0\n";
        std::snprintf(line, sizeof line, "\t\t*MESH_NUMVERTEX %d\n\t\t*MESH_NUMFACES %d\n\t\t*MESH_VERTEX_LIST {\n",
                      SIDE * SIDE, FACES_PER_MESH);
        text += line;
        for (int v = 0; v < SIDE * SIDE; ++v) {
            // Vertex 24 sits at column 1, row 1: x 2.5, y 2.5, z (24 % 7) * 0.125 = 0.375.
            std::snprintf(line, sizeof line, "\t\t\t*MESH_VERTEX %4d\t%.4f\t%.4f\t%.4f\n", v, (v % SIDE) * 2.5,
                          (v / SIDE) * 2.5, (v % 7) * 0.125);
            text += line;
        }
        text += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
        for (int f = 0; f < FACES_PER_MESH; ++f) {
            // Cells cycle over the 22 * 22 = 484 grid squares, so faces 968 to 999 reuse cells 0
            // to 15.
            const int cell = (f / 2) % ((SIDE - 1) * (SIDE - 1));
            // The cell's first corner: cell 23 is row 1, column 1, so a = 23 + 1 = 24.
            const int a = cell / (SIDE - 1) * SIDE + cell % (SIDE - 1);
            // Even faces take a, a + 1, a + SIDE + 1 and odd faces a, a + SIDE + 1, a + SIDE: the
            // two halves of one square.
            const int b = f % 2 ? a + SIDE + 1 : a + 1;
            const int c = f % 2 ? a + SIDE : a + SIDE + 1;
            std::snprintf(line, sizeof line,
                          "\t\t\t*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    0\t "
                          "*MESH_SMOOTHING 1 \t*MESH_MTLID 0\n",
                          f, a, b, c);
            text += line;
        }
        text += "\t\t}\n\t}\n\t*TM_ANIMATION {\n\t\t*CONTROL_POS_TRACK {\n";
        for (int k = 0; k < 30; ++k) {
            std::snprintf(line, sizeof line, "\t\t\t*CONTROL_POS_SAMPLE %d\t%.4f\t%.4f\t%.4f\n", k * 160, k * 0.5,
                          mesh * 0.25, 2.0);
            text += line;
        }
        text += "\t\t}\n\t}\n}\n";
    }
    return text;
}
