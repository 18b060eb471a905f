// Tables of the attract demo: the caption and the scripted demos of the Ivory Crown edition.
//
// Only the first four pairs of each button script are known; the rest of each script keeps its
// length and holds no buttons (pairs of hold 0, buttons 0), so a scripted demo's ship stops
// moving and firing after its opening.
#include "game/frontend/attract_demo.hpp"

const std::uint8_t stage_1_demo_inputs[2 * DEMO_STAGE_1_PAIRS] = {76, 0x00, 24, 0x01, 46, 0x05, 1, 0x15};
const std::uint8_t stage_2_demo_inputs[2 * DEMO_STAGE_2_PAIRS] = {106, 0x00, 18, 0x01, 37, 0x09, 43, 0x08};
const std::uint8_t stage_3_demo_inputs[2 * DEMO_STAGE_3_PAIRS] = {65, 0x00, 9, 0x01, 19, 0x05, 32, 0x04};

const std::array<DemoShip, ATTRACT_DEMO_STAGES> demo_ships{{
    {2, 2, 0, stage_1_demo_inputs, DEMO_STAGE_1_PAIRS},
    {0, 4, 4, stage_2_demo_inputs, DEMO_STAGE_2_PAIRS},
    {2, 6, 8, stage_3_demo_inputs, DEMO_STAGE_3_PAIRS},
}};

const std::uint32_t attract_picture_frames[ATTRACT_PICTURE_FRAMES] = {0x07C70018, 0x086F0018, 0x09170018, 0x09BF0018};
const ArcadeColor attract_picture_palette[16] = {0x00AD, 0x00F1, 0x0136, 0x013C, 0x019D, 0x09DB, 0x01DE, 0x061E,
                                                 0x067E, 0x0EBE, 0x0EDE, 0x0B1F, 0x133F, 0x137F, 0x1FBF, 0x0000};
