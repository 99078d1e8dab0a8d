/*
 * Tells whether a hand holds something; SPController switches it.
 */
#pragma once
enum class GrabLimbState : int { none = 0, grab = 1 };
