#pragma once
// The runner's pad script from the menus to the first super replay: START on the ranking and on
// the title (735, 745), down to SIMULATION MODE and circle (825, 845), down four times to SUPER
// REPLAY and circle (905 to 945), circle on NO.01 (965).

namespace test_support {

inline constexpr char super_replay_first_slot_script[] =
    "735 0 0800\n737 0 0000\n"
    "745 0 0800\n747 0 0000\n"
    "825 0 4000\n827 0 0000\n"
    "845 0 0020\n847 0 0000\n"
    "905 0 4000\n907 0 0000\n"
    "915 0 4000\n917 0 0000\n"
    "925 0 4000\n927 0 0000\n"
    "935 0 4000\n937 0 0000\n"
    "945 0 0020\n947 0 0000\n"
    "965 0 0020\n967 0 0000\n";

}  // namespace test_support
