#pragma once
// The deterministic platform for tests: a main queue, timers and background jobs that run
// only when the test drives them, on a fake clock, with background jobs taken in an order
// drawn from a seed; recorders and switches for the desktop services.

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/ui/platform.hpp"

namespace platform::ui {

class TestDispatcher final : public Dispatcher {
public:
    explicit TestDispatcher(std::uint64_t seed = 0);

    void post(Fn<void()> step) override;
    void post_after(Duration delay, Fn<void()> step) override;
    void post_background(Priority priority, Fn<void()> job) override;
    Instant now() const override { return now_; }
    bool is_main_thread() const override { return std::this_thread::get_id() == main_; }

    // Runs posted steps and background jobs until none is left; timers wait for the clock.
    void run_until_parked();
    // Moves the clock forward by delay, running every timer that falls due on the way at its
    // own time, and settles after each.
    void advance_clock(Duration delay);

private:
    bool run_one_step();
    bool run_one_job();

    std::thread::id main_;
    Instant now_{};
    std::mutex mutex_;  // guards steps_ and jobs_, which other threads may post to
    std::vector<Fn<void()>> steps_;
    std::vector<Fn<void()>> jobs_;
    std::multimap<Instant, Fn<void()>> timers_;
    std::mt19937_64 random_;
};

class TestPlatform final : public Platform {
public:
    explicit TestPlatform(std::uint64_t seed = 0);

    std::shared_ptr<Dispatcher> dispatcher() override { return dispatcher_; }
    // Moves with the monotonic clock.
    WallTime wall_now() const override;
    // Runs on_launched and settles; returns at once.
    void run(Fn<void()> on_launched) override;
    void quit() override { ++quit_calls_; }

    void write_clipboard_text(std::string text) override { clipboard_ = std::move(text); }
    std::optional<std::string> read_clipboard_text() override { return clipboard_; }
    void open_url(std::string_view url) override { opened_urls_.emplace_back(url); }
    void reveal(const std::filesystem::path& path) override { revealed_.push_back(path); }

    Appearance appearance() const override { return appearance_; }
    bool reduce_motion() const override { return reduce_motion_; }
    std::vector<std::string> preferred_languages() const override { return languages_; }

    // Driving the clock and the queues.
    TestDispatcher& test_dispatcher() { return *dispatcher_; }
    void run_until_parked() { dispatcher_->run_until_parked(); }
    void advance_clock(Duration delay) { dispatcher_->advance_clock(delay); }
    void set_wall_clock(WallTime time);

    // Switches.
    void set_appearance(Appearance appearance) { appearance_ = appearance; }
    void set_reduce_motion(bool on) { reduce_motion_ = on; }
    void set_preferred_languages(std::vector<std::string> languages) {
        languages_ = std::move(languages);
    }
    void set_clipboard_text(std::optional<std::string> text) { clipboard_ = std::move(text); }

    // Recorders.
    int quit_calls() const { return quit_calls_; }
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    const std::vector<std::filesystem::path>& revealed() const { return revealed_; }

private:
    std::shared_ptr<TestDispatcher> dispatcher_;
    WallTime wall_origin_;  // the wall time at the monotonic clock's zero
    std::optional<std::string> clipboard_;
    std::vector<std::string> opened_urls_;
    std::vector<std::filesystem::path> revealed_;
    Appearance appearance_ = Appearance::Light;
    bool reduce_motion_ = false;
    std::vector<std::string> languages_{"en-US"};
    int quit_calls_ = 0;
};

}  // namespace platform::ui
