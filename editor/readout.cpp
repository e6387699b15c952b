// Placeholder until the readout lands.
#include "editor/edit_screen.h"

namespace mapedit {

void EditScreen::showReadout() {
  if (state.zoomActive) return;
  drawCursor();
}
void EditScreen::findCharacterAt() {}
void EditScreen::showLocationInfo() {}
void EditScreen::appendRaceTitle() {}

}  // namespace mapedit
