// What a window's present sends (FramePresenter): the whole window first
// and after an expose or a new size, the whole picture for a screen drawn
// anew all over, else the boxes drawn and the arrow's span, else nothing;
// and the rectangles handed to the display for each.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/present/frame_presenter.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"

namespace {

using platform::FramePresenter;
using platform::FrameSend;
using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::mouse;
using platform::PixelBox;
using platform::screen;

bool holds(const platform::DirtyBoxes& boxes, const PixelBox& want) {
    for (const PixelBox& b : boxes)
        if (b.left <= want.left && b.top <= want.top && b.right >= want.right && b.bottom >= want.bottom) return true;
    return false;
}

class FramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::reset_drawing_state();
        screen().clear(0);
        mouse().reset();
        mouse().show();
        frames.fit(1300, 1000);  // scale 2 with bars: the picture at (10, 20)
        frames.take();           // the first present: the whole window
    }
    void TearDown() override { mouse().reset(); }
    FramePresenter frames;
};

TEST_F(FramePresenterTest, EachChangeSendsWhatItMust) {
    struct Step {
        const char* what;
        std::function<void(FramePresenter&)> change;
        FrameSend send;
        PixelBox must_hold;  // a screen box the update's boxes must hold (empty: none)
    };
    const Step steps[] = {
        {"nothing changed", [](FramePresenter&) {}, FrameSend::nothing, {}},
        {"a bar drawn",
         [](FramePresenter&) { screen().fill(100, 50, 119, 59, 4); },
         FrameSend::boxes,
         {100, 50, 120, 60}},
        {"the arrow moved",
         [](FramePresenter&) { mouse().host_move(400, 300); },
         FrameSend::boxes,
         {320, 240, 400 + platform::kArrowWidth, 300 + platform::kArrowHeight}},
        {"the screen cleared",
         [](FramePresenter&) { screen().clear(1); },
         FrameSend::picture,
         {0, 0, kScreenWidth, kScreenHeight}},
        {"the window exposed", [](FramePresenter& f) { f.show_all_again(); }, FrameSend::window, {}},
        {"the same size again", [](FramePresenter& f) { EXPECT_FALSE(f.fit(1300, 1000)); }, FrameSend::nothing, {}},
        {"a new size", [](FramePresenter& f) { EXPECT_TRUE(f.fit(700, 500)); }, FrameSend::window, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(frames);
        EXPECT_EQ(frames.changed(), step.send != FrameSend::nothing);
        const platform::FrameUpdate update = frames.take();
        EXPECT_EQ(update.send, step.send);
        if (!step.must_hold.empty()) {
            EXPECT_TRUE(holds(update.boxes, step.must_hold));
        }
        EXPECT_FALSE(frames.changed()) << "the frame counts as shown once taken";
    }
}

TEST_F(FramePresenterTest, RectanglesAreTheWholeWindowWholeRowsOrWhatWasWritten) {
    std::vector<std::uint32_t> pixels(std::size_t(1300) * 1000, 0);
    const platform::WindowPixels window{pixels.data(), 1300, 1300, 1000, 0};
    struct Case {
        const char* what;
        std::function<void()> change;
        PixelBox rectangle;
    };
    const Case cases[] = {
        {"exposed", [this] { frames.show_all_again(); }, {0, 0, 1300, 1000}},
        // Whole rows: the bars beside the picture go with it.
        {"cleared", [] { screen().clear(2); }, {0, 20, 1300, 980}},
        {"one pixel", [] { screen().plot(5, 7, 9); }, {20, 34, 22, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const platform::FrameUpdate update = frames.take();
        const platform::WrittenBoxes written = frames.write(update, window);
        const platform::WrittenBoxes rectangles = frames.rectangles(update, written);
        ASSERT_EQ(rectangles.count, 1);
        const PixelBox& r = rectangles.boxes[0];
        EXPECT_EQ(r.left, c.rectangle.left);
        EXPECT_EQ(r.top, c.rectangle.top);
        EXPECT_EQ(r.right, c.rectangle.right);
        EXPECT_EQ(r.bottom, c.rectangle.bottom);
    }
    // Drawn again the same: nothing written, nothing to hand on.
    screen().plot(5, 7, 9);
    const platform::FrameUpdate same = frames.take();
    EXPECT_EQ(frames.rectangles(same, frames.write(same, window)).count, 0);
}

}  // namespace
