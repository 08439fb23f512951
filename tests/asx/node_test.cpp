/*
 * Exercises the scene node classes. It covers child lists, type codes and defaults, attributes
 * collected in a per-node gizmo, and counted file handle references. It also tests the scene-wide
 * lookups asxFindNode, asxCountNodes and chainedPosition over a small hand-built tree. mesh()
 * returns a heap node that is then passed to addChild or adopt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "asx/scene/camera.h"
#include "asx/scene/mesh.h"
#include "composition/file_handle.h"
#include "composition/parameter_kinds.h"

namespace {

// parent is stored only as a name. chainedPosition later resolves it through a lookup by name.
AsxMeshC* mesh(const std::string& name, Vector3C position = {}, const std::string& parent = "")
{
    auto* node = new AsxMeshC;
    node->setName(name);
    node->setParentName(parent);
    node->setBasePosition(position);
    return node;
}

FloatParameterC* floatParam(const char* name)
{
    // The parameter is created without an owner. Once it is added, the node's gizmo becomes its
    // parent.
    return FloatParameterC::createParam(nullptr, name, 0.0f, 99, 1, true, 0, 0, 0.01f);
}

TEST(AsxNode, ChildrenAreOwnedInOrder)
{
    AsxMeshC root;
    root.addChild(mesh("a"));
    // A null child is ignored, so "b" ends up at index 1.
    root.addChild(nullptr);
    root.addChild(mesh("b"));
    ASSERT_EQ(root.getChildCount(), 2);
    EXPECT_EQ(root.getChild(1)->getName(), "b");
    // Indexes outside 0..count-1 give null, and removing one (5) changes nothing.
    EXPECT_EQ(root.getChild(2), nullptr);
    EXPECT_EQ(root.getChild(-1), nullptr);
    root.removeChild(0);
    root.removeChild(5);
    ASSERT_EQ(root.getChildCount(), 1);
    EXPECT_EQ(root.getChild(0)->getName(), "b");
}

TEST(AsxNode, TypeCodesAndDefaults)
{
    AsxMeshC m;
    AsxCameraC camera;
    AsxCameraLinkC link;
    // Each node class reports its own distinct type code.
    EXPECT_EQ(m.getTypeCode(), 0x1000u);
    EXPECT_EQ(camera.getTypeCode(), 0x2000u);
    EXPECT_EQ(link.getTypeCode(), 0x4000u);
    EXPECT_EQ(m.getRestMatrix(), MatrixC::identity());
    EXPECT_EQ(m.getKind(), 0);
    EXPECT_EQ(m.getIndex(), 0);
    EXPECT_EQ(m.getBaseScale(), Vector3C{});
    EXPECT_EQ(m.getWireColor(), (ColorC{0, 0, 0, 1}));
    EXPECT_EQ(camera.getTarget(), (Vector3C{0, 0, 1}));
    EXPECT_EQ(camera.getFar(), 1.0f);
}

TEST(AsxNode, AttributesGetIdsInTheOrderOfAdding)
{
    AsxMeshC node;
    node.setName("Glow");
    // A node has no gizmo until the first attribute is added.
    EXPECT_EQ(node.getAttributeGizmo(), nullptr);
    EXPECT_EQ(node.getAttributeCount(), 0);
    node.addAttribute(floatParam("size_x"));
    node.addAttribute(floatParam("Color_On"));
    node.addAttribute(floatParam("angle"));
    node.addAttribute(nullptr);

    AsxAttributeGizmoC* gizmo = node.getAttributeGizmo();
    ASSERT_NE(gizmo, nullptr);
    // The gizmo takes the node's name at the moment it is created, and it has no parent effect.
    EXPECT_STREQ(gizmo->getName(), "Glow");
    EXPECT_EQ(gizmo->getId(), 0);
    EXPECT_EQ(gizmo->getParentEffect(), nullptr);
    ASSERT_EQ(node.getAttributeCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Ids follow the order of adding, 0, 1, 2. The null attribute neither gets an id nor
        // counts.
        EXPECT_EQ(node.getAttribute(i)->getId(), i);
        EXPECT_EQ(node.getAttribute(i)->getParent(), gizmo);
    }
    EXPECT_EQ(node.getAttribute(3), nullptr);

    // Matching ignores case but must cover the whole name, so "size" does not find "size_x".
    EXPECT_EQ(node.findAttribute("color_on"), 1);
    EXPECT_EQ(node.findAttribute("ANGLE"), 2);
    EXPECT_EQ(node.findAttribute("size"), -1);
    EXPECT_EQ(node.findAttribute(nullptr), -1);

    node.removeAttribute(0);
    node.removeAttribute(9);
    EXPECT_EQ(node.getAttributeCount(), 2);
    // findAttribute returns the current position, so after index 0 is removed "angle" is found at
    // 1.
    EXPECT_EQ(node.findAttribute("angle"), 1);
}

TEST(AsxNode, AttributeGizmosMoveBetweenNodes)
{
    AsxMeshC oldNode, newNode;
    oldNode.addAttribute(floatParam("speed"));
    // Releasing hands the gizmo and its attributes over and leaves the old node with none.
    newNode.setAttributeGizmo(oldNode.releaseAttributeGizmo());
    EXPECT_EQ(oldNode.getAttributeGizmo(), nullptr);
    EXPECT_EQ(newNode.findAttribute("speed"), 0);
    // Setting a node's own gizmo again must keep it rather than drop it.
    newNode.setAttributeGizmo(newNode.getAttributeGizmo()); // the same gizmo stays
    EXPECT_EQ(newNode.getAttributeCount(), 1);
}

TEST(AsxNode, FileHandlesAreReferencesWithA16BitCount)
{
    // The handles live on this test's stack, so the node only refers to them.
    FileHandleC a, b;
    AsxMeshC node;
    EXPECT_TRUE(node.addFileHandle(&a));
    // A null handle still takes a slot, as getFileHandle(1) shows.
    EXPECT_TRUE(node.addFileHandle(nullptr));
    EXPECT_TRUE(node.addFileHandle(&b));
    EXPECT_EQ(node.getFileHandleCount(), 3);
    EXPECT_EQ(node.getFileHandle(1), nullptr);
    EXPECT_EQ(node.getFileHandle(2), &b);
    EXPECT_EQ(node.getFileHandle(3), nullptr);
    // Removing slot 0 shifts the later handles down one place.
    node.removeFileHandle(0);
    EXPECT_EQ(node.getFileHandle(1), &b);
    // The count is capped at 65535, which is the largest 16-bit value. The add after that returns
    // false.
    while (node.getFileHandleCount() < 65535)
        ASSERT_TRUE(node.addFileHandle(&a));
    EXPECT_FALSE(node.addFileHandle(&a));
}

// top: A (children B (child C), D), E; a second node named "C" comes later.
AsxNodeList sceneTree()
{
    // The tree holds six nodes in all. The nested C at (0,0,3) comes before the top-level C at
    // (9,9,9) in depth-first order.
    AsxNodeList nodes;
    AsxMeshC* a = mesh("A", {1, 0, 0});
    AsxMeshC* b = mesh("B", {0, 2, 0}, "A");
    b->addChild(mesh("C", {0, 0, 3}, "B"));
    a->addChild(b);
    a->addChild(mesh("D", {}, "A"));
    nodes.push_back(adopt(a));
    nodes.push_back(adopt(mesh("E", {5, 5, 5})));
    nodes.push_back(adopt(mesh("C", {9, 9, 9})));
    return nodes;
}

TEST(AsxSceneLookup, DepthFirstFirstMatch)
{
    const AsxNodeList nodes = sceneTree();
    AsxNodeC* c = asxFindNode(nodes, "C");
    ASSERT_NE(c, nullptr);
    // Any lookup of "C" finds the nested node first.
    EXPECT_EQ(static_cast<AsxMeshC*>(c)->getBasePosition(), (Vector3C{0, 0, 3})) << "the nested C comes first";
    EXPECT_EQ(asxFindNode(nodes, "D")->getParentName(), "A");
    EXPECT_EQ(asxFindNode(nodes, "c"), nullptr) << "names compare exactly";
    EXPECT_EQ(asxFindNode(nodes, ""), nullptr);
    // The count includes nested nodes: A, B, C, D, E and the second C.
    EXPECT_EQ(asxCountNodes(nodes), 6);
}

struct ChainCase {
    const char* node;
    Vector3C expected;
};

TEST(AsxSceneLookup, ChainedPositionsAddTheParentsPositions)
{
    const AsxNodeList nodes = sceneTree();
    const ChainCase cases[] = {
        {"A", {1, 0, 0}},
        {"B", {1, 2, 0}},
        {"C", {1, 2, 3}},
        {"E", {5, 5, 5}},
    };
    // Each position adds up its parents by name. For C that is (0,0,3) + B's (0,2,0) + A's (1,0,0)
    // = (1,2,3).
    for (const ChainCase& c : cases)
        EXPECT_EQ(asxFindNode(nodes, c.node)->chainedPosition(nodes, 0), c.expected) << c.node;

    // A camera is no mesh: its own share is 0, its parents' positions add.
    AsxCameraC camera;
    camera.setPosition({7, 7, 7});
    camera.setParentName("C");
    // Parent "C" resolves to the nested C, so the camera's result is that C's chained (1,2,3). A
    // parent name that matches nothing contributes zero.
    EXPECT_EQ(camera.chainedPosition(nodes, 0), (Vector3C{1, 2, 3}));
    camera.setParentName("missing");
    EXPECT_EQ(camera.chainedPosition(nodes, 0), Vector3C{});
}

TEST(AsxSceneLookup, ChainedPositionFollowsThePositionTrack)
{
    AsxNodeList nodes;
    // The base position (100,100,100) does not enter the sum once a position track is set.
    AsxMeshC* parent = mesh("P", {100, 100, 100});
    auto* track = new AsxPoint3TrackC;
    track->setInterpolation(ASX_INTERPOLATION_LINEAR);
    AsxPoint3KeyC* k0 = track->appendKey();
    k0->setValue({0, 0, 0});
    AsxPoint3KeyC* k1 = track->appendKey();
    k1->setTime(100);
    k1->setValue({10, 0, 0});
    parent->setPositionTrack(track);
    nodes.push_back(adopt(parent));
    nodes.push_back(adopt(mesh("child", {0, 1, 0}, "P")));
    // At time 50 the linear track gives (5,0,0), halfway between its two keys. Adding the child's
    // (0,1,0) gives (5,1,0).
    EXPECT_EQ(asxFindNode(nodes, "child")->chainedPosition(nodes, 50), (Vector3C{5, 1, 0}));
}

TEST(AsxSceneLookup, ChainsThatLoopEnd)
{
    AsxNodeList nodes;
    // A node that names itself as parent counts its own position once.
    nodes.push_back(adopt(mesh("self", {1, 0, 0}, "self")));
    nodes.push_back(adopt(mesh("X", {0, 1, 0}, "Y")));
    nodes.push_back(adopt(mesh("Y", {0, 0, 1}, "X")));
    EXPECT_EQ(nodes[0]->chainedPosition(nodes, 0), (Vector3C{1, 0, 0}));
    // X -> Y -> X -> ...: finite, ended after as many links as nodes.
    const Vector3C loop = nodes[1]->chainedPosition(nodes, 0);
    EXPECT_TRUE(std::isfinite(loop.x) && std::isfinite(loop.y) && std::isfinite(loop.z));
}

} // namespace
