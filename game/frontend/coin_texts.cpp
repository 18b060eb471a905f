#include "game/frontend/coins.hpp"

void free_play_text_print() {}
void free_play_text_print_p1() {}
void free_play_text_print_p2() {}
void coins_text_print() {}
void coins_text_print_p1() {}
void coins_text_print_p2() {}
void credits_with_coins_text_print() {}
void credits_with_coins_text_print_p1() {}
void credits_with_coins_text_print_p2() {}
void credits_text_print() {}
void credits_text_print_p1() {}
void credits_text_print_p2() {}
