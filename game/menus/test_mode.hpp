#pragma once
// The operator test mode.

#include <cstdint>

// Set by the operator test mode.
extern std::uint8_t g_test_mode_entered;

// Boot, before the settings defaults are set: the operator settings' range check
// (settings_validate), and settings_reset when one is out of range, so that settings a card load
// took without a check never reach a second boot.
void test_mode_init();
