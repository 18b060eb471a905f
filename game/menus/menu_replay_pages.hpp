#pragma once
// The menu's replay pages: page 11 "REPLAY" (the card's replays) and page 22 "SUPER REPLAY"
// (the disc's demo replays). The replay slot list is their content; a replay loaded from it
// closes the menu for its playback.

#include <cstdint>

// Help texts of the two pages.
extern const char* const g_menu_replay_help[1];
#if !EMBER_EDITION
extern const char* const g_menu_super_replay_help[1];
#endif

// Page routines (the dispatcher runs menu_file_select_page for page 11 and
// menu_super_replay_page for page 22) and their steps: 0 opens the list, 1 takes the cursor, 2
// runs the list once a frame.
void menu_file_select_step0();
void menu_super_replay_step0();
void menu_replay_step2();
void menu_super_replay_step2();
// Steps 0 and 1 of a page of the card's or the disc's replay list (pages 11, 20, 22): step 0 puts
// the page's single row in place, fades the help box in and opens the list for loading; step 1
// takes the cursor.
void menu_file_select_open(std::uint8_t from_disc);
void menu_file_select_take_cursor();
// The fade step of the shared page record, then the slot list of pages 11, 20 and 22.
void menu_file_select_draw();
// The help text of page 11 or 22, or null (page 11 shows none while its list opens, scans,
// saves or loads).
const char* menu_replay_page_help(int page);
// After a playback chosen on these pages (the menu was reset): the list the replay came from
// opens again in its input step, and the screen fades in.
void menu_replay_pages_reopen();
