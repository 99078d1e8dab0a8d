#pragma once

// What an outfit piece is put on.
enum class EquipTargetType { none = 0, animation_model = 1, physics_model = 2, ui_image = 3 };
