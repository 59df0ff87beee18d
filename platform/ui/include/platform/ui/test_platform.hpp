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
#include "platform/ui/style.hpp"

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

// A window that draws only when the test says so; it records frame requests and titles.
class TestPlatformWindow final : public PlatformWindow {
public:
    TestPlatformWindow(const PlatformWindowOptions& options, std::vector<TestPlatformWindow*>& open);
    ~TestPlatformWindow() override;

    Size content_size() const override { return size_; }
    float scale_factor() const override { return scale_; }
    Appearance appearance() const override { return appearance_; }
    Point pointer_position() const override { return pointer_; }
    void set_title(std::string_view title) override { title_ = title; }
    // Asking to be activated: the desktop grants it.
    void activate() override {
        ++activations_;
        take_focus();
    }
    void minimize() override { minimized_ = true; }
    void zoom() override { maximized_ = !maximized_; }
    bool is_maximized() const override { return maximized_; }
    void toggle_fullscreen() override { fullscreen_ = !fullscreen_; }
    bool is_fullscreen() const override { return fullscreen_; }
    bool is_frameless() const override { return options_.frameless; }
    void close() override { closed_ = true; }
    void start_system_move() override { ++system_moves_; }
    void start_system_resize(Edge edge) override { resize_edges_.push_back(edge); }
    void request_frame() override { frame_requested_ = true; }
    void present(const Scene&) override { ++presented_; }
    void set_callbacks(Fn<void()> on_frame, Fn<void()> on_close, Fn<void()> on_appearance) override {
        on_frame_ = std::move(on_frame);
        on_close_ = std::move(on_close);
        on_appearance_ = std::move(on_appearance);
    }
    void set_input_handler(Fn<void(const InputEvent&)> on_input) override { on_input_ = std::move(on_input); }
    void set_activation_handler(Fn<void()> on_activated) override { on_activated_ = std::move(on_activated); }
    void set_cursor(Cursor cursor) override { cursor_ = cursor; }
    void set_text_input(std::optional<Bounds> caret) override { text_input_ = caret; }
    std::chrono::milliseconds double_click_interval() const override { return std::chrono::milliseconds(400); }
    float double_click_distance() const override { return 5; }

    // Driving it.
    // Draws a frame the way the platform would: clears the request, then asks for the frame.
    void draw_frame();
    // What the user's close button does.
    void press_close() { on_close_(); }
    // The desktop gives this window the focus (a click on it, Alt+Tab).
    void take_focus() {
        if (on_activated_) on_activated_();
    }
    void set_content_size(Size size) { size_ = size; }
    void set_scale_factor(float scale) { scale_ = scale; }
    // Tells the window when the appearance changes.
    void set_appearance(Appearance appearance);
    void set_pointer_position(Point p) { pointer_ = p; }
    // What the user's pointer does: moves the pointer there and reports the event.
    void send_input(const InputEvent& event);
    // The cursor the window last asked for.
    Cursor cursor() const { return cursor_; }
    // The caret of the focused text input as of the last frame, if one has focus.
    std::optional<Bounds> text_input() const { return text_input_; }

    bool frame_requested() const { return frame_requested_; }
    const std::string& title() const { return title_; }
    int presented() const { return presented_; }
    bool closed() const { return closed_; }
    int system_moves() const { return system_moves_; }
    const std::vector<Edge>& resize_edges() const { return resize_edges_; }
    int activations() const { return activations_; }
    bool maximized() const { return maximized_; }
    bool minimized() const { return minimized_; }
    const PlatformWindowOptions& options() const { return options_; }

private:
    std::vector<TestPlatformWindow*>& open_;
    PlatformWindowOptions options_;
    Size size_;
    float scale_ = 1;
    Appearance appearance_ = Appearance::Light;
    Point pointer_;
    std::string title_;
    bool frame_requested_ = false;
    bool fullscreen_ = false;
    bool maximized_ = false;
    bool minimized_ = false;
    bool closed_ = false;
    int presented_ = 0;
    int system_moves_ = 0;
    std::vector<Edge> resize_edges_;
    int activations_ = 0;
    Fn<void()> on_frame_;
    Fn<void()> on_close_;
    Fn<void()> on_appearance_;
    Fn<void()> on_activated_;
    Fn<void(const InputEvent&)> on_input_;
    Cursor cursor_{};
    std::optional<Bounds> text_input_;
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

    // Panels wait until the test answers them.
    void prompt_for_paths(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer) override;
    void prompt_for_new_path(const std::filesystem::path& directory, const std::string& suggested_name,
                             OneshotSender<NewPathAnswer> answer) override;
    // Answered by the prompt responder when one is set; otherwise the window draws its own.
    std::optional<OneshotReceiver<std::optional<std::size_t>>> native_prompt(const PromptRequest& request) override;

    Appearance appearance() const override { return appearance_; }
    bool reduce_motion() const override { return reduce_motion_; }
    void set_reduce_motion_handler(Fn<void()> on_change) override { reduce_motion_changed_ = std::move(on_change); }
    WindowButtonLayout window_button_layout() const override { return button_layout_; }
    void set_window_buttons_handler(Fn<void()> on_change) override { buttons_changed_ = std::move(on_change); }
    std::vector<std::string> preferred_languages() const override { return languages_; }
    // Folders under /tmp/lumora-test-folders unless set.
    std::filesystem::path standard_folder(StandardFolder folder) const override;
    void set_terminate_handler(Fn<bool()> handler) override { terminate_handler_ = std::move(handler); }
    void set_session_end_handler(Fn<void()> handler) override { session_end_handler_ = std::move(handler); }
    void set_open_urls_handler(Fn<void(std::vector<std::string>)> handler) override {
        open_urls_handler_ = std::move(handler);
    }
    // The window takes the platform's appearance.
    std::unique_ptr<PlatformWindow> open_window(const PlatformWindowOptions& options) override;
    // The windows that exist, in the order they were opened.
    const std::vector<TestPlatformWindow*>& opened_windows() const { return windows_; }

    // Driving the clock and the queues.
    TestDispatcher& test_dispatcher() { return *dispatcher_; }
    void run_until_parked() { dispatcher_->run_until_parked(); }
    void advance_clock(Duration delay) { dispatcher_->advance_clock(delay); }
    void set_wall_clock(WallTime time);

    // Switches.
    void set_appearance(Appearance appearance) { appearance_ = appearance; }
    // The desktop's setting changes, which the handler hears of.
    void set_reduce_motion(bool on) {
        if (on == reduce_motion_) return;
        reduce_motion_ = on;
        if (reduce_motion_changed_) reduce_motion_changed_();
    }
    void set_preferred_languages(std::vector<std::string> languages) {
        languages_ = std::move(languages);
    }
    void set_clipboard_text(std::optional<std::string> text) { clipboard_ = std::move(text); }
    void set_standard_folder(StandardFolder folder, std::filesystem::path path) { folders_[folder] = std::move(path); }
    // The desktop's button layout changes, which the handler hears of.
    void set_window_button_layout(std::string_view text) {
        button_layout_ = WindowButtonLayout::parse(text);
        if (buttons_changed_) buttons_changed_();
    }
    // Answers each prompt the window asks the platform for; without one the window draws it.
    void set_prompt_responder(Fn<std::optional<std::size_t>(const PromptRequest&)> responder) {
        prompt_responder_ = std::move(responder);
    }

    // The desktop's side.
    // A request to quit from outside, as SIGTERM makes it; true when the application quits.
    bool request_terminate() { return terminate_handler_ && terminate_handler_(); }
    // The session ends without interaction, as a logout without questions does.
    void end_session() {
        if (session_end_handler_) session_end_handler_();
    }
    // Files the desktop asks the application to open.
    void open_urls(std::vector<std::string> urls) {
        if (open_urls_handler_) open_urls_handler_(std::move(urls));
    }
    // The file panels waiting for an answer, oldest first, and answering the oldest; false
    // when none waits.
    const std::vector<PathPromptOptions>& path_panels() const { return path_panel_options_; }
    bool answer_path_panel(PathsAnswer answer);
    struct NewPathPanel {
        std::filesystem::path directory;
        std::string suggested_name;
    };
    const std::vector<NewPathPanel>& new_path_panels() const { return new_path_panel_requests_; }
    bool answer_new_path_panel(NewPathAnswer answer);
    const std::vector<PromptRequest>& native_prompts() const { return native_prompts_; }

    // Recorders.
    int quit_calls() const { return quit_calls_; }
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    const std::vector<std::filesystem::path>& revealed() const { return revealed_; }

private:
    std::shared_ptr<TestDispatcher> dispatcher_;
    std::vector<TestPlatformWindow*> windows_;
    WallTime wall_origin_;  // the wall time at the monotonic clock's zero
    std::optional<std::string> clipboard_;
    std::vector<std::string> opened_urls_;
    std::vector<std::filesystem::path> revealed_;
    Appearance appearance_ = Appearance::Light;
    bool reduce_motion_ = false;
    std::vector<std::string> languages_{"en-US"};
    int quit_calls_ = 0;
    std::map<StandardFolder, std::filesystem::path> folders_;
    Fn<bool()> terminate_handler_;
    Fn<void()> session_end_handler_;
    Fn<void(std::vector<std::string>)> open_urls_handler_;
    Fn<void()> reduce_motion_changed_;
    Fn<void()> buttons_changed_;
    WindowButtonLayout button_layout_ = WindowButtonLayout::parse(WindowButtonLayout::default_text);
    Fn<std::optional<std::size_t>(const PromptRequest&)> prompt_responder_;
    std::vector<PromptRequest> native_prompts_;
    std::vector<PathPromptOptions> path_panel_options_;
    std::vector<OneshotSender<PathsAnswer>> path_panel_answers_;
    std::vector<NewPathPanel> new_path_panel_requests_;
    std::vector<OneshotSender<NewPathAnswer>> new_path_panel_answers_;
};

}  // namespace platform::ui
