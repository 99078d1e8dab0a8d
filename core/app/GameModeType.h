/*
 * Labels the kind of a GameMode, which starts as None.
 */
#pragma once
enum class GameModeType { None = 0, Menu = 1, Editor = 2, Game = 3, Map = 4 };
