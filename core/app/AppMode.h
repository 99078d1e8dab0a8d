/*
 * Numbers the app modes; SO_App stores one and starts at Default.
 */
#pragma once
enum class AppMode { Default = 0, Cheat = 1 };
