/*
 * Draws the picture before the buttons, which report their clicks as they are drawn; without a
 * game only the picture appears.
 */
#include "scripts/controllers/pauseOverlay.h"

#include "engine/engine.h"
#include "scripts/layout.h"

void pauseOverlay::OnGUI() {
  eng::Gui& gui = eng::GuiNow();
  gui.ReferenceScaling(800, 1280);
  gui.Texture(layout::kFull, picture);
  if (!game) return;
  if (gui.Button(resumeRect, resumeBtn)) game->Resume();
  if (gui.Button(restartRect, restartBtn)) game->Restart();
  if (gui.Button(menuRect, menuBtn)) game->Menu();
}
