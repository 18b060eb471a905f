// Drawing: packets sent through the DMA entry points and drawn by SDL's software renderer into a
// surface, read back pixel by pixel; the state the register writes leave; the sticky error.

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_state.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "tests/support/gif_recorder.hpp"
#include "tests/platform/gs/gs_packets.hpp"
#include "tests/platform/gs/gs_test_support.hpp"

namespace {

// Compares each channel on its own, alpha included, and lets it differ by up to `tolerance` steps.
// It serves the halved and blended colours, where rounding may go either way: half of 77 may come
// out as 38 or 39. Results that must be exact use EXPECT_EQ instead.
bool near(const Rgba& a, const Rgba& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// Gives each test a fresh software canvas, a 64 x 64 render target at target_block and a frame
// already begun, with drawing directed into that target. Canvas reads follow whatever is being
// drawn into, so a test that wants to see the window first sends FRAME for it. The gs state
// outlives a single test, which is why both ends of the fixture put it back.
class Drawing : public testing::Test {
protected:
    // The order matters: the renderer must exist before it is bound, and the target is made on the
    // bound renderer before FRAME can select it. A failed ASSERT here makes gtest skip the test
    // body, so no test runs half set up.
    void SetUp() override {
        ASSERT_NE(canvas.renderer(), nullptr) << SDL_GetError();
        pc_gs_skip_window_draws(false);
        pc_gs_bind_game(canvas.renderer());
        pc_gs_game_target(target_block, 64, 64);
        ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
        // Into the target. Like the game's packets, positions carry half a pixel (8/16) that the
        // pixel centre completes: packet pixel (x, y) lands on (x, y).
        send({{gs_frame_1, frame_target}, {gs_xyoffset_1, offset_8}});
        ASSERT_TRUE(pc_gs_begin_frame());
        // Starting the frame must leave the target chosen by FRAME current, since many tests write
        // no FRAME of their own and count on drawing there.
        ASSERT_TRUE(gs.on_target);
    }
    // Runs while the canvas still exists, because members are destroyed after TearDown. Binding a
    // null gallery leaves nothing bound, so the state keeps no pointer to a renderer about to go
    // away. The skip flag is cleared for tests that end with it set or stop early at a failed
    // ASSERT.
    void TearDown() override {
        pc_gs_skip_window_draws(false);
        pc_gs_bind_gallery(nullptr);
    }

    SoftwareCanvas canvas;
};

TEST_F(Drawing, ATexturedPalettedSpriteShowsItsColourTable) {
    // 32 x 32 texels in blocks of 4 x 4 of one index each: SDL's software rasterizer may sample a
    // texel beside the exact one, so the probes sit inside the blocks.
    std::vector<std::uint8_t> indices(32 * 32);
    // The cast wraps at 256: block 63 gives 63 x 5 + 3 = 318, which becomes 62. As 5 shares no
    // factor with 256, the 64 blocks still get 64 different indices, so a misplaced block cannot
    // pass for another.
    auto block_index = [](int bx, int by) { return static_cast<std::uint8_t>((by * 8 + bx) * 5 + 3); };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) indices[y * 32 + x] = block_index(x / 4, y / 4);
    }
    std::vector<std::uint8_t> clut(256 * 4);
    // Red equals the entry's position, so a wrong lookup shows at once in the red channel. Green
    // falls as red rises, from 200 at entry 0 to 73 at entry 255, and never goes below zero.
    for (int p = 0; p < 256; ++p) {
        clut[4 * p] = static_cast<std::uint8_t>(p);
        clut[4 * p + 1] = static_cast<std::uint8_t>(200 - p / 2);
        clut[4 * p + 2] = 77;
        clut[4 * p + 3] = 0x80;
    }
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 200, 1, gs_psm_t8, 0, 0, 32, 32);
    ASSERT_EQ(sceGsExecLoadImage(&d, indices.data()), 0);
    // The 256 entries go up as a 16 x 16 image of 32-bit colours. The table's block, 210, is the
    // one TEX0 names below as its cbp.
    sceGsSetDefLoadImage(&d, 210, 1, gs_psm_ct32, 0, 0, 16, 16);
    ASSERT_EQ(sceGsExecLoadImage(&d, clut.data()), 0);
    // Entry i of a 16-wide table sits at position i with bits 3 and 4 swapped.
    auto colour_of = [](int index, int scale) {
        // Block 1 has index 8: bit 3 moves up to bit 4, so p is 16 and the full colour is (16,
        // 192, 77). Indices with bits 3 and 4 equal stay put, such as 62 for the last block.
        const int p = (index & ~0x18) | ((index & 8) << 1) | ((index & 0x10) >> 1);
        // Scale 2 gives the table's colour unchanged and scale 1 gives half of it, rounded down.
        // Alpha is 255 in both cases because TEX0 is built with tcc false, which leaves the
        // texture's alpha out.
        return Rgba{static_cast<std::uint8_t>(p * scale / 2), static_cast<std::uint8_t>((200 - p / 2) * scale / 2),
                    static_cast<std::uint8_t>(77 * scale / 2), 255};
    };

    // tw and th are powers of two: 5 means 32 texels a side, matching the uploaded index image.
    const std::uint64_t t0 = tex0({.tbp0 = 200, .psm = gs_psm_t8, .tw = 5, .th = 5, .tcc = false, .cbp = 210});
    send({{gs_tex0_1, t0}, {gs_prim, prim({.type = 6, .tme = true})}, {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)},
          {gs_uv, uv(0, 0)}, {gs_xyz2, xyz(8, 16)}, {gs_uv, uv(32, 32)}, {gs_xyz2, xyz(40, 48)}});
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    for (int by = 0; by < 8; ++by) {
        for (int bx = 0; bx < 8; ++bx) {
            // The sprite starts at (8, 16) and shows texels one to one, so block (bx, by) covers
            // four pixels a side from (8 + 4bx, 16 + 4by). The probe two across and one down keeps
            // a texel's distance from the block's edges.
            EXPECT_EQ(canvas.pixel(8 + 4 * bx + 2, 16 + 4 * by + 1), colour_of(block_index(bx, by), 2)) << bx << "," << by;
        }
    }
    // The second corner (40, 48) is exclusive: the last column is 39 and the last row 47. These
    // four probes sit one pixel outside each edge and must still show the cleared target.
    EXPECT_EQ(canvas.pixel(7, 20), (Rgba{0, 0, 0, 255})) << "left of the sprite";
    EXPECT_EQ(canvas.pixel(40, 20), (Rgba{0, 0, 0, 255})) << "right of the sprite";
    EXPECT_EQ(canvas.pixel(20, 15), (Rgba{0, 0, 0, 255})) << "above the sprite";
    EXPECT_EQ(canvas.pixel(20, 48), (Rgba{0, 0, 0, 255})) << "below the sprite";

    // A vertex colour below 0x80 darkens the texels: 0x40 halves them.
    send({{gs_rgbaq, rgbaq(0x40, 0x40, 0x40, 0x80)}, {gs_uv, uv(0, 0)}, {gs_xyz2, xyz(8, 16)}, {gs_uv, uv(32, 32)},
          {gs_xyz2, xyz(40, 48)}});
    // The send above repeats neither TEX0 nor PRIM, so these probes also show that both stay in
    // force from one packet to the next. The blocks are the first, the one at (1, 1) and the last.
    for (int b : {0, 9, 63}) {
        const Rgba pixel = canvas.pixel(8 + 4 * (b % 8) + 2, 16 + 4 * (b / 8) + 2);
        EXPECT_TRUE(near(pixel, colour_of(block_index(b % 8, b / 8), 1))) << b << ": " << testing::PrintToString(pixel);
    }
}

TEST_F(Drawing, ASpriteDrawnOneToOneShowsEveryTexelOnceInItsOrder) {
    // 16 x 2 texels whose red is 10 x column + 5: a sprite of the same size shows column k at
    // pixel 8 + k, none twice and none left out, and mirrored (u running backwards) column 15 - k.
    std::vector<std::uint8_t> texels(16 * 2 * 4);
    // Adding 5 keeps column 0 apart from the black background, which reads as 0. The reds run from
    // 5 to 155 in steps of 10, so a doubled or dropped column changes the row, and both rows hold
    // the same values.
    for (int i = 0; i < 32; ++i) {
        texels[4 * i] = static_cast<std::uint8_t>(10 * (i % 16) + 5);
        texels[4 * i + 3] = 0x80;
    }
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 220, 1, gs_psm_ct32, 0, 0, 16, 2);
    ASSERT_EQ(sceGsExecLoadImage(&d, texels.data()), 0);
    const std::uint64_t t0 = tex0({.tbp0 = 220, .tw = 4, .th = 1, .tcc = false});
    // Reads 18 pixels, the 16 of the sprite and one on either side. The zeros at both ends of the
    // expected rows catch a sprite that is shifted or a pixel too wide.
    auto row = [&](int y) {
        std::vector<int> reds;
        for (int x = 7; x <= 24; ++x) reds.push_back(canvas.pixel(x, y).r);
        return reds;
    };
    std::vector<int> forward{0};
    std::vector<int> backward{0};
    for (int k = 0; k < 16; ++k) {
        forward.push_back(10 * k + 5);
        backward.push_back(10 * (15 - k) + 5);
    }
    forward.push_back(0);
    backward.push_back(0);

    // Four vertices after one PRIM make two sprites. The second gives u = 16 at its left corner
    // and u = 0 at its right, which mirrors it, while v still runs downwards.
    send({{gs_tex0_1, t0}, {gs_prim, prim({.type = 6, .tme = true})}, {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)},
          {gs_uv, uv(0, 0)}, {gs_xyz2, xyz(8, 16)}, {gs_uv, uv(16, 2)}, {gs_xyz2, xyz(24, 18)},
          {gs_uv, uv(16, 0)}, {gs_xyz2, xyz(8, 20)}, {gs_uv, uv(0, 2)}, {gs_xyz2, xyz(24, 22)}});
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_EQ(row(16), forward);
    EXPECT_EQ(row(17), forward);
    EXPECT_EQ(row(20), backward);
    EXPECT_EQ(row(21), backward);
    EXPECT_EQ(canvas.pixel(12, 18).r, 0) << "between the two sprites";
}

TEST_F(Drawing, BlendModesMatchHandComputedColours) {
    const Rgba dst{40, 120, 200, 255};
    // ALPHA's low byte holds four two-bit selectors, A, B, C and D from the bottom up, for (A - B)
    // x C + D. 0x44 picks source, destination, source alpha, destination; 0x48 has zero in place
    // of B, which turns the blend into an addition.
    const Writes alpha_blend = {{gs_alpha_1, 0x44}};
    const Writes alpha_add = {{gs_alpha_1, 0x48}};
    send(rect(0, 0, 64, 64, rgbaq(dst.r, dst.g, dst.b, 0x80)));
    ASSERT_EQ(canvas.pixel(5, 5), dst);

    // (Cs - Cd) x As + Cd with As = 0x40 / 0x80.
    send(alpha_blend + rect(0, 0, 16, 16, rgbaq(200, 100, 0, 0x40), true));
    const Rgba blended = canvas.pixel(5, 5);
    // Worked by channel at a half: red (200 - 40) / 2 + 40 = 120, green (100 - 120) / 2 + 120 =
    // 110, blue (0 - 200) / 2 + 200 = 100. Green and blue cover the case where the source is
    // darker than the destination.
    EXPECT_TRUE(near(blended, Rgba{120, 110, 100, 255})) << testing::PrintToString(blended);

    // Cs x As + Cd, saturating.
    send(alpha_add + rect(16, 0, 32, 16, rgbaq(100, 100, 100, 0x40), true));
    const Rgba added = canvas.pixel(20, 5);
    // Half of 100 is added to each channel, giving 40 + 50, 120 + 50 and 200 + 50. None of them
    // reaches 255, so the clamp is left to the next case.
    EXPECT_TRUE(near(added, Rgba{90, 170, 250, 255})) << testing::PrintToString(added);
    send(alpha_add + rect(32, 0, 48, 16, rgbaq(250, 250, 250, 0x80), true));
    // At full alpha even the smallest sum, 250 + 40 = 290, passes 255, so all three channels must
    // stop there and not wrap around.
    EXPECT_EQ(canvas.pixel(36, 5), (Rgba{255, 255, 255, 255}));

    // Blending off: the source replaces the destination whatever its alpha.
    send(alpha_blend + rect(48, 0, 64, 16, rgbaq(10, 20, 30, 0x10)));
    // Alpha is stored with 0x80 as full: 0x10 becomes 16 / 128 x 255 = 31.9, rounded to 32. The
    // ALPHA register is set but the rectangle leaves blending off, so the colour arrives unmixed.
    EXPECT_EQ(canvas.pixel(52, 5), (Rgba{10, 20, 30, 32}));

    // A flat rectangle with A 0x7F fills with alpha 253.
    send(rect(0, 32, 8, 40, rgbaq(1, 2, 3, 0x7F)));
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(canvas.renderer(), &r, &g, &b, &a);
    // 0x7F gives 127 / 128 x 255 = 253.01, where simply doubling would give 254. The value is read
    // from SDL's draw colour, which the fill leaves behind.
    EXPECT_EQ(a, 253);
    ASSERT_TRUE(pc_gs_ok());

    // (Cd - Cs) x 0x80: each colour channel less the source, clamped at zero; the destination's
    // alpha stays. The software renderer refuses the blend mode: this program subtracts.
    const Writes alpha_subtract = {{gs_alpha_1, 0x80000000A1}};
    // 0xA1 selects destination, source, the fixed factor and zero. The factor is the 0x80 in the
    // register's upper half, which counts as 1, so the whole source colour is subtracted.
    send(alpha_subtract + rect(0, 16, 16, 32, rgbaq(10, 10, 10, 0x80), true));
    EXPECT_EQ(canvas.pixel(5, 20), (Rgba{30, 110, 190, 255}));
    EXPECT_EQ(canvas.pixel(17, 20), dst) << "beside the rectangle";
    send(alpha_subtract + rect(16, 16, 32, 32, rgbaq(50, 200, 250, 0x80), true));
    // Each source channel is larger than the destination's (50 over 40, 200 over 120, 250 over
    // 200), so each one stops at zero, while alpha keeps its 255.
    EXPECT_EQ(canvas.pixel(20, 20), (Rgba{0, 0, 0, 255}));
    send(rect(32, 16, 48, 32, rgbaq(100, 100, 100, 0x40)) +
         alpha_subtract + rect(32, 16, 48, 32, rgbaq(30, 40, 50, 0x10), true));
    // The first rectangle leaves alpha 0x40, stored as 128, and the second must not change it. A
    // source scaled by its own alpha of 0x10 would take only an eighth of 30 from red and leave
    // about 96 instead of 70.
    EXPECT_EQ(canvas.pixel(36, 20), (Rgba{70, 60, 50, 128})) << "the source's alpha plays no part";
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
}

// Subtractive triangles and lines on the software renderer, which refuses the blend: two
// triangles of one batch both subtract where they overlap, each only its own colour elsewhere, and
// a line subtracts along its row only.
TEST_F(Drawing, SubtractedTrianglesAndLinesTakeTheirColoursFromTheDestination) {
    const Rgba dst{40, 120, 200, 255};
    send(rect(0, 0, 64, 64, rgbaq(dst.r, dst.g, dst.b, 0x80)));
    const std::uint64_t colour = rgbaq(10, 20, 30, 0x80);
    // Each strip has three vertices, so it is a single triangle. The second PRIM empties the
    // queue; without it, the new vertices would continue the first strip and draw extra triangles.
    // RGBAQ is not repeated because it stays in force.
    send({{gs_alpha_1, 0x80000000A1},
          {gs_prim, prim({.type = gs_prim_tristrip, .abe = true})},
          {gs_rgbaq, colour},
          {gs_xyz2, xyz(0, 40)},
          {gs_xyz2, xyz(32, 40)},
          {gs_xyz2, xyz(0, 56)},
          {gs_prim, prim({.type = gs_prim_tristrip, .abe = true})},
          {gs_xyz2, xyz(0, 40)},
          {gs_xyz2, xyz(32, 40)},
          {gs_xyz2, xyz(32, 56)}});
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    // Here the colour comes off twice: 40 - 20, 120 - 40 and 200 - 60. Merging the two triangles
    // into one shape before subtracting would take it off once.
    EXPECT_EQ(canvas.pixel(16, 41), (Rgba{20, 80, 140, 255})) << "inside both triangles";
    // At row 50 the first triangle reaches from the left edge to about x = 12 and the second from
    // about x = 20 to the right edge. The probes at 2 and 30 therefore each lie in just one of
    // them.
    EXPECT_EQ(canvas.pixel(2, 50), (Rgba{30, 100, 170, 255})) << "inside the first only";
    EXPECT_EQ(canvas.pixel(30, 50), (Rgba{30, 100, 170, 255})) << "inside the second only";
    EXPECT_EQ(canvas.pixel(40, 50), dst) << "right of both";

    // ALPHA is not sent again: the subtraction set for the triangles still applies to the line.
    send({{gs_prim, prim({.type = gs_prim_line, .abe = true})},
          {gs_rgbaq, colour},
          {gs_xyz2, xyz(40, 20)},
          {gs_xyz2, xyz(60, 20)}});
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_EQ(canvas.pixel(50, 20), (Rgba{30, 100, 170, 255})) << "on the line";
    EXPECT_EQ(canvas.pixel(50, 22), dst) << "below the line";
}

// Subtracting into the window, which is the canvas's surface: only the rectangle changes, and
// only inside the scissor.
TEST_F(Drawing, SubtractingIntoTheWindowKeepsToTheRectangleAndTheScissor) {
    send({{gs_frame_1, frame_window}, {gs_xyoffset_1, offset_8}});
    send(rect(0, 0, 64, 64, rgbaq(200, 150, 100, 0x80)));
    send({{gs_scissor_1, gs_scissor_value(0, 19, 0, 63)}, {gs_alpha_1, 0x80000000A1}});
    // The rectangle covers columns 10 to 29 and rows 10 to 19, and the scissor passes columns 0 to
    // 19. What may change is their overlap, 10 to 19 both ways.
    send(rect(10, 10, 30, 20, rgbaq(50, 100, 150, 0x80), true));
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_FALSE(gs.on_target);
    EXPECT_EQ(canvas.pixel(10, 10), (Rgba{150, 50, 0, 255}));
    // The last pixel of the overlap at its lower right. Blue is 100 - 150, clamped to 0; red and
    // green come to 150 and 50.
    EXPECT_EQ(canvas.pixel(19, 19), (Rgba{150, 50, 0, 255}));
    EXPECT_EQ(canvas.pixel(9, 15), (Rgba{200, 150, 100, 255})) << "left of the rectangle";
    EXPECT_EQ(canvas.pixel(15, 20), (Rgba{200, 150, 100, 255})) << "below it";
    EXPECT_EQ(canvas.pixel(20, 15), (Rgba{200, 150, 100, 255})) << "right of the scissor";
}

// A renderer that refuses a call names itself and what it refused, before SDL's reason.
TEST_F(Drawing, ARefusalNamesTheRendererAndWhatItRefused) {
    // A width of 0 is a size SDL cannot make a texture of. The block differs from the fixture's,
    // so this asks for a new target and not for the one already made.
    pc_gs_game_target(target_block + 0x1000, 0, 64);
    EXPECT_FALSE(pc_gs_ok());
    // Copied at once, as SDL_GetError returns SDL's own buffer, which a later SDL call may
    // overwrite.
    const std::string reason = SDL_GetError();
    const std::string head = "Graphics: the \"software\" renderer refused a render target texture: ";
    // rfind with position 0 can match at the very start and nowhere else, so this checks that the
    // message begins with head.
    EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
    EXPECT_GT(reason.size(), head.size() + 10) << "SDL's own reason follows";
    EXPECT_NE(reason.find("(0 x 64)"), std::string::npos) << reason;
}

// One texture drawn added, blended, added again: each batch shows its own equation, though SDL
// hears of a texture's blend mode only when it changes. A texture made anew in its cache entry
// (its image grew) may take the old one's address, never its modes: its first sprite sets them.
TEST_F(Drawing, ATextureDrawsInTheBlendModeOfEachPrimitiveAlsoWhenMadeAnew) {
    const Rgba dst{40, 120, 200, 255};
    send(rect(0, 0, 64, 64, rgbaq(dst.r, dst.g, dst.b, 0x80)));
    // Texels (200, 100, 0) of alpha 0x40: half of the source against half of the destination.
    std::vector<std::uint8_t> texels(16 * 16 * 4);
    // The image is one flat colour, so neither the sampling position nor the part of the buffer an
    // 8 x 8 upload reads affects the result. Blue stays at the vector's initial 0.
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = 200;
        texels[i + 1] = 100;
        texels[i + 3] = 0x40;
    }
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 320, 1, gs_psm_ct32, 0, 0, 8, 8);
    ASSERT_EQ(sceGsExecLoadImage(&d, texels.data()), 0);
    const std::uint64_t t0 = tex0({.tbp0 = 320, .tw = 4, .th = 4});
    // The vertex colour is full, alpha included, so the 0x40 in the texels decides the half
    // weight. ALPHA is written for each sprite, which makes the equation change between sprites of
    // one send while the texture stays the same.
    auto sprite = [&](std::uint64_t alpha, int x, int y) {
        return Writes{{gs_alpha_1, alpha},
                      {gs_tex0_1, t0},
                      {gs_prim, prim({.type = 6, .tme = true, .abe = true})},
                      {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)},
                      {gs_uv, uv(0, 0)},
                      {gs_xyz2, xyz(x, y)},
                      {gs_uv, uv(8, 8)},
                      {gs_xyz2, xyz(x + 8, y + 8)}};
    };
    const std::uint64_t add = 0x48;
    const std::uint64_t blend = 0x44;
    // Adding gives 200 / 2 + 40 = 140, 100 / 2 + 120 = 170 and 0 + 200 = 200. Red differs by 20
    // and green by 60 from the blended colour, far beyond the tolerance of near, so the two modes
    // cannot be confused.
    const Rgba added{140, 170, 200, 255};    // Cs x As + Cd
    const Rgba blended{120, 110, 100, 255};  // (Cs - Cd) x As + Cd
    send(sprite(add, 0, 0) + sprite(blend, 16, 0) + sprite(add, 32, 0));
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_TRUE(near(canvas.pixel(4, 4), added)) << testing::PrintToString(canvas.pixel(4, 4));
    EXPECT_TRUE(near(canvas.pixel(20, 4), blended)) << testing::PrintToString(canvas.pixel(20, 4));
    EXPECT_TRUE(near(canvas.pixel(36, 4), added)) << testing::PrintToString(canvas.pixel(36, 4));

    // The image grows to 16 x 16: the entry's texture is destroyed and another one made, which SDL
    // would draw blended unless told otherwise.
    sceGsSetDefLoadImage(&d, 320, 1, gs_psm_ct32, 8, 8, 8, 8);
    // The second upload starts at (8, 8) and is 8 x 8, so the image at block 320 now reaches 16
    // texels each way. The sprites still show texels 0 to 7 from the first upload.
    ASSERT_EQ(sceGsExecLoadImage(&d, texels.data()), 0);
    // An added sprite comes first on purpose: if the new texture kept SDL's default blending, the
    // probe at (4, 20) would read (120, 110, 100).
    send(sprite(add, 0, 16));
    send(sprite(add, 16, 16) + sprite(blend, 32, 16));
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_TRUE(near(canvas.pixel(4, 20), added)) << testing::PrintToString(canvas.pixel(4, 20));
    EXPECT_TRUE(near(canvas.pixel(20, 20), added)) << testing::PrintToString(canvas.pixel(20, 20));
    EXPECT_TRUE(near(canvas.pixel(36, 20), blended)) << testing::PrintToString(canvas.pixel(36, 20));
}

TEST_F(Drawing, AnUnknownAlphaEquationIsAnError) {
    // Read by its selectors, 0x42 is (0 - Cs) x As + Cd, which no other test here uses. The
    // backend must report it and draw nothing, not fall back on an equation it does know.
    send(Writes{{gs_alpha_1, 0x42}} + rect(0, 0, 8, 8, rgbaq(255, 0, 0, 0x80), true));
    EXPECT_FALSE(pc_gs_ok());
    EXPECT_EQ(canvas.pixel(4, 4), (Rgba{0, 0, 0, 255})) << "nothing drawn";
}

TEST_F(Drawing, TheScissorClipsDrawing) {
    send(Writes{{gs_scissor_1, gs_scissor_value(4, 9, 2, 5)}} + rect(0, 0, 32, 32, rgbaq(255, 255, 255, 0x80)));
    SDL_Rect clip{};
    SDL_GetRenderClipRect(canvas.renderer(), &clip);
    // The register names the first and last pixel that pass, while SDL wants a size: 9 - 4 + 1 = 6
    // wide and 5 - 2 + 1 = 4 high.
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.w, clip.h}), (std::vector<int>{4, 2, 6, 4}));
    // The block reaches beyond the scissor on all four sides, so both a missing border pixel and
    // one too many are caught.
    const std::vector<Rgba> got = canvas.read(0, 0, 12, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 4 && x <= 9 && y >= 2 && y <= 5;
            EXPECT_EQ(got[y * 12 + x].r, inside ? 255 : 0) << x << "," << y;
        }
    }
    // SCAX1 below SCAX0: nothing passes.
    send(Writes{{gs_scissor_1, gs_scissor_value(20, 10, 0, 30)}} + rect(0, 0, 32, 32, rgbaq(0, 255, 0, 0x80)));
    SDL_GetRenderClipRect(canvas.renderer(), &clip);
    // 10 - 20 + 1 would be -9, so the width has to stop at 0. The clip must also remain in force:
    // an empty rectangle taken as "no clipping" would let the green through at (15, 15).
    EXPECT_EQ(clip.w, 0);
    EXPECT_EQ(canvas.pixel(15, 15).g, 0);
    EXPECT_TRUE(pc_gs_ok());
}

TEST_F(Drawing, StripsAndFansShareVerticesTheirOwnWay) {
    const Writes strip = {{gs_prim, prim({.type = 4})}, {gs_rgbaq, rgbaq(255, 0, 0, 0x80)}, {gs_xyz2, xyz(0, 0)},
                          {gs_xyz2, xyz(0, 16)},        {gs_xyz2, xyz(16, 0)},                {gs_xyz2, xyz(16, 16)}};
    send(strip);
    // A strip keeps its last two vertices, so the next one makes a triangle at once. Here those
    // are (16, 0) and (16, 16).
    EXPECT_EQ(gs.vertex_count, 2u);
    EXPECT_EQ(gs.vertex_queue[0].position.y, 0.0f) << "vertices 3 and 4 are the new first two";
    EXPECT_EQ(gs.vertex_queue[1].position.x, 16.0f);
    // The triangles meet on the diagonal x + y = 16. The probe (13, 14) lies beyond it and (2, 10)
    // before it, so each one shows a different triangle.
    EXPECT_EQ(canvas.pixel(13, 14).r, 255) << "triangle 2-3-4";
    EXPECT_EQ(canvas.pixel(2, 10).r, 255) << "triangle 1-2-3";

    const Writes fan = {{gs_prim, prim({.type = 5})}, {gs_rgbaq, rgbaq(0, 255, 0, 0x80)}, {gs_xyz2, xyz(32, 0)},
                        {gs_xyz2, xyz(48, 0)},        {gs_xyz2, xyz(48, 16)},               {gs_xyz2, xyz(32, 16)}};
    send(fan);
    EXPECT_EQ(gs.vertex_queue[0].position.x, 32.0f) << "the fan keeps its first vertex";
    // The second place holds the latest vertex, (32, 16). The next vertex of the fan would form a
    // triangle with it and the first one.
    EXPECT_EQ(gs.vertex_queue[1].position.y, 16.0f);
    EXPECT_EQ(canvas.pixel(35, 1).g, 255) << "triangle 1-2-3";
    EXPECT_EQ(canvas.pixel(34, 13).g, 255) << "triangle 1-3-4";
    EXPECT_TRUE(pc_gs_ok());
}

TEST_F(Drawing, LinesTakeTheSecondColourAndRectanglesFill) {
    // The colour is taken when a vertex is queued: the first is red and the second blue. The line
    // is drawn in one colour, that of the vertex that completes it.
    send({{gs_prim, prim({.type = 1})}, {gs_rgbaq, rgbaq(255, 0, 0, 0x80)}, {gs_xyz2, xyz(2, 5)},
          {gs_rgbaq, rgbaq(0, 0, 255, 0x80)}, {gs_xyz2, xyz(12, 5)}, {gs_xyz2, xyz(2, 9)}});
    EXPECT_EQ(canvas.pixel(7, 5), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(canvas.pixel(7, 6), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(gs.vertex_count, 1u) << "a third vertex waits for a fourth";
    EXPECT_EQ(canvas.pixel(2, 9), (Rgba{0, 0, 0, 255}));

    send(rect(20, 30, 10, 20, rgbaq(9, 99, 199, 0x80)));  // corners in either order
    // The corners arrive as (20, 30) and (10, 20), so they must be put in order before filling.
    // The result covers columns 10 to 19 and rows 20 to 29.
    EXPECT_EQ(canvas.pixel(15, 25), (Rgba{9, 99, 199, 255}));
    EXPECT_EQ(canvas.pixel(15, 31), (Rgba{0, 0, 0, 255}));

    send({{gs_prim, prim({.type = 1, .tme = true})}, {gs_xyz2, xyz(0, 0)}, {gs_xyz2, xyz(5, 0)}});
    EXPECT_FALSE(pc_gs_ok()) << "a textured line";
}

TEST_F(Drawing, TheTargetIsDrawnIntoTheWindow) {
    send(rect(0, 0, 64, 64, rgbaq(10, 20, 30, 0x80)) + rect(0, 0, 8, 8, rgbaq(250, 0, 0, 0x80)));
    // To the window, drawing the target texture 1:1 at (100, 50).
    send({{gs_frame_1, frame_window},
          {gs_xyoffset_1, offset_8},
          {gs_tex0_1, tex0({.tbp0 = target_block, .tw = 6, .th = 6, .tcc = false})},
          {gs_prim, prim({.type = 6, .tme = true})},
          {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)},
          {gs_uv, uv(0, 0)},
          {gs_xyz2, xyz(100, 50)},
          {gs_uv, uv(64, 64)},
          {gs_xyz2, xyz(164, 114)}});
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_FALSE(gs.on_target);
    // The target's corner lies at window (100, 50), so (103, 53) shows target pixel (3, 3), inside
    // the red square, and (130, 90) shows (30, 40), on the plain background.
    EXPECT_EQ(canvas.pixel(103, 53), (Rgba{250, 0, 0, 255}));
    EXPECT_EQ(canvas.pixel(130, 90), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(canvas.pixel(90, 40), (Rgba{0, 0, 0, 0})) << "the window outside the picture is untouched";
}

TEST_F(Drawing, TheRenderTargetCarriesItsAdjustAndLineFactor) {
    pc_gs_game_offset(640, 5, 3);
    // Adjusts are in sixteenths of a pixel, like the packets' coordinates. At width 640 the x step
    // is 4, so 5 gives 20; the y step is 16, so 3 gives 48.
    EXPECT_EQ(gs.window_adjust_x, 20);
    EXPECT_EQ(gs.window_adjust_y, 48);
    pc_gs_game_offset(320, 5, 3);
    EXPECT_EQ(gs.window_adjust_x, 10) << "dx x 2 at width 320";

    ASSERT_TRUE(pc_gs_game_display(640, 224, false)) << SDL_GetError();
    EXPECT_EQ(gs.window_factor, 2);
    // The window's factor becomes current when FRAME selects the window. Applying it at once would
    // double the line height of whatever is still being drawn into the target.
    EXPECT_EQ(gs.current_factor, 1) << "drawing into the target goes on at one line a line";

    send({{gs_frame_1, frame_window}, {gs_xyoffset_1, 0}});
    int lw = 0, lh = 0;
    SDL_RendererLogicalPresentation mode{};
    SDL_GetRenderLogicalPresentation(canvas.renderer(), &lw, &lh, &mode);
    EXPECT_EQ((std::vector<int>{lw, lh, mode}), (std::vector<int>{768, 576, SDL_LOGICAL_PRESENTATION_LETTERBOX}));
    EXPECT_EQ(gs.current_adjust_x, 10);
    EXPECT_EQ(gs.current_factor, 2);
    // The window's adjust is taken off XYOFFSET: 0 - 10 and 0 - 48. A smaller offset moves the
    // picture right and down.
    EXPECT_EQ(gs.offset_x, -10);
    EXPECT_EQ(gs.offset_y, -48);
    float sx = 0, sy = 0;
    SDL_GetRenderScale(canvas.renderer(), &sx, &sy);
    // The 768 x 576 presentation is spread over 640 columns and 224 x 2 = 448 lines: 768 / 640 =
    // 1.2 and 576 / 448 = 1.2857.
    EXPECT_FLOAT_EQ(sx, 1.2f);
    EXPECT_FLOAT_EQ(sy, 1.2857143f);

    send({{gs_frame_1, frame_target}, {gs_xyoffset_1, 0}});
    EXPECT_TRUE(gs.on_target);
    // Back on the target the adjust and the factor drop to 0 and 1, so the position set for the
    // window never shifts what is drawn into the texture.
    EXPECT_EQ(gs.current_adjust_x, 0);
    EXPECT_EQ(gs.current_factor, 1);

    // On the window a vertex at the offset lands on the pixel centre, each line drawn twice.
    send({{gs_frame_1, frame_window}, {gs_xyoffset_1, gs_xyoffset_value(0x100, 0x200)}, {gs_prim, prim({.type = 6})},
          {gs_xyz2, (0x100 - 10) | (std::uint64_t{0x200 - 48} << 16)}});
    // The offset in force is (0x100 - 10, 0x200 - 48), which is exactly where the vertex sits. The
    // difference is 0, the pixel centre adds 0.5, and y is then doubled by the line factor to 1.0.
    EXPECT_EQ(gs.vertex_queue[0].position.x, 0.5f);
    EXPECT_EQ(gs.vertex_queue[0].position.y, 1.0f);
}

TEST_F(Drawing, RegisterWritesShapeTheVertexQueue) {
    send({{gs_prim, prim({.type = 6})}, {gs_rgbaq, rgbaq(255, 64, 0, 0x40)}, {gs_xyz2, xyz(1, 1)}});
    EXPECT_EQ(gs.vertex_count, 1u);
    // 0x40 / 0x80 = 0.5 for alpha, while an untextured vertex has its colour channels divided by
    // 255, as the green below shows.
    EXPECT_FLOAT_EQ(gs.vertex_queue[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(gs.vertex_queue[0].color.g, 64.0f / 255.0f);
    send({{gs_prim, prim({.type = 6})}});
    EXPECT_EQ(gs.vertex_count, 0u) << "PRIM empties the queue";

    // Textured vertices count 0x80 as full colour; alpha 0x80 and above is opaque.
    send({{gs_prim, prim({.type = 6, .tme = true})}, {gs_rgbaq, rgbaq(0x40, 0x80, 0xFF, 0xFF)}, {gs_xyz2, xyz(1, 1)}});
    EXPECT_FLOAT_EQ(gs.vertex_queue[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(gs.vertex_queue[0].color.g, 1.0f);
    // 0xFF / 0x80 would be almost 2, so blue is held at 1.
    EXPECT_FLOAT_EQ(gs.vertex_queue[0].color.b, 1.0f);
    EXPECT_FLOAT_EQ(gs.vertex_queue[0].color.a, 1.0f);

    // A PACKED XYZ2 with ADC set adds no vertex.
    std::uint64_t packet[] = {gif_tag({.nloop = 2, .flg = gif_flg_packed, .nreg = 1, .regs = 0x5}).lo,
                              gif_tag({.nloop = 2, .flg = gif_flg_packed, .nreg = 1, .regs = 0x5}).hi,
                              16, std::uint64_t{1} << 47, 32, 0};
    // The count of 3 sent below is in quadwords: the tag and two XYZ2 data. In a datum x is in the
    // low word, and ADC is bit 111 of the quadword, thus bit 47 of the high word.
    send({{gs_prim, prim({.type = 1})}});
    sceDmaSendN(sceDmaGetChan(2), packet, 3);
    EXPECT_EQ(gs.vertex_count, 1u);
    // The vertex left is the second one: (32 - 8) / 16 = 1.5, plus the pixel centre, is 2. The
    // skipped one would have been at 1.
    EXPECT_EQ(gs.vertex_queue[0].position.x, 2.0f);
    EXPECT_TRUE(pc_gs_ok());
}

TEST_F(Drawing, PrimitivesTheGameNeverDrawsAreErrorsAtTheirFirstVertex) {
    // These are the point, the line strip, the separate triangle and the reserved value. The error
    // is sticky, so the reset in each round is needed for the check to speak of that type and not
    // of the one before.
    for (std::uint64_t type : {0u, 2u, 3u, 7u}) {
        SCOPED_TRACE(type);
        pc_gs_game_reset();
        send({{gs_prim, prim({.type = type})}, {gs_xyz2, xyz(1, 1)}});
        EXPECT_FALSE(pc_gs_ok());
        EXPECT_EQ(gs.vertex_count, 0u);
    }
}

TEST_F(Drawing, GalleryVerticesHaveNoPixelCentre) {
    pc_gs_bind_gallery(canvas.renderer());
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    send({{gs_prim, prim({.type = 6})}, {gs_xyz2, gs_xyz2_value(0x6C00, 0x7900)}});
    // The gallery's offset is (0x6C00, 0x7900), so a vertex sent there lands on exactly 0. With
    // the pixel centre used for the game it would land on 0.5.
    EXPECT_EQ(gs.vertex_queue[0].position.x, 0.0f);
    EXPECT_EQ(gs.vertex_queue[0].position.y, 0.0f);
    send({{gs_xyoffset_1, 0}, {gs_frame_1, frame_target}, {gs_scissor_1, gs_scissor_value(0, 1, 0, 1)}});
    EXPECT_EQ(gs.offset_x, 0x6C00) << "the gallery's packets do not move the canvas";
}

TEST_F(Drawing, ConsecutivePrimitivesOfOneStateReachSdlTogether) {
    std::vector<std::uint8_t> white(8 * 8 * 4, 0xFF);
    std::vector<std::uint8_t> grey(8 * 8 * 4, 0x80);
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 300, 1, gs_psm_ct32, 0, 0, 8, 8);
    ASSERT_EQ(sceGsExecLoadImage(&d, white.data()), 0);
    sceGsSetDefLoadImage(&d, 301, 1, gs_psm_ct32, 0, 0, 8, 8);
    ASSERT_EQ(sceGsExecLoadImage(&d, grey.data()), 0);
    const std::uint64_t t_white = tex0({.tbp0 = 300, .tw = 3, .th = 3, .tcc = false});
    const std::uint64_t t_grey = tex0({.tbp0 = 301, .tw = 3, .th = 3, .tcc = false});
    // Sprites are 4 pixels wide and start 6 apart, so they never overlap. TEX0 is written for each
    // one even when it repeats, so the batching has to go by whether the state really differs, not
    // by whether a register was written.
    auto sprites = [](std::initializer_list<std::uint64_t> textures) {
        Writes w{{gs_prim, prim({.type = 6, .tme = true})}, {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)}};
        int i = 0;
        for (std::uint64_t t : textures) {
            w.insert(w.end(), {{gs_tex0_1, t}, {gs_uv, uv(0, 0)}, {gs_xyz2, xyz(i * 6, 40)}, {gs_uv, uv(8, 8)}, {gs_xyz2, xyz(i * 6 + 4, 44)}});
            ++i;
        }
        return w;
    };
    pc_gs_geometry_calls = 0;
    send(sprites({t_white, t_white, t_white, t_white, t_white, t_white}));
    EXPECT_EQ(pc_gs_geometry_calls, 1u);
    pc_gs_geometry_calls = 0;
    send(sprites({t_white, t_grey, t_white, t_grey, t_white, t_grey}));
    // The state changes with each sprite, so nothing can be joined. Grouping the sprites by
    // texture to save calls would change the drawing order.
    EXPECT_EQ(pc_gs_geometry_calls, 6u);
    // The game sends a few primitives at a time: they still reach SDL together at the sync.
    pc_gs_geometry_calls = 0;
    for (int i = 0; i < 5; ++i) send_unsynced(sprites({t_grey}));
    // send_unsynced leaves out the sync, so the five sprites are still waiting. Code that reads
    // pixels or this counter must sync first.
    EXPECT_EQ(pc_gs_geometry_calls, 0u);
    EXPECT_EQ(sceGsSyncPath(0, 0), 0);
    EXPECT_EQ(pc_gs_geometry_calls, 1u);
    send(sprites({t_white, t_grey, t_white, t_grey, t_white, t_grey}));
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_EQ(canvas.pixel(2, 42), (Rgba{255, 255, 255, 255}));
    // Grey texels of 0x80 under a vertex colour of 0x80 stay at 128: full vertex colour means
    // "unchanged", not "doubled".
    EXPECT_EQ(canvas.pixel(8, 42), (Rgba{128, 128, 128, 255}));

    // A line between sprites ends the batch so the order on screen stays the packets' order.
    pc_gs_geometry_calls = 0;
    send(sprites({t_white}) + Writes{{gs_prim, prim({.type = 1})}, {gs_rgbaq, rgbaq(255, 0, 0, 0x80)},
                                     {gs_xyz2, xyz(0, 42)}, {gs_xyz2, xyz(8, 42)}} +
         sprites({t_white}));
    // The two calls are the sprites before and after the line; the line itself is not counted
    // here. One call would mean that the second sprite had been joined to the first and so drawn
    // beneath the line.
    EXPECT_EQ(pc_gs_geometry_calls, 2u);
    EXPECT_EQ(canvas.pixel(2, 42), (Rgba{255, 255, 255, 255})) << "the second sprite covers the line";
    EXPECT_EQ(canvas.pixel(6, 42), (Rgba{255, 0, 0, 255}));
}

TEST_F(Drawing, SkippedFramesStillDrawTheTarget) {
    send({{gs_frame_1, frame_window}, {gs_xyoffset_1, offset_8}});
    send(rect(0, 0, 32, 32, rgbaq(0, 0, 200, 0x80)));
    // Blue at (5, 5) and none at (100, 100) gives the skipped frame a known window picture to
    // leave alone.
    ASSERT_EQ(canvas.pixel(100, 100).b, 0);
    ASSERT_EQ(canvas.pixel(5, 5).b, 200);

    pc_gs_skip_window_draws(true);
    // A skipped frame still counts as begun, so the return value is true; false is what a failure
    // gives.
    EXPECT_TRUE(pc_gs_begin_frame());
    EXPECT_EQ(canvas.pixel(5, 5).b, 200) << "the window is left uncleared";
    send(rect(0, 0, 32, 32, rgbaq(200, 0, 0, 0x80)));
    EXPECT_EQ(canvas.pixel(5, 5).r, 0) << "window draws are dropped";
    send({{gs_frame_1, frame_target}, {gs_xyoffset_1, offset_8}});
    send(rect(0, 0, 32, 32, rgbaq(0, 200, 0, 0x80)));
    EXPECT_EQ(canvas.pixel(5, 5).g, 200) << "the target is still drawn";
    EXPECT_TRUE(pc_gs_ok());
}

// ---- DMA entry points and the sticky error ----

TEST_F(Drawing, AGraphicsFailureStopsEverythingUntilTheNextBinding) {
    // A single quadword whose tag has the invalid format is enough, since the fault lies in the
    // tag itself.
    std::uint64_t bad[] = {gif_tag({.nloop = 1, .flg = gif_flg_bad}).lo, 0};
    sceDmaSendN(sceDmaGetChan(2), bad, 1);
    EXPECT_FALSE(pc_gs_ok());
    EXPECT_EQ(sceGsSyncPath(0, 0), -1);

    send(rect(0, 0, 16, 16, rgbaq(255, 255, 255, 0x80)));
    EXPECT_EQ(canvas.pixel(5, 5), (Rgba{0, 0, 0, 255})) << "later sends draw nothing";
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 400, 1, gs_psm_ct32, 0, 0, 1, 1);
    EXPECT_EQ(sceGsExecLoadImage(&d, pixel), -1);
    // The slot is looked up directly because a return of -1 alone would not show that the image
    // was kept out of memory.
    EXPECT_EQ(pc_gs_image_slot(400).pixels, nullptr) << "later uploads store nothing";
    EXPECT_FALSE(pc_gs_begin_frame());

    pc_gs_game_reset();
    EXPECT_TRUE(pc_gs_ok());
    EXPECT_EQ(sceGsSyncPath(0, 0), 0);
    // The same upload that was refused above now succeeds, so the refusal came from the sticky
    // error and not from the request.
    EXPECT_EQ(sceGsExecLoadImage(&d, pixel), 0);
}

// Each case starts from a clean state with one fault, and the checks after it are the same for
// all: the error is set and the sync reports -1.
TEST_F(Drawing, EveryKindOfFaultSetsTheStickyError) {
    struct Case {
        const char* what;
        void (*act)();
    };
    // The packets are static because the cases are plain function pointers: a lambda converts to
    // one only if it captures nothing, and it can still use static variables.
    static std::uint64_t image_packet[] = {gif_tag({.nloop = 1, .flg = gif_flg_image}).lo, 0, 1, 2};
    static std::uint64_t st_packet[] = {gif_tag({.nloop = 1, .flg = gif_flg_packed, .nreg = 1, .regs = 0x2}).lo,
                                        gif_tag({.nloop = 1, .flg = gif_flg_packed, .nreg = 1, .regs = 0x2}).hi, 0, 0};
    // image_packet serves two different faults. Sent whole, with a count of 2, its IMAGE format is
    // refused; with a count of 1 the tag still announces one quadword of data that lies outside
    // the block.
    const Case cases[] = {
        {"a wrong channel", [] { DmaChannel other{2}; sceDmaSendN(&other, image_packet, 0); }},
        {"a negative count", [] { sceDmaSendN(sceDmaGetChan(2), image_packet, -1); }},
        {"IMAGE data", [] { sceDmaSendN(sceDmaGetChan(2), image_packet, 2); }},
        {"an ST datum", [] { sceDmaSendN(sceDmaGetChan(2), st_packet, 2); }},
        {"a data run past the block", [] { sceDmaSendN(sceDmaGetChan(2), image_packet, 1); }},
        {"STQ texturing", [] {
             // The texture named here exists, since the loop below makes the target anew, so the
             // one thing wrong is fst = false, which asks for STQ coordinates in place of UV.
             send({{gs_tex0_1, tex0({.tbp0 = target_block, .tw = 6, .th = 6})}, {gs_prim, prim({.type = 6, .tme = true, .fst = false})},
                   {gs_xyz2, xyz(0, 0)}, {gs_xyz2, xyz(4, 4)}});
         }},
        {"a missing texture", [] {
             send({{gs_tex0_1, tex0({.tbp0 = 999})}, {gs_prim, prim({.type = 6, .tme = true})}, {gs_xyz2, xyz(0, 0)}, {gs_xyz2, xyz(4, 4)}});
         }},
        {"a refused upload", [] {
             GsLoadImage d{};
             // The buffer width is 0 here, where the other uploads in these tests pass 1.
             sceGsSetDefLoadImage(&d, 1, 0, gs_psm_ct32, 0, 0, 1, 1);
             const std::uint8_t px[4]{};
             EXPECT_EQ(sceGsExecLoadImage(&d, px), -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_gs_game_reset();
        // Made again after each reset because the STQ case uses it as its texture; without it,
        // that case could fail for want of a texture.
        pc_gs_game_target(target_block, 64, 64);
        ASSERT_TRUE(pc_gs_ok());
        c.act();
        EXPECT_FALSE(pc_gs_ok());
        EXPECT_EQ(sceGsSyncPath(0, 0), -1);
    }

    // Unbound: sends do nothing and set no error; there is still nothing to sync with.
    pc_gs_bind_gallery(nullptr);
    sceDmaSendN(sceDmaGetChan(2), image_packet, 2);
    // The same packet sets the error in the "IMAGE data" case above, so a clear flag shows that it
    // was not decoded at all.
    EXPECT_FALSE(gs.error);
    EXPECT_EQ(sceGsSyncPath(0, 0), -1);
    EXPECT_EQ(sceDmaGetChan(1), nullptr);
}

TEST_F(Drawing, ARefusedUploadNamesItsReason) {
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 400, 1, gs_psm_ct32, 0, 0, 1, 1);

    // Unbound: the upload is the fault, and the frame loop's stop line says so.
    pc_gs_bind_gallery(nullptr);
    // Clears what earlier calls left, so the text compared below can only have been set by the
    // upload.
    SDL_ClearError();
    EXPECT_EQ(sceGsExecLoadImage(&d, pixel), -1);
    EXPECT_STREQ(SDL_GetError(), "Graphics: an image upload while not bound");

    // After an earlier fault the upload keeps that fault's reason.
    pc_gs_bind_game(canvas.renderer());
    std::uint64_t bad[] = {gif_tag({.nloop = 1, .flg = gif_flg_image}).lo, 0, 1, 2};
    sceDmaSendN(sceDmaGetChan(2), bad, 2);
    // The upload below is valid and the renderer is bound, so the earlier fault is the sole reason
    // for its refusal.
    ASSERT_FALSE(pc_gs_ok());
    EXPECT_EQ(sceGsExecLoadImage(&d, pixel), -1);
    EXPECT_STREQ(SDL_GetError(), "Graphics: IMAGE data in a GIF packet");
}

// A DMA chain: tags of QWC and ID in their first word, each followed by its data.
struct Chain {
    // Two 64-bit words make one quadword, the unit in which a tag counts its data.
    std::vector<std::uint64_t> words;
    // Without qwc the count is derived from the data: 6 words give 3 quadwords. An explicit qwc, 0
    // included, is written as given, which lets a test announce more data than follows.
    void tag(std::uint32_t id, const std::vector<std::uint64_t>& data, int qwc = -1) {
        const auto count = static_cast<std::uint64_t>(qwc >= 0 ? qwc : static_cast<int>(data.size() / 2));
        words.push_back(count | (std::uint64_t{id} << 28));
        words.push_back(0);
        words.insert(words.end(), data.begin(), data.end());
    }
    std::size_t bytes() const { return words.size() * 8; }
};

// Packs register writes as one PACKED block: a tag, then one quadword for each write with the
// value in the low word and the register's address in the high one. The descriptor 0xE is A+D,
// which takes the target register from the data. Two writes give 2 + 4 = 6 words.
std::vector<std::uint64_t> ad_block(const Writes& writes) {
    std::vector<std::uint64_t> out{gif_tag({.nloop = writes.size(), .flg = gif_flg_packed, .nreg = 1, .regs = 0xE}).lo,
                                   gif_tag({.nloop = writes.size(), .flg = gif_flg_packed, .nreg = 1, .regs = 0xE}).hi};
    for (const auto& [reg, value] : writes) out.insert(out.end(), {value, reg});
    return out;
}

TEST_F(Drawing, ChainsOfCntAndEndTagsAreDecodedInOrder) {
    Chain good;
    // Tag 1 is cnt: its data follows it, and the next tag comes directly after that data. Tag 7 is
    // end: its own data is still sent, and then the chain stops.
    good.tag(1, ad_block(rect(0, 0, 8, 8, rgbaq(255, 0, 0, 0x80))));
    good.tag(7, ad_block(rect(8, 0, 16, 8, rgbaq(0, 255, 0, 0x80))));
    good.tag(1, ad_block(rect(16, 0, 24, 8, rgbaq(0, 0, 255, 0x80))));  // after the end: not read
    pc_dma_send_chain(sceDmaGetChan(2), good.words.data(), good.bytes());
    ASSERT_TRUE(pc_gs_ok());
    EXPECT_EQ(canvas.pixel(4, 4).r, 255);
    EXPECT_EQ(canvas.pixel(12, 4).g, 255);
    // The blue rectangle is well formed and lies within the byte count, so it is the end tag that
    // keeps it from being drawn.
    EXPECT_EQ(canvas.pixel(20, 4).b, 0);

    struct Case {
        const char* what;
        Chain chain;
    };
    std::vector<Case> cases;
    // These are the remaining values of the three-bit ID. The end tag added after each keeps the
    // chain complete, so the ID is the one fault.
    for (std::uint32_t id : {0u, 2u, 3u, 4u, 5u, 6u}) {
        Chain c;
        c.tag(id, ad_block(rect(0, 0, 1, 1, 0)));
        c.tag(7, {});
        cases.push_back({"a tag that is neither cnt nor end", c});
    }
    Chain past;
    // The tag announces 9 quadwords, more than the block behind it holds. The byte count passed
    // along with the chain is what lets the decoder notice.
    past.tag(7, ad_block(rect(0, 0, 1, 1, 0)), 9);
    cases.push_back({"data past the size", past});
    Chain no_end;
    // A cnt tag sends the reader on to a next tag, but the chain's bytes end there, so the reader
    // must stop at the size and report it.
    no_end.tag(1, ad_block(rect(0, 0, 1, 1, 0)));
    cases.push_back({"no end tag", no_end});
    cases.push_back({"no tag at all", Chain{}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc_gs_game_reset();
        pc_dma_send_chain(sceDmaGetChan(2), c.chain.words.data(), c.chain.bytes());
        EXPECT_FALSE(pc_gs_ok());
    }
    pc_gs_game_reset();
    // The size of 16 leaves room for one tag, so the null pointer is what has to be caught, not an
    // empty chain.
    pc_dma_send_chain(sceDmaGetChan(2), nullptr, 16);
    EXPECT_FALSE(pc_gs_ok()) << "a missing chain";
}

}  // namespace
