#pragma once
// CallbackSet: callbacks registered under a key, called in registration order. A callback may
// end its own or another registration while it runs; callbacks added during a call wait for
// the next one.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/subscription.hpp"

namespace platform::ui::detail {

template <class Key, class Callback>
class CallbackSet {
public:
    Subscription insert(const Key& key, Callback callback) {
        std::uint64_t id = state_->next_id++;
        state_->entries[key].emplace(id, Entry{std::move(callback)});
        return Subscription([weak = std::weak_ptr<State>(state_), key, id] {
            if (auto state = weak.lock()) state->remove(key, id);
        });
    }

    // Calls invoke(callback) -> bool keep for each callback of key; false removes it.
    template <class Invoke>
    void call(const Key& key, Invoke&& invoke) {
        auto found = state_->entries.find(key);
        if (found == state_->entries.end()) return;
        std::vector<std::uint64_t> ids;
        for (auto& [id, entry] : found->second) ids.push_back(id);
        std::shared_ptr<State> state = state_;
        for (std::uint64_t id : ids) {
            Entry* entry = state->find(key, id);
            if (!entry || entry->removed) continue;
            Callback callback = std::move(entry->callback);
            entry->calling = true;
            bool keep = invoke(callback);
            entry = state->find(key, id);
            if (!entry) continue;
            entry->calling = false;
            if (keep && !entry->removed) {
                entry->callback = std::move(callback);
            } else {
                state->erase(key, id);
            }
        }
    }

    // Ends every registration under key.
    void remove_key(const Key& key) {
        auto found = state_->entries.find(key);
        if (found == state_->entries.end()) return;
        std::vector<std::uint64_t> ids;
        for (auto& [id, entry] : found->second) ids.push_back(id);
        for (std::uint64_t id : ids) state_->remove(key, id);
    }

private:
    struct Entry {
        Callback callback;
        bool calling = false;
        bool removed = false;
    };

    struct State {
        std::map<Key, std::map<std::uint64_t, Entry>> entries;
        std::uint64_t next_id = 0;

        Entry* find(const Key& key, std::uint64_t id) {
            auto k = entries.find(key);
            if (k == entries.end()) return nullptr;
            auto e = k->second.find(id);
            return e == k->second.end() ? nullptr : &e->second;
        }
        void erase(const Key& key, std::uint64_t id) {
            auto k = entries.find(key);
            if (k == entries.end()) return;
            k->second.erase(id);
            if (k->second.empty()) entries.erase(k);
        }
        // A running callback is only marked; the call that runs it drops it afterwards.
        void remove(const Key& key, std::uint64_t id) {
            Entry* entry = find(key, id);
            if (!entry) return;
            if (entry->calling) {
                entry->removed = true;
            } else {
                Callback doomed = std::move(entry->callback);
                erase(key, id);
            }
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform::ui::detail
