/*
 * Holds one input at a time in an anonymous memory file that is refilled in place, so its path
 * stays the same for the object's life; a failed system call aborts the run.
 */
#include "memory_file.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzz {

MemoryFile::MemoryFile() : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
    if (!fd_) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_.get());
}

const std::filesystem::path& MemoryFile::hold(std::span<const std::uint8_t> bytes) {
    // Drops the old content first: 10 bytes written over 100 would otherwise leave 90 stale ones
    // behind.
    if (::ftruncate(fd_.get(), 0) != 0) std::abort();
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd_.get(), bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(written));
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    // pwrite leaves the offset alone, so one moved through this descriptor since the last call is
    // reset here.
    if (::lseek(fd_.get(), 0, SEEK_SET) != 0) std::abort();
    return path_;
}

std::string MemoryFile::content() const {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_.get(), buffer, sizeof buffer, at);
        if (n < 0) std::abort();
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

}  // namespace fuzz
