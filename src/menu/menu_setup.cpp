/*
 * Attaches the menu's managers to one object and fills their fields by hand from the content and
 * the views handed in. The deck and the collection list the same tower and unit records, so both
 * see a change made to either. Nothing is built here: the cards and the first window come later,
 * from the managers' own start-up.
 */
#include "menu/menu_setup.h"

#include "content/content.h"
#include "menu/collection.h"
#include "menu/equipment.h"
#include "menu/menu_windows.h"
#include "platform/ui/controls.h"

namespace ps {

CollectionManager* AddCollection(GameObject& managers, Content& content,
                                 const CollectionViews& views) {
    auto* collection = managers.AddComponent<CollectionManager>();
    // These are addresses of the content's own elements, so the content must outlive the managers
    // and its lists must not move their elements afterwards.
    for (TowerData& t : content.Towers)
        collection->_allTowers.push_back(&t);
    for (EnemyWaveParams& u : content.Units)
        collection->_allBots.push_back(&u);
    for (const Magic& m : content.Magics)
        collection->_allMagic.push_back(&m);
    collection->_towerMenuButton = views.towerCard;
    collection->_botMenuButton = views.botCard;
    collection->_magicMenuButton = views.magicCard;
    collection->_towerRoot = views.towerRoot;
    collection->_botRoot = views.botRoot;
    collection->_magicRoot = views.magicRoot;
    return collection;
}

EquipmentManager* AddEquipment(GameObject& managers, Content& content, const DeckViews& views) {
    // The deck's Awake reads the limit, records, templates and roots, so it must not run until the
    // assignments below are done.
    auto* deck = managers.AddComponent<EquipmentManager>();
    deck->_maxSelected = content.Battle.DeckLimit;
    for (TowerData& t : content.Towers)
        deck->_allTowers.push_back(&t);
    for (EnemyWaveParams& u : content.Units)
        deck->_allBots.push_back(&u);
    deck->_towerButton = views.towerCard;
    deck->_botButton = views.botCard;
    deck->_rootTower = views.towerRoot;
    deck->_rootBots = views.botRoot;
    deck->_selectedTowersText = views.towersCounter;
    deck->_selectedBotsText = views.botsCounter;
    deck->_menuCharacters = views.characters;
    return deck;
}

MenuUIWindowsController* AddMenuWindows(GameObject& managers,
                                        const std::vector<BottomUIButton*>& buttons,
                                        const std::vector<MenuWindow*>& windows,
                                        BottomUIButton* start) {
    auto* controller = managers.AddComponent<MenuUIWindowsController>();
    for (BottomUIButton* b : buttons) {
        controller->_buttons.emplace_back(b);
        // The back reference and the listener are both needed: Onlick does nothing while
        // _controller is null. Entries of `buttons` must not be null, as they are dereferenced
        // here.
        b->_controller = controller;
        if (auto* tap = b->GetComponent<Button>()) tap->AddListener(b, &BottomUIButton::Onlick);
    }
    for (MenuWindow* w : windows)
        controller->_windows.emplace_back(w);
    // May be null, in which case the menu opens with no window until a button is tapped.
    controller->_startButton = start;
    return controller;
}

}  // namespace ps
