// Weak stand-ins for two neighbours of the result screen: the replay slot list, which the result
// menu closes and draws (closed, it shows nothing), and the menus' return to the stage select or
// the replay list after a run. Where the full definitions are linked in, they replace these.
#include "game/menus/menu.hpp"
#include "game/menus/menu_values.hpp"
#include "game/runtime/system.hpp"

void replay_slots_reset();
int replay_slots_draw();
void menu_reset_keep_sim_rules();
void menu_reset_keep_sim_rules_and_page();

namespace {

constexpr std::uint8_t page_stage_select = 10, page_replay = 11;

void menu_reopen_on(std::uint8_t page) {
    menu_reset();
    menu_settings_restore();
    g_menu_page = page;
    fade_start_in();
}

}  // namespace

__attribute__((weak)) void replay_slots_reset() {}
__attribute__((weak)) int replay_slots_draw() { return 0; }
__attribute__((weak)) void menu_reset_keep_sim_rules() { menu_reopen_on(page_stage_select); }
__attribute__((weak)) void menu_reset_keep_sim_rules_and_page() { menu_reopen_on(page_replay); }
