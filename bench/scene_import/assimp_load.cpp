// The reference for a whole-process import of a scene text: a program that
// loads one file with assimp's ASE loader (no post-processing) and ends.
// Built only where assimp is installed.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: assimp_load FILE\n");
        return 1;
    }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(argv[1], 0);
    if (!scene) {
        std::fprintf(stderr, "assimp_load: %s\n", importer.GetErrorString());
        return 2;
    }
    std::printf("%u meshes\n", scene->mNumMeshes);
    return 0;
}
