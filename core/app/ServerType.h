/*
 * Names the server choices; SO_App starts with None.
 */
#pragma once
enum class ServerType { None = 0, Local = 1, Production = 2 };
