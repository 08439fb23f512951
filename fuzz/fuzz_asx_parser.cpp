// Parses arbitrary bytes as a scene text, then walks what came out: every
// index a mesh keeps must name an entry of its list, and the tree must be
// finite. The parser reads from memory here, as it does from a file once
// the file is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "asx/parser/parser.h"
#include "platform/message_box.h"

namespace {

class SilentSinkC : public MessageBoxSinkC {
public:
    void show(const char*, const char*) override {}
};

void check(const AsxNodeC& node, int depth)
{
    if (depth > 10000)
        std::abort();
    if (node.getTypeCode() == ASX_TYPE_MESH) {
        auto& mesh = const_cast<AsxMeshC&>(static_cast<const AsxMeshC&>(node));
        for (int32_t i : mesh.faceIndices())
            if (i < 0 || i >= mesh.getVertexCount())
                std::abort();
        mesh.evaluate(0, 0);
        mesh.evaluate(123456, 0);
        mesh.fillVertexArray();
    }
    for (int i = 0; i < node.getChildCount(); ++i)
        check(*node.getChild(i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentSinkC silent;
    setMessageBoxSink(&silent);
    AsxParserC parser;
    parser.parseText(std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    for (const auto& node : parser.nodes())
        check(*node, 0);
    for (const auto& camera : parser.cameras())
        camera->evaluate(77, 0);
    for (const auto& light : parser.lights())
        light->evaluate(77, 0);
    for (const auto& material : parser.materials())
        material->evaluate(77);
    return 0;
}
