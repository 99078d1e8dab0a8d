/*
 * Builds the rating panel in code on a canvas of its own: a shade over the whole screen, a centred
 * box with texts and stars, and a close button. The component sits on the canvas's own game
 * object, so Close removes everything by destroying that one object.
 */
#include "online/services/RatingPanel.h"

#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/locale/Localization.h"
#include "ui/popups/CodeBuiltUI.h"

TUMBLER_COMPONENT(RatingPanel);

RatingPanel* RatingPanel::Open() {
  engine::Canvas* canvas = CodeBuiltUI::Canvas("RatingPanel", SortingOrder);
  auto* panel = canvas->gameObject()->AddComponent<RatingPanel>();
  CodeBuiltUI::Image(canvas, "Shade", {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color{0, 0, 0, 0.6f});
  engine::Image* box = CodeBuiltUI::Image(canvas, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 620},
                                          engine::Color{0.96f, 0.96f, 0.98f, 1});
  CodeBuiltUI::Text(box, "Title", {0, 0.7f}, {1, 1}, {0, 0}, {-60, 0}, 64, engine::Color{0.17f, 0.18f, 0.22f, 1},
                    engine::Localization::Get("RATE_PANEL_TITLE"));
  CodeBuiltUI::Text(box, "Text", {0, 0.52f}, {1, 0.72f}, {0, 0}, {-60, 0}, 44, engine::Color{0.3f, 0.32f, 0.38f, 1},
                    engine::Localization::Get("RATE_PANEL_TEXT"));
  // Offsets run from the box's middle: i = 0 to 4 gives x = -300, -150, 0, 150, 300. At 110 wide,
  // the stars stand 40 apart. No listener is attached to them.
  for (int i = 0; i < 5; ++i)
    CodeBuiltUI::Image(box, "Star" + std::to_string(i), {0.5f, 0.4f}, {0.5f, 0.4f}, {(i - 2) * 150.0f, 0},
                       {110, 110}, engine::Color{1, 0.78f, 0.1f, 1});
  engine::Button* close = CodeBuiltUI::Button(box, "Close", {0.5f, 0}, {0, 100}, {360, 120},
                                              engine::Color{0.26f, 0.55f, 0.89f, 1},
                                              engine::Localization::Get("CLOSE"));
  // The listener goes through a Ref and tests it instead of keeping the raw pointer, so a click
  // that finds no panel does nothing.
  engine::Ref<RatingPanel> self(panel);
  close->onClick.AddListener([self] {
    if (auto* p = self.get()) p->Close();
  });
  Log::Info("Store rating panel shown");
  return panel;
}

void RatingPanel::Close() { engine::Object::Destroy(gameObject()); }
