#pragma once
// The operator test mode.

#include <cstdint>

// Set by the operator test mode.
extern std::uint8_t g_test_mode_entered;

// Boot: test mode timer and flag, and the settings' range check. Does nothing yet: no test mode
// state is kept.
void test_mode_init();
