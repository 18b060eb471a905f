#pragma once
// The second edition's own menu page, page 23 "GAME OPTION": the player type (TYPE-A, TYPE-B) and
// the doll type (three dolls) on rows 1 and 2, EXIT on row 3. Its state lives with the menu's
// (menu.hpp: step, remembered row, text fade and alpha; menu_values.hpp: the two values). No row
// of any page leads to it and nothing outside the page reads its values. ember-mode only.

#include "game/edition/edition.hpp"

#if EMBER_EDITION
// Page 23 of the menu's page machine: step 0 places the rows for their slide-in and fades the
// text and the help in, step 1 waits for the rows, step 2 takes input, step 3 has left.
void menu_ember_option_page();
void menu_ember_option_step0();
void menu_ember_option_step1();
// Up and down move over rows 1-3 with wrap; otherwise left and right change the value of rows 1
// and 2 with wrap; cross goes to EXIT and leaves, circle on EXIT leaves (music and effects stop,
// the main page fades back in on the row it left from).
void menu_ember_option_step2();
// The value change of rows 1 and 2 alone.
void menu_ember_option_adjust();
// Every frame from menu_draw: steps the text fade and, while the text shows, queues the rows with
// their values and the arrows of the remembered row.
void menu_ember_option_draw();
// The help text of the page's remembered row; null for none.
const char* menu_ember_option_help_text();
#endif
