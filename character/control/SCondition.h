/*
 * Life state of a stickman; SController.cpp sets dead in Die.
 */
#pragma once
enum class SCondition : int { alive = 0, dead = 1 };
