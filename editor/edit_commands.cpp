// Placeholder until the edit commands land.
#include "editor/edit_screen.h"

namespace mapedit {

void EditScreen::showImpossible() {}
void EditScreen::changeTerrain() {}
void EditScreen::toggleTunnel() {}
void EditScreen::toggleMist() {}
void EditScreen::takeCell() {}
void EditScreen::dropCell() {}

}  // namespace mapedit
