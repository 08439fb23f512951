/*
 * Tests the value labels of an integer parameter. addLabel keeps them sorted by value and replaces
 * the text of a value that already has one. removeLabel drops one value and ignores values without
 * a label, and clearLabels empties the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "composition/parameter_kinds.h"

namespace {

// Reads the labels by index, which is value order, into pairs, so whole lists compare at once.
std::vector<std::pair<int32_t, std::string>> labelsOf(const IntParameterC& param)
{
    std::vector<std::pair<int32_t, std::string>> labels;
    for (int i = 0; i < param.getLabelCount(); ++i)
        labels.emplace_back(param.getLabelValue(i), param.getLabelText(i));
    return labels;
}

Owned<IntParameterC> depthTest()
{
    return adopt(IntParameterC::createParam(nullptr, "Depth Test", 1, 15, 2, true, -1, 1, 1));
}

TEST(IntLabels, KeptSortedByValueWhateverTheInsertOrder)
{
    Owned<IntParameterC> param = depthTest();
    param->addLabel(1, "Enabled");
    param->addLabel(-1, "N/A");
    param->addLabel(0, std::string("Disabled"));
    const std::vector<std::pair<int32_t, std::string>> expected = {{-1, "N/A"}, {0, "Disabled"}, {1, "Enabled"}};
    EXPECT_EQ(labelsOf(*param), expected);
}

TEST(IntLabels, AddingAnExistingValueReplacesItsText)
{
    Owned<IntParameterC> param = depthTest();
    param->addLabel(-1, "N/A");
    param->addLabel(1, "On");
    param->addLabel(1, "Enabled");
    const std::vector<std::pair<int32_t, std::string>> expected = {{-1, "N/A"}, {1, "Enabled"}};
    // Two labels, not three: the second add for value 1 replaced "On" in place.
    EXPECT_EQ(labelsOf(*param), expected);
}

TEST(IntLabels, RemoveAndClear)
{
    Owned<IntParameterC> param = depthTest();
    param->addLabel(-1, "N/A");
    param->addLabel(0, "Disabled");
    param->addLabel(1, "Enabled");
    param->removeLabel(0);
    // 7 has no label, so this call changes nothing.
    param->removeLabel(7);
    const std::vector<std::pair<int32_t, std::string>> expected = {{-1, "N/A"}, {1, "Enabled"}};
    EXPECT_EQ(labelsOf(*param), expected);
    param->clearLabels();
    EXPECT_EQ(param->getLabelCount(), 0);
}

} // namespace
