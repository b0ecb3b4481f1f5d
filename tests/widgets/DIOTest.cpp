/*
 * Exercises a lamp control through its public face: its caption, value, arrangement, events,
 * layout and stored properties. The fixture puts one lamp in a shown window, records its Click,
 * Resize and Change signals in a shared list, and empties that list before the test body starts,
 * so a test compares exactly what its own calls raised. Input is sent straight to the lamp as Qt
 * events, with positions in pixels, while layouts are stated in twips. The rounding and layout
 * arithmetic is checked separately on static functions, with no window involved. Tests that resize
 * the lamp need sizes that survive the conversion from twips to pixels and back, since the
 * expected parts are worked out from the twips.
 */
#include "widgets/DIO.h"
#include "platform/Twips.h"
#include "widgets/LampPictures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A shown window holding one lamp, with every event of the lamp recorded in order.
class DIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
        // The host is the lamp's Qt parent and deletes it, so the fixture keeps a plain pointer to
        // the lamp and owns the host alone.
        lamp = new DIO(host.get());
        lamp->setObjectName(QStringLiteral("DIOL_0"));
        QObject::connect(lamp, &DIO::Click, [this] { events << QStringLiteral("Click"); });
        QObject::connect(lamp, &DIO::Resize, [this] { events << QStringLiteral("Resize"); });
        QObject::connect(lamp, &DIO::Change, [this] { events << QStringLiteral("Change"); });
        host->show();
        // Showing the window delivers the resize that Qt holds back for a hidden widget. Letting
        // that happen here and clearing the list afterwards keeps start-up events out of the
        // tests' exact comparisons.
        QApplication::processEvents();
        events.clear();
    }

    void sizeInTwips(int width, int height)
    {
        lamp->resize(platform::twipsToPixels(width), platform::twipsToPixels(height));
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event, so a release carries none while a
        // press carries its own button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), lamp->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        // sendEvent delivers synchronously and to this widget whatever the position, so a release
        // at a point outside the lamp still reaches it, as it would for a widget that took the
        // press.
        QApplication::sendEvent(lamp, &event);
    }
    void click(QPoint at)
    {
        mouse(QEvent::MouseButtonPress, at);
        mouse(QEvent::MouseButtonRelease, at);
    }
    void key(QEvent::Type type, int code, bool autoRepeat = false)
    {
        QKeyEvent event(type, code, Qt::NoModifier,
                        code == Qt::Key_Space ? QStringLiteral(" ") : QString(), autoRepeat);
        QApplication::sendEvent(lamp, &event);
    }
    QPoint centreOf(const QRect &twips) const
    {
        // The rectangle is converted to pixels first and its centre taken afterwards, because
        // mouse positions are in pixels.
        return platform::twipsRect(twips.left(), twips.top(), twips.width(), twips.height())
            .center();
    }
    QPoint pixelsOf(QPoint twips) const
    {
        return QPoint(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y()));
    }
    const QPoint ringCentre{6, 6}; // the lamp ring within the drawn rows of the picture

    std::unique_ptr<QWidget> host;
    DIO *lamp = nullptr;
    QStringList events;
};

TEST_F(DIOTest, NewInstanceHasTheDesignState)
{
    EXPECT_FALSE(lamp->value());
    EXPECT_FALSE(lamp->ac());
    EXPECT_EQ(lamp->Caption(), "LO - Alarm");
    // The design caption does not begin with "DO", yet the lamp starts enabled: the caption rule
    // belongs to the setter and is not applied to a new instance.
    EXPECT_TRUE(lamp->isEnabled());
    EXPECT_EQ(lamp->picture(), DIO::Picture::None);
    EXPECT_TRUE(lamp->Image1Picture().isNull());
    EXPECT_EQ(lamp->parts().Image1.size(), QSize(480, 480));
    // Whether the shown window gets the focus depends on the platform, so the frame is compared
    // with the actual focus instead of a fixed value.
    EXPECT_EQ(lamp->focusFrameVisible(), lamp->hasFocus());
}

struct CaptionCase
{
    const char *caption;
    bool enabled;
};

class CaptionRule : public DIOTest, public ::testing::WithParamInterface<CaptionCase>
{
};

TEST_P(CaptionRule, EnabledExactlyWhenTheCaptionBeginsWithDO)
{
    const CaptionCase c = GetParam();
    lamp->setEnabled(!c.enabled); // the rule, not the earlier state, decides
    lamp->setCaption(QString::fromUtf8(c.caption));
    EXPECT_EQ(lamp->isEnabled(), c.enabled);
    // Holds because none of the cases equals the starting caption "LO - Alarm", which would raise
    // no Change. The case "LO - Alarm " differs from it by its trailing space.
    EXPECT_EQ(events.count(QStringLiteral("Change")), 1);
}

// The prefix test is case-sensitive and trims nothing: "Do &1" and " DO" disable the lamp, while
// "DO" alone is enough to enable it. "D" and the empty caption cover text shorter than the prefix.
INSTANTIATE_TEST_SUITE_P(
    Part1107, CaptionRule,
    ::testing::Values(CaptionCase{"DO &0", true}, CaptionCase{"DO  &7", true},
                      CaptionCase{"DO 1&2", true}, CaptionCase{"DO", true},
                      CaptionCase{"DI  3", false}, CaptionCase{"Flag 1", false},
                      CaptionCase{"LO - Alarm ", false}, CaptionCase{"HI - Alarm", false},
                      CaptionCase{"Do &1", false}, CaptionCase{"dO", false},
                      CaptionCase{" DO", false}, CaptionCase{"D", false}, CaptionCase{"", false}));

TEST_F(DIOTest, SameCaptionAgainRaisesNoChangeButLaysOut)
{
    lamp->setCaption(QStringLiteral("DI  3"));
    // Puts the lamp in a state the rule would not give for "DI  3". It is still enabled after the
    // second call, which shows that an unchanged caption skips the rule as well as Change.
    lamp->setEnabled(true);
    events.clear();
    lamp->setCaption(QStringLiteral("DI  3"));
    EXPECT_EQ(events, QStringList{"Resize"});
    EXPECT_TRUE(lamp->isEnabled());
}

TEST_F(DIOTest, CaptionSetterRunsRuleThenChangeThenResizeThenLayout)
{
    lamp->setCaption(QStringLiteral("DO &0"));
    sizeInTwips(615, 540);
    const DIOParts before = lamp->parts();
    bool enabledAtChange = true;
    DIOParts partsAtResize;
    // Qt calls slots in the order of connection, and these two run while the setter is still at
    // work, so they capture the state in the middle of the call: the rule already applied at
    // Change, the old positions still in place at Resize.
    QObject::connect(lamp, &DIO::Change, [&] { enabledAtChange = lamp->isEnabled(); });
    QObject::connect(lamp, &DIO::Resize, [&] { partsAtResize = lamp->parts(); });
    events.clear();

    lamp->setCaption(QStringLiteral("DI  3"));

    EXPECT_EQ(events, (QStringList{"Change", "Resize"}));
    EXPECT_FALSE(enabledAtChange);
    EXPECT_EQ(partsAtResize.Label1.topLeft(), before.Label1.topLeft()); // not laid out yet
    // The label's width depends on the font, so its measured size is fed back into the expected
    // layout instead of a fixed number.
    EXPECT_EQ(lamp->parts(), DIO::layoutParts(615, 540, false, lamp->parts().Label1.size()));
}

TEST_F(DIOTest, CaptionIsShownWithoutItsAccessKeyMark)
{
    lamp->setCaption(QStringLiteral("DO 1&2"));
    EXPECT_EQ(lamp->accessibleName(), "DO 12");
    // A doubled mark stands for one literal "&", and a mark at the very end, with no character to
    // underline, is dropped.
    EXPECT_EQ(DIO::displayedCaption(QStringLiteral("A && B&")), "A & B");
    // The label is as wide as the text without the mark.
    const int marked = lamp->parts().Label1.width();
    lamp->setCaption(QStringLiteral("DO 12"));
    EXPECT_EQ(lamp->parts().Label1.width(), marked);
    // Without this, two labels of zero width would pass the comparison above.
    EXPECT_GT(marked, 0);
}

TEST_F(DIOTest, ValueSetterLoadsThePictureAndRaisesNoEvent)
{
    // Each value is set twice in a row, so that setting the value already held is seen to keep the
    // same picture and description.
    const struct
    {
        bool set;
        DIO::Picture picture;
        const char *description;
    } steps[] = {{true, DIO::Picture::Lit, "On"},
                 {true, DIO::Picture::Lit, "On"},
                 {false, DIO::Picture::Dark, "Off"},
                 {false, DIO::Picture::Dark, "Off"}};
    lamp->setCaption(QStringLiteral("DO &0"));
    events.clear();
    for (const auto &step : steps) {
        lamp->setValue(step.set);
        EXPECT_EQ(lamp->value(), step.set);
        EXPECT_EQ(lamp->picture(), step.picture);
        EXPECT_EQ(lamp->accessibleDescription(), step.description);
    }
    // Equal cache keys mean that both pixmaps share the same data, which is stricter than
    // comparing pixels: the lamp shows the shared dark picture itself.
    EXPECT_EQ(lamp->Image1Picture().cacheKey(), LampPictures::dark().cacheKey());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DIOTest, ClicksAndSpaceReleaseToggleAndRaiseClick)
{
    lamp->setCaption(QStringLiteral("DO &0"));
    sizeInTwips(615, 540);
    const DIOParts parts = lamp->parts();
    const struct
    {
        const char *name;
        std::function<void()> act;
    } ways[] = {
        {"control area",
         [&] {
             // Two pixels from the left edge is beside the picture, which starts at (615 - 480) /
             // 2 = 67 twips, so this click falls on the bare control.
             click(QPoint(2, lamp->height() - 3));
         }},
        {"Label1",
         [&] {
             click(centreOf(parts.Label1));
         }},
        {"Image1",
         [&] {
             // The picture's own centre would miss the lamp: its top is at 315 twips and half its
             // height is 240, which gives 555 in a control 540 high. The ring near its top left
             // corner is within the control.
             click(pixelsOf(parts.Image1.topLeft()) + ringCentre);
         }},
        {"space",
         [&] {
             key(QEvent::KeyPress, Qt::Key_Space);
             key(QEvent::KeyRelease, Qt::Key_Space);
         }},
    };
    // The state carries over from one way to the next, so the four ways in turn switch the lamp
    // on, off, on and off.
    bool expected = false;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        events.clear();
        way.act();
        expected = !expected;
        EXPECT_EQ(lamp->value(), expected);
        EXPECT_EQ(lamp->picture(), expected ? DIO::Picture::Lit : DIO::Picture::Dark);
        EXPECT_EQ(events, QStringList{"Click"});
    }
}

TEST_F(DIOTest, OnlyTheSpaceReleaseToggles)
{
    lamp->setCaption(QStringLiteral("DO &0"));
    events.clear();
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyPress, Qt::Key_Space, true);
    key(QEvent::KeyRelease, Qt::Key_Space, true); // auto-repeat while held
    EXPECT_FALSE(lamp->value());
    for (int code : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_A, Qt::Key_0, Qt::Key_Tab}) {
        key(QEvent::KeyPress, code);
        key(QEvent::KeyRelease, code);
    }
    mouse(QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    mouse(QEvent::MouseButtonPress, QPoint(5, 5));
    // The press was inside, so it is the place of the release that cancels the click.
    mouse(QEvent::MouseButtonRelease, QPoint(-5, 5)); // released outside
    EXPECT_FALSE(lamp->value());
    // None is the picture before the first toggle. Dark here would mean that the lamp had been
    // toggled an even number of times and had merely come back to off.
    EXPECT_EQ(lamp->picture(), DIO::Picture::None);
    EXPECT_TRUE(events.isEmpty());
    // This ends the space press made at the start; the keys and clicks in between have not used it
    // up.
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_TRUE(lamp->value());
    EXPECT_EQ(events, QStringList{"Click"});
}

TEST_F(DIOTest, DisabledLampGetsNoClicksOrKeys)
{
    lamp->setCaption(QStringLiteral("DI  3"));
    ASSERT_FALSE(lamp->isEnabled());
    events.clear();
    // QWidget discards mouse and key events while it is disabled, so these have no effect even
    // though they are sent directly to the lamp.
    click(QPoint(5, 5));
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(lamp->value());
    EXPECT_TRUE(events.isEmpty());
    lamp->setValue(true); // only the host changes an input lamp
    EXPECT_TRUE(lamp->value());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DIOTest, DoubleClickTogglesOnce)
{
    lamp->setCaption(QStringLiteral("DO &0"));
    events.clear();
    click(QPoint(5, 5));
    mouse(QEvent::MouseButtonPress, QPoint(5, 5));
    mouse(QEvent::MouseButtonDblClick, QPoint(5, 5));
    // The double-click event follows the second press, and the release after it does not toggle.
    // If it did, the lamp would be off again and two Clicks would be recorded.
    mouse(QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_TRUE(lamp->value());
    EXPECT_EQ(events, QStringList{"Click"});
}

TEST_F(DIOTest, ClickArrivingDuringThePumpIsHandledInsideTheFirst)
{
    lamp->setCaption(QStringLiteral("DO &0"));
    events.clear();
    QList<bool> valueAtClick;
    QObject::connect(lamp, &DIO::Click, [&] { valueAtClick << lamp->value(); });
    const QPointF at(5, 5);
    // The queue takes ownership of a posted event, hence the heap allocation. The two events stay
    // queued until something processes them, and the test itself runs no event loop after this
    // point.
    QApplication::postEvent(lamp,
                            new QMouseEvent(QEvent::MouseButtonPress, at, lamp->mapToGlobal(at),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(lamp,
                            new QMouseEvent(QEvent::MouseButtonRelease, at, lamp->mapToGlobal(at),
                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    click(at.toPoint());
    EXPECT_EQ(events, (QStringList{"Click", "Click"}));
    // Both Clicks see the lamp off, so Click is raised before the value flips, and the queued
    // click runs between the first Click and its flip. The inner flip turns the lamp on and the
    // outer one turns it off again.
    EXPECT_EQ(valueAtClick, (QList<bool>{false, false}));
    EXPECT_FALSE(lamp->value());
    EXPECT_EQ(lamp->picture(), DIO::Picture::Dark);
}

TEST(DIOHalve, RoundsHalfToEvenThenDropsTheRemainder)
{
    // The difference is first rounded to a whole number, ties to even, and then divided with
    // truncation towards zero. So 285.5 becomes 286 and gives 143, 283.5 becomes 284 and gives
    // 142, and -285 gives -142, not -143.
    const struct
    {
        double difference;
        int halved;
    } cases[] = {{285, 142}, {284, 142}, {284.5, 142}, {285.5, 143},   {283.5, 142},  {0, 0},
                 {1, 0},     {-1, 0},    {-285, -142}, {-284.5, -142}, {-285.5, -143}};
    for (const auto &c : cases)
        EXPECT_EQ(DIO::halve(c.difference), c.halved) << c.difference;
}

// Everything is in twips. The label size is an input, because it comes from the font; the
// rectangles and the frame size are the expected results.
struct LayoutCase
{
    const char *name;
    double W, H;
    bool ac;
    QSize label;
    QRect Label1, Image1, Shape2;
    QSize frame;
};

class DIOLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(DIOLayout, PlacesThePartsInTwips)
{
    const LayoutCase c = GetParam();
    const DIOParts parts = DIO::layoutParts(c.W, c.H, c.ac, c.label);
    EXPECT_EQ(parts.Label1, c.Label1);
    EXPECT_EQ(parts.Image1, c.Image1);
    EXPECT_EQ(parts.Shape2, c.Shape2);
    // The two frames have the same size, 10 less than the control each way, and the second is
    // shifted by 10, so it ends at the control's edge: 615 gives 605, and 10 + 605 = 615.
    EXPECT_EQ(parts.Shape1[0], QRect(QPoint(0, 0), c.frame));
    EXPECT_EQ(parts.Shape1[1], QRect(QPoint(10, 10), c.frame));
}

// Shape2 is the label grown by 30 on every side: 142 - 30 = 112 and 330 + 60 = 390. A caption
// wider than the control gets a negative left edge, (555 - 600) / 2 = -22 after truncation. In the
// wide arrangement the left edges are fixed at 100 and 850, and the label is centred by height,
// (330 - 195) / 2 = 67, with the picture at the same top. In "tiny", 5 - 10 would be negative, so
// the frame size stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Part1107, DIOLayout,
    ::testing::Values(
        // 615 - 330 = 285, halved 142.
        LayoutCase{"narrow", 615, 540, false, QSize(330, 195), QRect(142, 80, 330, 195),
                   QRect(67, 315, 480, 480), QRect(112, 50, 390, 255), QSize(605, 530)},
        LayoutCase{"narrowWideCaption", 555, 600, false, QSize(600, 195), QRect(-22, 80, 600, 195),
                   QRect(37, 315, 480, 480), QRect(-52, 50, 660, 255), QSize(545, 590)},
        LayoutCase{"wide", 1410, 330, true, QSize(600, 195), QRect(100, 67, 600, 195),
                   QRect(850, 67, 480, 480), QRect(70, 37, 660, 255), QSize(1400, 320)},
        LayoutCase{"wideOdd", 1365, 285, true, QSize(645, 195), QRect(100, 45, 645, 195),
                   QRect(850, 45, 480, 480), QRect(70, 15, 705, 255), QSize(1355, 275)},
        LayoutCase{"tiny", 5, 5, false, QSize(0, 195), QRect(2, 80, 0, 195),
                   QRect(-237, 315, 480, 480), QRect(-28, 50, 60, 255), QSize(0, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DIOTest, HostSizingLaysOutInEitherArrangement)
{
    lamp->setCaption(QStringLiteral("DI  3"));
    for (const bool ac : {false, true}) {
        SCOPED_TRACE(ac);
        // The arrangement is set before the size because setAc does not lay out; the resize that
        // follows does, and raises the one Resize expected.
        lamp->setAc(ac);
        events.clear();
        const int W = ac ? 1410 : 615, H = ac ? 330 : 540;
        sizeInTwips(W, H);
        EXPECT_EQ(events, QStringList{"Resize"});
        const QSize label = lamp->parts().Label1.size();
        EXPECT_EQ(lamp->parts(), DIO::layoutParts(W, H, ac, label));
        // Centring by width applies to the narrow arrangement alone; the wide one starts the label
        // at a fixed 100.
        if (!ac) {
            EXPECT_EQ(lamp->parts().Label1.left(), DIO::halve(W - label.width()));
        }
    }
}

TEST(DIOHidden, CaptionSetterUsesTheSizeGivenWhileHidden)
{
    DIO lamp; // never shown: Qt holds its resize event back until it is shown
    lamp.resize(platform::twipsToPixels(615), platform::twipsToPixels(540));
    // The widget's size is already updated although its resize event is pending, so the setter has
    // to lay out from the current size and not from what the last event reported.
    lamp.setCaption(QStringLiteral("DO &0"));
    EXPECT_EQ(lamp.parts(), DIO::layoutParts(615, 540, false, lamp.parts().Label1.size()));
}

TEST_F(DIOTest, SettingAcDoesNotLayOutAgain)
{
    sizeInTwips(615, 540);
    lamp->setCaption(QStringLiteral("HI - Alarm"));
    const DIOParts narrow = lamp->parts();
    events.clear();

    lamp->setAc(true);
    EXPECT_TRUE(lamp->ac());
    EXPECT_EQ(lamp->parts(), narrow);
    EXPECT_TRUE(events.isEmpty());

    lamp->setCaption(QStringLiteral("LO - Alarm")); // the next layout uses the new arrangement
    EXPECT_EQ(lamp->parts().Label1.left(), 100);
    EXPECT_EQ(lamp->parts().Image1.topLeft(), QPoint(850, lamp->parts().Label1.top()));
}

TEST_F(DIOTest, FocusFrameShowsOnlyWhileFocused)
{
    host->activateWindow();
    QApplication::setActiveWindow(host.get());
    // A disabled widget cannot take the focus, so the lamp needs a caption that enables it. The
    // window also has to be active for hasFocus to be true.
    lamp->setCaption(QStringLiteral("DO &0"));
    lamp->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(lamp->hasFocus());
    EXPECT_TRUE(lamp->focusFrameVisible());
    lamp->clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(lamp->focusFrameVisible());
}

TEST_F(DIOTest, PersistenceDefaultsAndOrder)
{
    // A new instance writes only its caption, which differs from the default "TEXT".
    lamp->initProperties();
    EXPECT_EQ(lamp->writeProperties(), (QVariantMap{{"Caption", "LO - Alarm"}}));

    // Nothing stored: caption "TEXT" (rule runs, Change), then the default Enabled True wins.
    events.clear();
    lamp->readProperties({});
    EXPECT_EQ(lamp->Caption(), "TEXT");
    EXPECT_TRUE(lamp->isEnabled());
    EXPECT_FALSE(lamp->value());
    EXPECT_FALSE(lamp->ac());
    // No Resize appears here, unlike after setCaption: reading properties changes the caption
    // without laying out.
    EXPECT_EQ(events, QStringList{"Change"});
    EXPECT_TRUE(lamp->writeProperties().isEmpty());
}

TEST_F(DIOTest, StoredPropertiesReadBack)
{
    // Each bag lists just the values that differ from the defaults, since those are what gets
    // written; an entry such as "ac" false would not come back. The first bag also shows that
    // Enabled is applied after the caption rule: "DI  3" without a stored Enabled ends up enabled.
    const QVariantMap bags[] = {
        {{"value", true}, {"Caption", "DI  3"}},
        {{"Caption", "DO &0"}, {"Enabled", false}},
        {{"Caption", "DO &0"}, {"ac", true}},
        {{"value", true}, {"Caption", "Flag 1"}, {"Enabled", false}, {"ac", true}},
    };
    for (const QVariantMap &bag : bags) {
        DIO stored;
        stored.readProperties(bag);
        EXPECT_EQ(stored.value(), bag.value("value", false).toBool());
        EXPECT_EQ(stored.picture(), DIO::Picture::None); // no picture until set or toggled
        EXPECT_EQ(stored.isEnabled(), bag.value("Enabled", true).toBool());
        EXPECT_EQ(stored.writeProperties(), bag);
    }
    DIO moved;
    const DIOParts before = moved.parts();
    moved.readProperties({{"Caption", "DO &0"}, {"ac", true}});
    EXPECT_EQ(moved.parts().Label1.topLeft(), before.Label1.topLeft()); // no layout on read
}

TEST(LampPictures, AreDrawnInTheTopTwelveRows)
{
    for (const bool on : {true, false}) {
        const QImage image = LampPictures::picture(on).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        int reds = 0, drawn = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (y >= LampPictures::kDrawnRows) {
                    ASSERT_EQ(c.alpha(), 0) << x << "," << y;
                    continue;
                }
                drawn += c.alpha() > 0;
                // Counts opaque, clearly red pixels, so half-transparent edge pixels add to the
                // drawn count but not to this one. The limits below are lower bounds, which leaves
                // the exact shape free.
                reds += c.alpha() == 255 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        EXPECT_GT(drawn, 60);
        if (on)
            EXPECT_GT(reds, 20);
        else
            EXPECT_EQ(reds, 0);
    }
}

// Set ZOLT_DIO_SHOTS to a folder to get pictures of lamps in both states and arrangements.
TEST_F(DIOTest, RendersBothStatesAndArrangements)
{
    const QString folder = qEnvironmentVariable("ZOLT_DIO_SHOTS");
    for (const bool ac : {false, true}) {
        lamp->setAc(ac);
        // The size must follow setAc, which does not lay out by itself.
        ac ? sizeInTwips(1410, 330) : sizeInTwips(615, 540);
        lamp->setCaption(ac ? QStringLiteral("HI - Alarm") : QStringLiteral("DO  &7"));
        for (const bool on : {false, true}) {
            lamp->setValue(on);
            const QImage shot = lamp->grab().toImage();
            // The grabbed image is measured in device pixels, so this equality needs a device
            // pixel ratio of 1.
            EXPECT_EQ(shot.size(), lamp->size());
            // The pictures are enlarged eight times without smoothing, so each pixel of the lamp
            // stays a sharp 8 by 8 block. With no folder set, the size check above still runs.
            if (!folder.isEmpty())
                shot.scaled(shot.size() * 8, Qt::KeepAspectRatio, Qt::FastTransformation)
                    .save(QDir(folder).filePath(QStringLiteral("dio-%1-%2.png")
                                                    .arg(ac ? "ac" : "narrow", on ? "on" : "off")));
        }
    }
}

} // namespace
