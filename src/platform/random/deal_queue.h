// DealQueue: every shuffled deal of the game (tower, unit and magic cards on both sides) over the
// owner's own fields, which keep their names because the clone list and the state hash read
// them. A cycle is a copy of the deck's non-empty entries shuffled front to back, so one seed
// deals alike on every deck and each side draws from the generator in the same order.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/random/random.h"

namespace ps {

template <class T>
class DealQueue {
public:
    DealQueue(std::vector<T>& queue, Random& random) : _queue(queue), _random(random) {}

    // A fresh cycle of `deck`.
    void Refill(const std::vector<T>& deck) {
        _queue.clear();
        for (const T& entry : deck) {
            if (entry) _queue.push_back(entry);
        }
        ShuffleFrontToBack(_queue, _random);
    }

    // Front to back, `dealt` counting the entries dealt from this cycle: the next entry, after a
    // fresh cycle when this one is dealt out; null when the deck is empty.
    const T* Next(const std::vector<T>& deck, int& dealt) {
        if (dealt >= static_cast<int>(_queue.size())) {
            Refill(deck);
            dealt = 0;
        }
        if (_queue.empty()) return nullptr;
        return &_queue[static_cast<std::size_t>(dealt++)];
    }

    // From the back: the entry on offer, or null with an empty cycle.
    const T* Offered() const { return _queue.empty() ? nullptr : &_queue.back(); }
    // Takes one copy of `entry` out of the cycle; an emptied cycle is refilled from `deck`.
    // Returns true when it refilled.
    bool Take(const T& entry, const std::vector<T>& deck) {
        auto at = std::find(_queue.begin(), _queue.end(), entry);
        if (at != _queue.end()) _queue.erase(at);
        if (!_queue.empty()) return false;
        Refill(deck);
        return true;
    }

private:
    std::vector<T>& _queue;
    Random& _random;
};

}  // namespace ps
