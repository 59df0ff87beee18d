#pragma once
// The thread that readies streaming stretchers off the render thread ("lumora-primer"): a
// stretcher asks from any thread, the render thread included, with a wake that takes no lock and
// allocates nothing; the thread then runs every registered stretcher's priming. One per process
// while any stretcher is registered, stopped and joined when the last one leaves.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class LanePrimer {
  public:
    class Client {
      public:
        // Readies what was asked for; runs on the primer's thread.
        virtual void prime_asked() = 0;

      protected:
        ~Client() = default;
    };

    // The process's primer, made when none runs.
    static std::shared_ptr<LanePrimer> shared();
    ~LanePrimer();

    void add(Client* client);
    // Waits while the client is being primed; it is not called again.
    void remove(Client* client);
    // Any thread: have every client's priming run soon.
    void wake();

  private:
    LanePrimer();
    void run();

    std::mutex mutex_;  // guards clients_ and stopping_; held while priming
    std::vector<Client*> clients_;
    bool stopping_ = false;
    std::atomic<std::uint32_t> asks_{0};
    std::thread thread_;
};

}  // namespace audio
