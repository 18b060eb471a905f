// The wreck setups and their frame lists.
#include "game/enemies/effects_tables.hpp"

namespace {

// Four frame entries whose codes fall by one from `first`.
consteval WreckFrameList wreck_frames(std::uint16_t first) {
    // The even words stay 0 and the odd words take the codes: first = 4887 gives 4887, 4886, 4885,
    // 4884. wrecks_update walks the entries from the last to the first, so on screen the codes
    // rise from 4884 to 4887.
    WreckFrameList words{};
    for (std::size_t i = 0; i < 4; ++i) words[2 * i + 1] = static_cast<std::uint16_t>(first - i);
    return words;
}

consteval WreckSetup setup(std::uint16_t word0, std::int16_t offset_y, std::int16_t offset_x, std::uint16_t size,
                           std::uint16_t word4, std::int16_t release_line) {
    // Word 5, the restart offset, is 12: the fourth and last entry of a list at four bytes each.
    // It must change with the length of the frame lists.
    WreckSetup words{word0, static_cast<std::uint16_t>(offset_y), static_cast<std::uint16_t>(offset_x), size,
                     word4, 12, static_cast<std::uint16_t>(release_line), 0};
    for (std::size_t i = 0; i < 3; ++i) {
        // Words 8 to 13 take three links, high half first, in the pairs that wreck_init reads at 8
        // + 2r and 9 + 2r.
        const SlotPlaceholder link = slot_placeholder(WRECK_SETUP_LINKS + 4 * i);
        words[8 + 2 * i] = link.hi;
        words[9 + 2 * i] = link.lo;
    }
    return words;
}

}  // namespace

constinit const WreckFrameList wreck_frames_00 = wreck_frames(4887);
constinit const WreckFrameList wreck_frames_01 = wreck_frames(4891);
constinit const WreckFrameList wreck_frames_02 = wreck_frames(4895);
constinit const WreckFrameList wreck_frames_03 = wreck_frames(4875);
constinit const WreckFrameList wreck_frames_04 = wreck_frames(4879);
constinit const WreckFrameList wreck_frames_05 = wreck_frames(4879);
constinit const WreckFrameList wreck_frames_06 = wreck_frames(4863);
constinit const WreckFrameList wreck_frames_07 = wreck_frames(4867);
constinit const WreckFrameList wreck_frames_08 = wreck_frames(4871);
constinit const WreckFrameList wreck_frames_09 = wreck_frames(4851);
constinit const WreckFrameList wreck_frames_10 = wreck_frames(4855);
constinit const WreckFrameList wreck_frames_11 = wreck_frames(4859);

// Word 0 becomes the flags of the new wreck, with four times the kind in its low bits. Each
// release line is twice the y offset, as in -512 and -1024.
constinit WreckSetup wreck_setup_0 = setup(0x8000, -512, -512, 0x0210, 1, -1024);
constinit WreckSetup wreck_setup_1 = setup(0x8004, -1536, -1024, 0x0620, 1, -3072);
constinit WreckSetup wreck_setup_2 = setup(0x8008, -2048, -1536, 0x0830, 2, -4096);
constinit WreckSetup wreck_setup_3 = setup(0x800C, -3072, -2304, 0x0C48, 2, -6144);

// Indexed by kind, so the order must agree with the kind bits in word 0 of each setup.
constinit const std::array<WreckSetup*, 4> wreck_setups{&wreck_setup_0, &wreck_setup_1, &wreck_setup_2,
                                                        &wreck_setup_3};

constinit const std::array<const WreckFrameList*, WRECK_FRAME_LIST_COUNT> wreck_frame_lists{
    &wreck_frames_00, &wreck_frames_01, &wreck_frames_02, &wreck_frames_03, &wreck_frames_04, &wreck_frames_05,
    &wreck_frames_06, &wreck_frames_07, &wreck_frames_08, &wreck_frames_09, &wreck_frames_10, &wreck_frames_11};
