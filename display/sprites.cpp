// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/views.h"

namespace mapedit {

// Builds the renderer, then the panels on draw page 1, and returns to page 0.
void Views::buildSprites() {
  renderer.build();
  graphics.setDrawPage(1);
  buildPanels();
  graphics.setDrawPage(0);
}

}  // namespace mapedit
