/*
 * Numbers the device kinds; an SO_Equipment starts out as None.
 */
#pragma once

enum class EquipmentType { None = 0, Parachute = 1, Hook = 2, Jetpack = 3, SpiderWeb = 4, Balloons = 5 };
