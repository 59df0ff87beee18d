#pragma once
// The system calls of the file services, with a per-thread table of planned faults through
// which tests make any one step fail.

#include <sys/types.h>

#include <functional>
#include <optional>

namespace base::sys {

enum class Call { Open, Read, Fsync, Fchmod, Rename, Unlink };

// A planned fault: `before` runs first (when set), then the call fails with `error` (when not
// 0); `times` counts the calls it applies to, negative for every call.
struct Fault {
    int error = 0;
    int times = -1;
    std::function<void()> before;

    static Fault fail(int error, int times = -1) { return {error, times, {}}; }
    static Fault watch(std::function<void()> before, int times = -1) {
        return {0, times, std::move(before)};
    }
};

// Plans a fault for the calling thread's calls of one kind until it is dropped, when the fault
// planned before it (if any) applies again.
class ScopedFault {
  public:
    ScopedFault(Call call, Fault fault);
    ~ScopedFault();
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;

  private:
    Call call_;
    std::optional<Fault> previous_;
};

int open(const char* path, int flags, mode_t mode = 0);
ssize_t read(int fd, void* buffer, size_t count);
int fsync(int fd);
int fchmod(int fd, mode_t mode);
int rename(const char* from, const char* to);
int unlink(const char* path);

}  // namespace base::sys
