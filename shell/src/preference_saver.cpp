/*
 * Keeps the newest preference text in one slot and writes it from a posted job, so saves that
 * arrive during a write collapse into the last one. save and flush share one mutex and drain does
 * the writing for both; writing_ keeps two writes from overlapping while the mutex is released.
 */
#include "shell/preference_saver.hpp"

#include "base/atomic_write.hpp"
#include "platform/sys/data_folder.hpp"
#include "shell/data_folder.hpp"
#include "shell/preferences.hpp"

namespace shell {

void PreferenceSaver::save(std::string text, const Post& post) {
    std::unique_lock lock(mutex_);
    waiting_ = std::move(text);
    if (job_posted_) return;
    job_posted_ = true;
    // Released before posting, so that a post which runs its job at once can take the mutex.
    lock.unlock();
    post([self = shared_from_this()] {
        std::unique_lock job_lock(self->mutex_);
        self->drain(job_lock);
        // Cleared under the lock drain returned with, so no text can slip in between the last
        // check and this line without a job to write it.
        self->job_posted_ = false;
    });
}

void PreferenceSaver::drain(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        idle_.wait(lock, [&] { return !writing_; });
        if (!waiting_) return;
        std::string text = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        write_(text);
        lock.lock();
        writing_ = false;
        idle_.notify_all();
    }
}

bool PreferenceSaver::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The limit covers the wait for a running write; text still waiting is then written on this
    // thread.
    if (!idle_.wait_for(lock, limit, [&] { return !writing_; })) return false;
    drain(lock);
    return true;
}

std::shared_ptr<PreferenceSaver> data_folder_preference_saver() {
    return std::make_shared<PreferenceSaver>([](const std::string& text) {
        const auto folder = data_folder();
        if (!folder || !platform::sys::create_private_folders(*folder)) return;
        (void)base::write_file_atomically(
            *folder / kPreferencesFileName,
            [&](base::TempFile& file) { return file.write_all(text); });
    });
}

}  // namespace shell
