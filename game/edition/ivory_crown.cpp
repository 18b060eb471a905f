/*
 * Defines one zero-initialised 32-bit word, only when EMBER_EDITION is off.
 */
#include "game/edition/edition.hpp"

#if !EMBER_EDITION
std::uint32_t g_ivory_crown_active;
#endif
