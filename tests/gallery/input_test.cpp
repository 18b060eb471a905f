// Gallery input: the stick dead zone, the grid cursor's repeat timing, page turning, the item
// that cannot be opened, stepping through pictures in the viewer, both pad ports, disc reads and
// the interface sounds.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/sfx.hpp"
#include "tests/gallery/gallery_fixture.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/virtual_pads.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using namespace gallery;

// The merged pad as one frame leaves it.
void set_pad(std::uint32_t held, std::uint32_t pressed) {
    // Only the held and pressed words of the merged pad change. The tests call the gallery's state
    // functions directly, so these values stay in force from one call to the next until set_pad is
    // called again.
    g_pads[pad_merged].held = held;
    g_pads[pad_merged].pressed = pressed;
}

TEST(GalleryGridCursor, HeldDirectionsRepeatOnThe24thFrameThenEveryFourth) {
    // Six positions in rows of three: the first list holds the steps for up, down, left and right
    // (-3, 3, -1, 1), and the second enables a single action. The last value is the repeat
    // counter, starting at rest.
    GridCursor cursor{0, 6, {-3, 3, -1, 1, 0}, {0, 0, 1, 0, 0}, 0};
    GalleryPad pad{};
    std::vector<int> moves;
    for (int frame = 1; frame <= 36; ++frame) {
        pad.held = pad_button_right;
        // The press is reported on frame 1 alone while held stays set throughout, so the moves at
        // 24, 28, 32 and 36 can come only from the repeat counter.
        pad.pressed = frame == 1 ? pad_button_right : 0;
        if (viewer_update_grid_cursor(&cursor, pad) != 0) moves.push_back(frame);
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 24, 28, 32, 36}));
    // With nothing held the call reports no move and puts the counter back to 0, so the next hold
    // has to wait out the long first delay again.
    pad.held = 0;
    pad.pressed = 0;
    EXPECT_EQ(viewer_update_grid_cursor(&cursor, pad), 0);
    EXPECT_EQ(cursor.repeat, 0) << "letting go restarts the timing";
}

TEST(GalleryGridCursor, MovesWrapWithinThePage) {
    struct Case {
        int from;
        std::uint32_t button;
        int to;
        int result;
    };
    // A move that stays inside the page returns 1, one that wraps returns -1, and a button that
    // moves nothing returns 0. Up from 1 gives 1 - 3 = -2, which wraps to 4; down from 4 gives 7,
    // which wraps to 1.
    const Case cases[] = {
        {0, pad_button_right, 1, 1},  {0, pad_button_down, 3, 1},   {4, pad_button_up, 1, 1},
        {1, pad_button_up, 4, -1},    {4, pad_button_down, 1, -1},  {0, pad_button_left, 5, -1},
        {5, pad_button_right, 0, -1}, {2, pad_button_select, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " button " << std::hex << c.button);
        // A new cursor for each case keeps the repeat counter of the previous press from affecting
        // this one.
        GridCursor cursor{c.from, 6, {-3, 3, -1, 1, 0}, {0, 0, 1, 0, 0}, 0};
        GalleryPad pad{};
        pad.held = c.button;
        pad.pressed = c.button;
        EXPECT_EQ(viewer_update_grid_cursor(&cursor, pad), c.result);
        EXPECT_EQ(cursor.position, c.to);
    }
    GridCursor cursor{0, 6, {-3, 3, -1, 1, 0}, {0, 0, 1, 0, 0}, 0};
    GalleryPad pad{};
    pad.held = pad.pressed = pad_button_circle;
    EXPECT_EQ(viewer_update_grid_cursor(&cursor, pad), 258) << "circle is the one action enabled";
    pad.held = pad.pressed = pad_button_triangle;
    EXPECT_EQ(viewer_update_grid_cursor(&cursor, pad), 0);
}

class GalleryGrid : public GalleryWorkArea {
protected:
    // Step 20 is where the grid waits for input: from here a page turn goes to step 29, cross to
    // 40 and an accepted circle to 100. The item under the cursor is first + position.
    void at_rest(int first, int position) {
        work().mode = mode_grid;
        work().step = 20;
        work().first_item = first;
        work().cursor.position = position;
    }
};

TEST_F(GalleryGrid, PagesWrapAroundTheItems) {
    struct Case {
        const char* name;
        int first, position;
        std::uint32_t held, pressed;
        int new_first, new_position;
    };
    // R1 and L1 change first_item by 6 and keep the position. Left and right turn the page only
    // from the edge of a row and land on the opposite edge of the same row: 0 goes to 2, 3 to 5, 5
    // to 3 and 2 to 0. Past the last page, 30 + 6 wraps to 0. Left from position 3 may land on
    // position 5 of the last page, though no item is there.
    const Case cases[] = {
        {"R1 on the last page", 30, 0, pad_button_r1, pad_button_r1, 0, 0},
        {"L1 on the first page", 0, 1, pad_button_l1, pad_button_l1, 30, 1},
        {"R1 in the middle", 6, 4, pad_button_r1, pad_button_r1, 12, 4},
        {"left from position 0", 6, 0, pad_button_left, pad_button_left, 0, 2},
        {"left from position 3", 0, 3, pad_button_left, pad_button_left, 30, 5},
        {"right from position 5", 6, 5, pad_button_right, pad_button_right, 12, 3},
        {"right from position 2 on the last page", 30, 2, pad_button_right, pad_button_right, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at_rest(c.first, c.position);
        set_pad(c.held, c.pressed);
        EXPECT_EQ(gallery_state_grid(), 1);
        // The page and cursor already hold their new values on the frame of the press, while step
        // 29 still has the slide to run.
        EXPECT_EQ(work().step, 29);
        EXPECT_EQ(work().first_item, c.new_first);
        EXPECT_EQ(work().cursor.position, c.new_position);
    }
}

// A page turn slides the thumbnails (drawn at 56 + offset + 144 x column) away from 56: one pixel
// on its first frame, then a pixel a frame faster on each of 31 frames, 528 pixels in all, before
// the new page is built.
TEST_F(GalleryGrid, APageTurnSlidesTheThumbnails528PixelsIn31Frames) {
    struct Case {
        const char* name;
        std::uint32_t button;
        std::vector<int> first_offsets;  // after the turn's first four frames
        int last_offset;
    };
    // The moves grow by one pixel a frame, so R1 gives 56 - 1 = 55, then 53, 50 and 46. Over 32
    // frames 1 + 2 + ... + 32 = 528, which ends at -472 for R1 and 584 for L1.
    const Case cases[] = {
        {"R1 slides left", pad_button_r1, {55, 53, 50, 46}, 56 - 528},
        {"L1 slides right", pad_button_l1, {57, 59, 62, 66}, 56 + 528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at_rest(6, 1);
        // at_rest does not touch the offset, and the previous case leaves it 528 pixels away, so
        // each case has to put it back to 56.
        work().page_offset = 56;
        set_pad(c.button, c.button);
        ASSERT_EQ(gallery_state_grid(), 1);
        // The button is released after one frame: the slide must run to its end without it, and a
        // held button cannot start another turn.
        set_pad(0, 0);
        std::vector<int> offsets;
        int frames = 0;
        // Step 3 marks the end of the slide. The limit of 100 frames turns a slide that never ends
        // into a failed count instead of a hang.
        while (work().step != 3 && frames < 100) {
            gallery_state_grid();
            offsets.push_back(work().page_offset);
            ++frames;
        }
        EXPECT_EQ(frames, 32) << "the turn's first frame and 31 of sliding";
        // The frame count above is only an EXPECT, so a short run gets this far. Padding to four
        // entries keeps begin() + 4 inside the vector.
        offsets.resize(std::max<std::size_t>(offsets.size(), 4));
        EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 4), c.first_offsets);
        EXPECT_EQ(offsets.back(), c.last_offset);
    }
}

TEST_F(GalleryGrid, CircleOpensOnlySelectableItems) {
    struct Case {
        int first, position;
        bool opens;
    };
    // The item is first + position: 12 + 5 = 17 exists but cannot be opened, and 30 + 3 = 33 lies
    // past the last item, 32.
    const Case cases[] = {{0, 0, true}, {12, 5, false} /* item 17 */, {12, 4, true}, {30, 2, true}, {30, 3, false} /* no item */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + c.position);
        at_rest(c.first, c.position);
        set_pad(pad_button_circle, pad_button_circle);
        gallery_state_grid();
        EXPECT_EQ(work().step, c.opens ? 100 : 20);
        // The cases share one work area, so after a refused press mode_after_fade may still hold
        // the value of an earlier case and is not checked.
        if (c.opens) {
            EXPECT_EQ(work().mode_after_fade, mode_viewer);
        }
    }
}

TEST_F(GalleryGrid, CrossAsksBeforeLeavingAndYesLeaves) {
    at_rest(0, 0);
    set_pad(pad_button_cross, pad_button_cross);
    gallery_state_grid();
    EXPECT_EQ(work().step, 40);
    // Step 40 sets the question up and passes to 41, which reads the answer. Clearing the pad
    // keeps the cross that opened the question out of these frames.
    set_pad(0, 0);
    gallery_state_grid();
    EXPECT_EQ(work().step, 41);
    EXPECT_EQ(work().dialog_choice, 1) << "the question starts on no";
    set_pad(pad_button_circle, pad_button_circle);
    gallery_state_grid();
    EXPECT_EQ(work().step, 20) << "no returns to the grid";
    // The question is entered again directly at its set-up step, which the next frame runs, so
    // that left and circle then reach step 41.
    work().step = 40;
    set_pad(0, 0);
    gallery_state_grid();
    set_pad(pad_button_left, pad_button_left);
    gallery_state_grid();
    EXPECT_EQ(work().dialog_choice, 0);
    set_pad(pad_button_circle, pad_button_circle);
    gallery_state_grid();
    // Leaving uses the same step 100 as opening a picture; only mode_after_fade tells the two
    // apart.
    EXPECT_EQ(work().step, 100);
    EXPECT_EQ(work().mode_after_fade, mode_exit);
}

class GalleryViewerInput : public GalleryWorkArea {
protected:
    // The viewer at rest on item, its picture shown.
    void showing(int item) {
        GalleryWork& w = work();
        w.mode = mode_viewer;
        w.step = 11;
        w.selected_item = item;
        // A picture of exactly the canvas size is shown at full scale with zoom disabled, so the
        // item tests depend on no fitting.
        w.picture_textures[0] = GalleryTexture{0, 0, 640, 448, 0};
        viewer_init_image(&w.records[0], &w.picture_textures[0], nullptr);
        // viewer_init_image starts a fade-in. Clearing the animation afterwards puts the record at
        // rest, so the order of these two lines matters.
        w.records[0].anim_mode = anim_none;
        w.current = w.help = &w.records[0];
    }
};

TEST_F(GalleryViewerInput, NextAndPreviousSkipItemsThatCannotBeOpened) {
    struct Case {
        int item;
        std::uint32_t button;
        int next;
    };
    // Item 17 is stepped over in both directions, and the ends join: 0 goes back to 32 and 32 on
    // to 0.
    const Case cases[] = {{16, pad_button_r1, 18}, {18, pad_button_l1, 16}, {0, pad_button_l1, 32},
                          {32, pad_button_r1, 0},  {5, pad_button_r1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        showing(c.item);
        set_pad(c.button, c.button);
        gallery_state_viewer();
        EXPECT_EQ(work().selected_item, c.next);
        // The viewer keeps the grid in step with the picture, so that leaving it finds the right
        // page: item 32 gives first_item 30 and position 2, item 18 gives 18 and 0.
        EXPECT_EQ(work().first_item, c.next / 6 * 6);
        EXPECT_EQ(work().cursor.position, c.next % 6);
        EXPECT_EQ(work().step, 1);
        // The old picture stays in record 0 to fade out while viewer_index moves to the other
        // record for the new one.
        EXPECT_EQ(work().records[0].anim_mode, anim_fade_out);
        EXPECT_EQ(work().viewer_index, 1);
        // showing() fills record 0 only, so the index has to point there again before the next
        // case.
        work().viewer_index = 0;
    }
}

TEST_F(GalleryViewerInput, StartAndTriangleTogetherLeaveTheHelpFadeInCharge) {
    showing(0);
    // The 640 x 448 picture from showing() cannot zoom. A 1024-wide one can, and the record must
    // be initialised again because its scale and enable flags are worked out from the texture's
    // size.
    work().picture_textures[0] = GalleryTexture{0, 0, 1024, 448, 0};
    viewer_init_image(&work().records[0], &work().picture_textures[0], nullptr);
    work().records[0].anim_mode = anim_none;
    set_pad(pad_button_start | pad_button_triangle, pad_button_start | pad_button_triangle);
    // Both buttons act in the same call: triangle switches to full size with scrolling, start
    // turns the help off. Each wants anim_mode, and the help's fade ends up in it, where triangle
    // alone would leave anim_zoom.
    EXPECT_EQ(viewer_update_and_draw(work().current, 2), 0);
    EXPECT_EQ(work().records[0].enable[enable_full_size], 1);
    EXPECT_EQ(work().records[0].enable[enable_scroll], 1);
    EXPECT_EQ(work().help_shown, 0);
    EXPECT_EQ(work().records[0].anim_mode, anim_help_out);
}

// A virtual gamepad on port 0: its sticks reach the gallery's merged pad through the platform.
class GalleryStick : public GalleryWorkArea {
protected:
    void SetUp() override {
        GalleryWorkArea::SetUp();
        // The order counts: SDL's gamepad support must run before the virtual pad is attached, and
        // the pad must be attached before the platform opens the connected ones.
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        pad_.emplace(VirtualPad::Options{.name = "gallery test pad"});
        ASSERT_TRUE(pad_->attached()) << SDL_GetError();
        pc_pad_open_connected();
        pad_init_system();
    }
    void TearDown() override {
        // Taken down in reverse: the platform lets go of the pad, then the pad is destroyed, then
        // SDL's gamepad support ends.
        pc_pad_shutdown();
        pad_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        GalleryWorkArea::TearDown();
    }
    // Pushes the sticks by an offset from the centre, in the pad report's byte steps.
    void sticks(int left_x, int right_x) {
        // One byte step is 256 axis units, so 64 becomes 16384. Offsets must stay within -128 to
        // 127 to fit a Sint16.
        pad_->set_axis(SDL_GAMEPAD_AXIS_LEFTX, static_cast<Sint16>(left_x * 256));
        pad_->set_axis(SDL_GAMEPAD_AXIS_RIGHTX, static_cast<Sint16>(right_x * 256));
        SDL_UpdateJoysticks();
        // The connection steps take a few frames before the pad is read.
        for (int frame = 0; frame < 4; ++frame) {
            pc_pad_capture();
            pad_update();
        }
        // The analog value and the stick's direction bits are checked in the merged pad only after
        // this call, which has to follow the reads above.
        pad_fold_analog();
    }
    // Optional because the pad can be created only after SetUp has started SDL's gamepad support,
    // and must be gone before TearDown stops it.
    std::optional<VirtualPad> pad_;
};

TEST_F(GalleryStick, DeadZoneOf63AndTheFurtherStickWins) {
    struct Case {
        int left, right;
        int analog;
        std::uint32_t direction;
    };
    // An offset of 63 still counts as centred and 64 passes unreduced, as 64 and not 1. The stick
    // with the larger absolute offset is used, so -80 beats 70; at equal distance, 70 against -70,
    // the left stick is taken.
    const Case cases[] = {
        {63, 0, 0, 0},   {64, 0, 64, pad_button_right}, {-63, 0, 0, 0}, {-64, 0, -64, pad_button_left},
        {0, 70, 70, pad_button_right}, {-80, 70, -80, pad_button_left}, {70, -70, 70, pad_button_right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.left << " right " << c.right);
        sticks(c.left, c.right);
        EXPECT_EQ(g_pads[pad_merged].analog_x, c.analog);
        EXPECT_EQ(g_pads[pad_merged].held & (pad_button_left | pad_button_right), c.direction);
        EXPECT_EQ(g_pads[pad_merged].pressed & (pad_button_left | pad_button_right), 0u)
            << "a stick never presses a direction newly";
    }
}

// Two gamepads take ports 0 and 1: a button held on either reaches the gallery's merged pad.
TEST(GalleryPads, EitherPortReachesTheMergedPad) {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
    {
        // The inner block destroys both pads before SDL's gamepad support is shut down below it.
        VirtualPad first(VirtualPad::Options{.name = "gallery pad 1"});
        VirtualPad second(VirtualPad::Options{.name = "gallery pad 2"});
        ASSERT_TRUE(first.attached() && second.attached()) << SDL_GetError();
        pc_pad_open_connected();
        pad_init_system();
        struct Case {
            int port;
            SDL_GamepadButton button;
            std::uint32_t bit;
        };
        const Case cases[] = {{0, SDL_GAMEPAD_BUTTON_DPAD_UP, pad_button_up},
                              {1, SDL_GAMEPAD_BUTTON_SOUTH, pad_button_cross}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.port);
            VirtualPad& pad = c.port == 0 ? first : second;
            pad.set_button(c.button, true);
            SDL_UpdateJoysticks();
            for (int frame = 0; frame < 4; ++frame) {  // the connection steps, then a read
                pc_pad_capture();
                pad_update();
            }
            EXPECT_EQ(g_pads[c.port].held, c.bit);
            // The whole word is compared, so a bit leaking in from the other port would fail the
            // case too.
            EXPECT_EQ(g_pads[pad_merged].held, c.bit);
            // The release matters to the next case, which expects its own button alone in the
            // merged pad. One capture and update is enough here, as the pads are past their
            // connection steps.
            pad.set_button(c.button, false);
            SDL_UpdateJoysticks();
            pc_pad_capture();
            pad_update();
            EXPECT_EQ(g_pads[pad_merged].held, 0u);
        }
        pc_pad_shutdown();
    }
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

// The test disc mounted, with one more file of 2049 bytes: a sector and one byte.
class GalleryDisc : public GalleryWorkArea {
protected:
    void SetUp() override {
        GalleryWorkArea::SetUp();
        iso::Image image = test_disc::build_test_disc();
        std::vector<std::uint8_t> odd(2049, 0x11);
        // The single byte in the second sector differs from the filling, so its arrival can be
        // told from a read that stopped after one sector.
        odd[2048] = 0xA5;
        image.files.push_back(iso::File{"DATA/ODD.BIN;1", odd});
        path_ = folder_.file("gallery.iso");
        ASSERT_TRUE(iso::save_file(path_, iso::build_image(image)));
        ASSERT_TRUE(pc_cdvd_mount(path_.c_str())) << SDL_GetError();
    }
    void TearDown() override {
        // Unmounted here, while folder_, which holds the image, still exists: members are
        // destroyed only after TearDown.
        pc_cdvd_unmount();
        GalleryWorkArea::TearDown();
    }
    // Runs an asynchronous read to its end (or to a failure), one step a frame.
    void read(std::int32_t size, std::uint32_t sector) {
        cd_start_async();
        // Repeating the call with the same arguments carries the read forward until busy clears or
        // the error flag is set; the frame limit ends a read that does neither.
        for (int frame = 0; frame < 1000 && g_cd_async_busy && !g_cd_io_error; ++frame) {
            cd_read_async(work().entry_buffer, size, sector);
            SDL_Delay(1);
        }
    }
    TempFolder folder_;
    std::string path_;
};

// A read takes whole sectors: 2049 bytes are two, so the last byte arrives too. A read the disc
// cannot serve fails the run instead of waiting for ever.
TEST_F(GalleryDisc, AReadTakesItsLastSectorAndAFailedReadEndsTheRun) {
    CdFile file{};
    ASSERT_EQ(sceCdSearchFile(&file, "cdrom0:\\DATA\\ODD.BIN;1"), 1);
    read(2049, file.lsn);
    ASSERT_EQ(g_cd_io_error, 0);
    EXPECT_EQ(g_cd_async_busy, 0);
    // Byte 2047 is the last of the first sector and byte 2048 the first of the second.
    EXPECT_EQ(work().entry_buffer[2047], 0x11);
    EXPECT_EQ(work().entry_buffer[2048], 0xA5);
    read(2048, 0x00FFFFFF);  // far past the end of the image
    EXPECT_EQ(g_cd_io_error, 1);
    // The error flag set by the failed read is what the frame function meets here, and it answers
    // with -1.
    EXPECT_EQ(gallery_run_frame(), -1);
}

// The three interface sounds: the effect each plays and its volume, 30 below the stored one.
TEST_F(GalleryDisc, TheInterfaceSounds) {
    ASSERT_TRUE(pc_sfx_load(path_.c_str())) << SDL_GetError();
    struct Case {
        const char* name;
        void (*play)();
        std::uint32_t effect, volume;
    };
    // With 30 taken off, the stored volumes are 148, 128 and 255.
    const Case cases[] = {
        {"cursor", sound_play_cursor_se, 54, 118},
        {"page", sound_play_page_se, 19, 98},
        {"confirm", sound_play_confirm_se, 34, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silences the previous case's effect, whose voice would otherwise be counted with this
        // one.
        pc_sfx_stop_all();
        c.play();
        EffectSnapshot snapshot{};
        ASSERT_TRUE(pc_sfx_capture(&snapshot));
        int voices = 0;
        for (const EffectVoiceRecord& v : snapshot.voices) {
            // A sound of 0 marks an idle voice, which is why voices hold the effect number plus
            // one: effect 54 appears as 55.
            if (v.sound == 0) continue;
            ++voices;
            EXPECT_EQ(v.sound, c.effect + 1);
            EXPECT_EQ(v.volume, c.volume);
        }
        EXPECT_EQ(voices, 1);
    }
    pc_sfx_shutdown();
}

}  // namespace
