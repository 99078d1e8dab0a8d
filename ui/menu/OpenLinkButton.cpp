/*
 * Wires the button on the same object so that a click hands url to URIOpener; without a button
 * nothing is wired.
 */
#include "ui/menu/OpenLinkButton.h"

#include "engine/Registry.h"
#include "engine/ui/Selectable.h"
#include "ui/popups/URIOpener.h"

TUMBLER_COMPONENT(OpenLinkButton);

void OpenLinkButton::Awake() {
  if (auto* b = GetComponent<engine::Button>()) {
    engine::Ref<OpenLinkButton> self(this);
    b->onClick.AddListener([self] {
      if (auto* o = self.get()) o->OpenLink();
    });
  }
}

void OpenLinkButton::OpenLink() { URIOpener::OpenURI(url); }
