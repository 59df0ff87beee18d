/*
 * Puts a check in front of six system calls so that a planned fault can run a hook, fail the call
 * with a chosen errno, or both. Each wrapper asks `fails` first and makes the real call when it
 * returns false. The plans sit in a thread-local table with one slot per `Call`, which
 * `ScopedFault` fills and later restores.
 */
#include "sys_calls.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace base::sys {
namespace {

// Relies on `Unlink` staying the last enumerator.
constexpr std::size_t call_count = static_cast<std::size_t>(Call::Unlink) + 1;

thread_local std::array<std::optional<Fault>, call_count> planned;

std::optional<Fault>& slot(Call call) {
    return planned[static_cast<std::size_t>(call)];
}

// True when a planned fault makes this call fail; errno is then set.
bool fails(Call call) {
    auto& fault = slot(call);
    if (!fault || fault->times == 0) return false;
    // A negative count isn't lowered, so such a fault stays in force.
    if (fault->times > 0) --fault->times;
    if (fault->before) fault->before();
    if (fault->error == 0) return false;
    // Set after the hook has run, since calls made by the hook could change errno.
    errno = fault->error;
    return true;
}

}  // namespace

ScopedFault::ScopedFault(Call call, Fault fault)
    : call_(call), previous_(std::exchange(slot(call), std::move(fault))) {}

// Faults of one kind must end in reverse order, on the thread that planned them, for the right
// plan to come back.
ScopedFault::~ScopedFault() {
    slot(call_) = std::move(previous_);
}

int open(const char* path, int flags, mode_t mode) {
    return fails(Call::Open) ? -1 : ::open(path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t count) {
    return fails(Call::Read) ? -1 : ::read(fd, buffer, count);
}

int fsync(int fd) {
    return fails(Call::Fsync) ? -1 : ::fsync(fd);
}

int fchmod(int fd, mode_t mode) {
    return fails(Call::Fchmod) ? -1 : ::fchmod(fd, mode);
}

int rename(const char* from, const char* to) {
    return fails(Call::Rename) ? -1 : std::rename(from, to);
}

int unlink(const char* path) {
    return fails(Call::Unlink) ? -1 : ::unlink(path);
}

}  // namespace base::sys
