// The menu's card templates and the containers their copies go in: the collection's sections in
// a scroll view, and the deck's two grids with their counters.
#pragma once

#include "menu/menu_setup.h"
#include "scenes/ui_builder.h"

namespace ps {

struct Content;

// Fills `window` with the collection's scroll view; the templates are parked under `templates`.
CollectionViews AddCollectionView(UiBuilder& ui, Transform* window, Transform* templates,
                                  const Content& content);
DeckViews AddDeckView(UiBuilder& ui, Transform* window, Transform* templates,
                      const Content& content);

}  // namespace ps
