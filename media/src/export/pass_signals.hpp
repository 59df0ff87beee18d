#pragma once
// How an encoder announces its passes to the movie writer: one signal each time its next pass,
// or the end of its passes, is ready. Signals may come from any thread; the writer waits for
// them with a time-out and learns when none can come any more.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace media {

class PassSignals {
  public:
    enum class Wait : std::uint8_t { Signal, TimedOut, Closed };

    // One more signal; ignored once closed.
    void post();
    // No signal comes after the ones already posted.
    void close();
    // Takes one posted signal, waiting up to `limit` for it; Closed once every signal was taken
    // and the sender is gone.
    Wait wait(std::chrono::milliseconds limit);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint32_t pending_ = 0;
    bool closed_ = false;
};

// The encoder's end of the signals: dropping it closes them.
class PassSender {
  public:
    explicit PassSender(std::shared_ptr<PassSignals> signals) : signals_(std::move(signals)) {}
    PassSender(PassSender&&) noexcept = default;
    PassSender& operator=(PassSender&&) = delete;
    ~PassSender();

    void post() { signals_->post(); }

  private:
    std::shared_ptr<PassSignals> signals_;
};

}  // namespace media
