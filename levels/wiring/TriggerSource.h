/*
 * Fixes the numbers of the source choices that TriggerEvent keeps as a field.
 */
#pragma once
enum class TriggerSource { None = 0, Player = 1, Enemy = 2, Rigidbody = 3 };
