#pragma once
// What the bullets read and call of their neighbours, gathered in one place: the player
// support's hyper bullet speed, the bomb block, the ground's side-scroll step and the enemy
// engine's spawn request.

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bombs.hpp"
#include "game/play/player_support.hpp"
