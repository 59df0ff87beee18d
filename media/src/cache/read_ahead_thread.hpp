#pragma once
// A thread of the media cache's own that reads frames ahead: jobs run one at a time in the order
// posted, and a job posted under the key of one still waiting takes its place, or is dropped by a
// thread made to keep the first. The thread starts
// with the first job; when it cannot start, jobs are dropped, since reading ahead only saves
// time. Dropped, it drops the waiting jobs, lets the running one finish and joins the thread.
// The cache keeps two: one reads the next frames of the readers in use, the other prepares
// readers before their first request.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace media {

class ReadAheadThread {
  public:
    using Job = std::function<void()>;

    enum class SameKey : bool { Replaces, GivesWay };

    explicit ReadAheadThread(SameKey same_key = SameKey::Replaces) : same_key_(same_key) {}
    ~ReadAheadThread();
    ReadAheadThread(const ReadAheadThread&) = delete;
    ReadAheadThread& operator=(const ReadAheadThread&) = delete;

    void post(const void* key, Job job);
    // Drops the waiting jobs and returns once the running one has ended.
    void drop_and_wait();

  private:
    void run();

    const SameKey same_key_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable job_ended_;
    std::deque<std::pair<const void*, Job>> jobs_;  // under mutex_
    bool stopping_ = false;                         // under mutex_
    bool running_ = false;                          // under mutex_: a job runs
    bool unstartable_ = false;                      // under mutex_
    std::thread thread_;
};

}  // namespace media
