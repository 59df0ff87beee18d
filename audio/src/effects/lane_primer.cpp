/*
 * Runs one background thread that sleeps on a counter and primes every registered client when the
 * counter moves. Wakes that arrive during a pass are merged into one further pass, because the
 * counter then differs from the value last seen.
 */
#include "lane_primer.hpp"

#include <pthread.h>

#include <algorithm>

namespace audio {

std::shared_ptr<LanePrimer> LanePrimer::shared() {
    static std::mutex made;
    // Held weakly so that this static does not keep the thread alive after the last user lets go.
    static std::weak_ptr<LanePrimer> current;
    const std::lock_guard lock(made);
    if (auto running = current.lock()) return running;
    std::shared_ptr<LanePrimer> fresh(new LanePrimer());
    current = fresh;
    return fresh;
}

LanePrimer::LanePrimer() : thread_([this] { run(); }) {}

LanePrimer::~LanePrimer() {
    {
        const std::lock_guard lock(mutex_);
        // Set before the wake: otherwise the thread could use up the wake, find the flag still
        // false and sleep again, and join would not return.
        stopping_ = true;
    }
    wake();
    thread_.join();
}

void LanePrimer::add(Client* client) {
    const std::lock_guard lock(mutex_);
    clients_.push_back(client);
}

void LanePrimer::remove(Client* client) {
    const std::lock_guard lock(mutex_);
    std::erase(clients_, client);
}

void LanePrimer::wake() {
    asks_.fetch_add(1, std::memory_order_release);
    asks_.notify_one();
}

void LanePrimer::run() {
    pthread_setname_np(pthread_self(), "lumora-primer");
    for (std::uint32_t seen = 0;;) {
        asks_.wait(seen, std::memory_order_acquire);
        seen = asks_.load(std::memory_order_acquire);
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        for (Client* client : clients_) client->prime_asked();
    }
}

}  // namespace audio
