/*
 * Gives tests a platform whose work, time and answers they control. Steps, background jobs and
 * timers wait in queues until the test runs them, on the thread that does so; run_until_parked
 * drains steps and jobs, and advance_clock moves time from timer to timer. The seed decides the
 * order of jobs, so the same seed and the same posts give the same order. Windows hand simulated
 * events to their callbacks, and path panels queue until answered.
 */
#include "platform/ui/test_platform.hpp"

namespace platform::ui {

TestDispatcher::TestDispatcher(std::uint64_t seed)
    : main_(std::this_thread::get_id()), random_(seed) {}

void TestDispatcher::post(Fn<void()> step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
}

void TestDispatcher::post_after(Duration delay, Fn<void()> step) {
    // Unlike the two queues, timers_ and now_ are used without the lock, so this belongs on the
    // thread that advances the clock.
    timers_.emplace(now_ + delay, std::move(step));
}

void TestDispatcher::post_background(Priority, Fn<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

bool TestDispatcher::run_one_step() {
    Fn<void()> step;
    {
        // The step is taken out under the lock but runs after its release, so that it can itself
        // post.
        std::lock_guard lock(mutex_);
        if (steps_.empty()) return false;
        step = std::move(steps_.front());
        steps_.erase(steps_.begin());
    }
    step();
    return true;
}

bool TestDispatcher::run_one_job() {
    Fn<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty()) return false;
        // The empty check above keeps size() - 1 from wrapping. With three jobs pick is 0, 1 or 2,
        // so a later job may run first.
        std::size_t pick = std::uniform_int_distribution<std::size_t>(0, jobs_.size() - 1)(random_);
        job = std::move(jobs_[pick]);
        jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    job();
    return true;
}

void TestDispatcher::run_until_parked() {
    // Goes back to the steps after a job, since the job may have posted some. Returns once both
    // queues are empty; waiting timers do not hold it up.
    for (;;) {
        while (run_one_step()) {
        }
        if (!run_one_job()) return;
    }
}

void TestDispatcher::advance_clock(Duration delay) {
    const Instant target = now_ + delay;
    // Settles work already queued, which may itself set timers due by the target.
    run_until_parked();
    while (!timers_.empty() && timers_.begin()->first <= target) {
        auto due = timers_.begin();
        // The clock stands at the timer's own time while it runs, so delays set from it count from
        // there. Advancing from 0 to 10 with a timer at 3 that sets another 4 later runs them at 3
        // and 7, then ends at 10.
        now_ = due->first;
        Fn<void()> step = std::move(due->second);
        timers_.erase(due);
        step();
        run_until_parked();
    }
    now_ = target;
}

TestPlatform::TestPlatform(std::uint64_t seed)
    : dispatcher_(std::make_shared<TestDispatcher>(seed)),
      wall_origin_(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1)) {}

void TestPlatform::run(Fn<void()> on_launched) {
    dispatcher_->post(std::move(on_launched));
    dispatcher_->run_until_parked();
}

WallTime TestPlatform::wall_now() const {
    return wall_origin_ +
           std::chrono::duration_cast<WallTime::duration>(dispatcher_->now().time_since_epoch());
}

void TestPlatform::set_wall_clock(WallTime time) {
    // Takes off the time the clock has run, which wall_now adds back, so wall_now gives this time
    // at once and moves on with the clock.
    wall_origin_ =
        time - std::chrono::duration_cast<WallTime::duration>(dispatcher_->now().time_since_epoch());
}

}  // namespace platform::ui

namespace platform::ui {

TestPlatformWindow::TestPlatformWindow(const PlatformWindowOptions& options,
                                       std::vector<TestPlatformWindow*>& open)
    : open_(open), options_(options), size_(options.size), title_(options.title) {
    open_.push_back(this);
}

TestPlatformWindow::~TestPlatformWindow() { std::erase(open_, this); }

void TestPlatformWindow::set_appearance(Appearance appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    if (on_appearance_) on_appearance_();
}

void TestPlatformWindow::draw_frame() {
    frame_requested_ = false;
    if (on_frame_) on_frame_();
}

void TestPlatformWindow::send_input(const InputEvent& event) {
    std::visit(
        [&](const auto& e) {
            // Events without a position leave the pointer where it was. It moves before the
            // callback, which thus sees the new place.
            if constexpr (requires { e.position; }) pointer_ = e.position;
        },
        event);
    if (on_input_) on_input_(event);
}

std::unique_ptr<PlatformWindow> TestPlatform::open_window(const PlatformWindowOptions& options) {
    auto window = std::make_unique<TestPlatformWindow>(options, windows_);
    window->set_appearance(appearance_);
    return window;
}

}  // namespace platform::ui

namespace platform::ui {

void TestPlatform::prompt_for_paths(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer) {
    // Options and answers are parallel queues: they grow together here and lose their fronts
    // together in answer_path_panel, so the oldest prompt is answered first.
    path_panel_options_.push_back(options);
    path_panel_answers_.push_back(std::move(answer));
}

bool TestPlatform::answer_path_panel(PathsAnswer answer) {
    if (path_panel_answers_.empty()) return false;
    OneshotSender<PathsAnswer> sender = std::move(path_panel_answers_.front());
    path_panel_answers_.erase(path_panel_answers_.begin());
    path_panel_options_.erase(path_panel_options_.begin());
    std::move(sender).send(std::move(answer));
    return true;
}

void TestPlatform::prompt_for_new_path(const std::filesystem::path& directory, const std::string& suggested_name,
                                       OneshotSender<NewPathAnswer> answer) {
    new_path_panel_requests_.push_back({directory, suggested_name});
    new_path_panel_answers_.push_back(std::move(answer));
}

bool TestPlatform::answer_new_path_panel(NewPathAnswer answer) {
    if (new_path_panel_answers_.empty()) return false;
    OneshotSender<NewPathAnswer> sender = std::move(new_path_panel_answers_.front());
    new_path_panel_answers_.erase(new_path_panel_answers_.begin());
    new_path_panel_requests_.erase(new_path_panel_requests_.begin());
    std::move(sender).send(std::move(answer));
    return true;
}

std::optional<OneshotReceiver<std::optional<std::size_t>>> TestPlatform::native_prompt(const PromptRequest& request) {
    if (!prompt_responder_) return std::nullopt;
    native_prompts_.push_back(request);
    auto [sender, receiver] = oneshot<std::optional<std::size_t>>();
    // Sent before the receiver is returned, so the caller gets one whose answer is already there.
    std::move(sender).send(prompt_responder_(request));
    return std::move(receiver);
}

std::filesystem::path TestPlatform::standard_folder(StandardFolder folder) const {
    // An entry in folders_ wins over the fixed paths below, which are just named here, not
    // created.
    if (auto found = folders_.find(folder); found != folders_.end()) return found->second;
    const std::filesystem::path root = "/tmp/lumora-test-folders";
    switch (folder) {
        case StandardFolder::Home: return root / "home";
        case StandardFolder::Videos: return root / "home/Videos";
        case StandardFolder::Pictures: return root / "home/Pictures";
        case StandardFolder::Documents: return root / "home/Documents";
        case StandardFolder::Temp: return root / "tmp";
    }
    return root;
}

}  // namespace platform::ui
