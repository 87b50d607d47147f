// The stage behind the deck window: the menu's camera and light over two rows of stands, and
// one 3-D character per tower and unit card, shrunk away until its card is in the deck.
#pragma once

namespace ps {

struct Content;
class MenuCharacters;
class Scene;

MenuCharacters* AddMenuStage(Scene& scene, const Content& content);

}  // namespace ps
