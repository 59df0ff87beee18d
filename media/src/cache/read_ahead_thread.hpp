#pragma once
// A thread of the media cache's own that reads frames ahead: jobs run one at a time in the order
// posted, and a job posted under the key of one still waiting takes its place. The thread starts
// with the first job; when it cannot start, jobs are dropped, since reading ahead only saves
// time. Dropped, it drops the waiting jobs, lets the running one finish and joins the thread.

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

    ReadAheadThread() = default;
    ~ReadAheadThread();
    ReadAheadThread(const ReadAheadThread&) = delete;
    ReadAheadThread& operator=(const ReadAheadThread&) = delete;

    void post(const void* key, Job job);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<const void*, Job>> jobs_;  // under mutex_
    bool stopping_ = false;                         // under mutex_
    bool unstartable_ = false;                      // under mutex_
    std::thread thread_;
};

}  // namespace media
