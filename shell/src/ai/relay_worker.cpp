#include "relay_worker.hpp"

namespace shell::ai {
namespace {

constexpr std::string_view kTimedOut =
    "The app did not answer in time. Ask the user to check the app.";

ReplyResult tool_failure(std::string_view message) {
    return std::unexpected(ToolError{ToolErrorCode::Failed, std::string(message)});
}

}  // namespace

struct RelayWorker::Job {
    RelayedCall call;
    BridgeLink::RelayTicket ticket = 0;
    std::chrono::steady_clock::time_point deadline;
    bool answered = false;
};

struct RelayWorker::State {
    std::shared_ptr<BridgeLink> link;
    std::chrono::milliseconds deadline;
    std::chrono::milliseconds least_time_to_send;
    Answer answer;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> waiting;  // in the order of their deadlines
    std::shared_ptr<Job> running;
    bool closing = false;
};

RelayWorker::RelayWorker(std::shared_ptr<BridgeLink> link, std::chrono::milliseconds deadline,
                         std::chrono::milliseconds least_time_to_send, Answer answer)
    : state_(std::make_shared<State>()) {
    state_->link = std::move(link);
    state_->deadline = deadline;
    state_->least_time_to_send = least_time_to_send;
    state_->answer = std::move(answer);
    worker_ = std::thread([state = state_] { work(state); });
    watchdog_ = std::thread([state = state_] { watch(state); });
}

RelayWorker::~RelayWorker() {
    std::shared_ptr<Job> running;
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
        state_->waiting.clear();
        running = state_->running;
        if (running) running->answered = true;
    }
    state_->changed.notify_all();
    if (running) state_->link->interrupt_app_connection(running->ticket);
    watchdog_.join();
    // The worker holds the state it shares; a relay still connecting ends in its own time.
    if (running) {
        worker_.detach();
    } else {
        worker_.join();
    }
}

void RelayWorker::submit(RelayedCall call) {
    auto job = std::make_shared<Job>();
    job->call = std::move(call);
    job->deadline = std::chrono::steady_clock::now() + state_->deadline;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->waiting.size() < kMostWaitingCalls) {
            job->ticket = state_->link->new_ticket();
            state_->waiting.push_back(job);
            job.reset();
        }
    }
    if (job) {
        state_->answer(job->call.id,
                       tool_failure("Too many calls are waiting for the app. Try again when the "
                                    "earlier ones have been answered."));
        return;
    }
    state_->changed.notify_all();
}

void RelayWorker::work(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->closing || !state->waiting.empty(); });
        if (state->closing) return;
        std::shared_ptr<Job> job = std::move(state->waiting.front());
        state->waiting.pop_front();
        if (std::chrono::steady_clock::now() + state->least_time_to_send >= job->deadline) {
            // Its time ran out, or all but ran out, while it waited: it is never sent.
            job->answered = true;
            lock.unlock();
            state->answer(job->call.id, tool_failure(kTimedOut));
            lock.lock();
            continue;
        }
        state->running = job;
        lock.unlock();
        ReplyResult result = tool_failure("The request failed inside the bridge.");
        try {
            const RelayedCall& call = job->call;
            result = state->link->relay_tool_call(job->ticket, call.client, call.tool, call.args,
                                                  call.read_only);
        } catch (...) {
        }
        lock.lock();
        state->running.reset();
        const bool answer = !std::exchange(job->answered, true);
        state->changed.notify_all();
        if (answer) {
            lock.unlock();
            state->answer(job->call.id, result);
            lock.lock();
        }
    }
}

void RelayWorker::watch(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->closing) return;
        // The running call came before every waiting one, so its deadline is the nearest.
        std::shared_ptr<Job> next =
            state->running && !state->running->answered
                ? state->running
                : (state->waiting.empty() ? nullptr : state->waiting.front());
        if (!next) {
            state->changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < next->deadline) {
            state->changed.wait_until(lock, next->deadline);
            continue;
        }
        next->answered = true;
        const bool running = next == state->running;
        if (!running) state->waiting.pop_front();  // never sent
        lock.unlock();
        if (running) state->link->interrupt_app_connection(next->ticket);
        state->answer(next->call.id, tool_failure(kTimedOut));
        lock.lock();
    }
}

}  // namespace shell::ai
