/*
 * Checks the labels and picture keys of tree nodes by calling the helpers directly, with no bus,
 * port or window behind them.
 */
#include "search/NodeTexts.h"

#include "support/Latin1Text.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace search;
using protocol::NodeKind;

namespace {

TEST(NodeTexts, NodeTextsByHowTheDeviceWasFound)
{
    struct Case
    {
        FoundAt found;
        bool mainUnit;
        const char *name;
        const char *text;
    };
    // The second field of FoundAt replaces the address by "* ". At address 0 a main unit gets a
    // blank behind the digits when the third field is false too: {0, false, false} gives "(00 )
    // M500", {0, false, true} gives "(00) M500".
    const Case cases[] = {
        {{0x01, false, false}, false, "K343", "(01) K343"},
        {{0x0A, false, true}, false, "K343+", "(0A) K343+"},
        {{0xFF, false, false}, true, "M500", "(FF) M500"},
        {{0, true, false}, false, "K302", "(* ) K302"},
        {{0, true, false}, true, "M500", "(* ) M500"},
        {{0, false, false}, false, "K343", "(00) K343"},
        {{0, false, false}, true, "M500", "(00 ) M500"},
        {{0, false, true}, false, "K343", "(00) K343"},
        {{0, false, true}, true, "M500", "(00) M500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deviceNodeText(c.found, c.mainUnit, q(c.name)), q(c.text)) << c.text;

    // The last argument alone decides on "/D"; the helper does not look at the model for it.
    EXPECT_EQ(slotNodeText(2, q("M536H"), false), q("(S2) M536H"));
    EXPECT_EQ(slotNodeText(1, q("M564"), true), q("(S1) M564/D"));
    EXPECT_EQ(channelNodeText(7), q("CH 7"));
}

TEST(NodeTexts, NodeImages)
{
    EXPECT_EQ(nodeImages(NodeKind::Module).image, q("zoltKico"));
    EXPECT_EQ(nodeImages(NodeKind::Module).selectedImage, q("zoltKicoS"));
    EXPECT_EQ(nodeImages(NodeKind::MainUnit).image, q("zoltMico"));
    EXPECT_EQ(nodeImages(NodeKind::MainUnit).selectedImage, q("zoltMicoS"));
    EXPECT_EQ(nodeImages(NodeKind::Slot).image, q("zoltMcico"));
    EXPECT_EQ(nodeImages(NodeKind::Slot).selectedImage, q("zoltMcicoS"));
    EXPECT_EQ(nodeImages(NodeKind::Channel).image, q("zoltMsico"));
    EXPECT_EQ(nodeImages(NodeKind::Channel).selectedImage, q("zoltMsicoS"));
}

} // namespace
