#pragma once
// Replacing a file so that readers see either all of the old content or all of the new.
//
// The content goes into a temporary file ".XXXXXX.tmp" in the target's folder, which is flushed
// to the disk, given the old file's permission bits and renamed over the target; then the
// folder is flushed. A symbolic link as target stays, and the file it finally names is
// replaced. After any failure the old target is unchanged, the temporary file is gone and the
// target was never opened for writing.

#include <concepts>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

#include "base/io_error.hpp"
#include "base/temp_file.hpp"

namespace base {

// Flushes the file or folder at `path` to the disk, then the folder holding it. Every failure
// is ignored.
void sync_path(const std::filesystem::path& path) noexcept;

namespace detail {

// The procedure for any caller's error type. `write` returns false when the caller's step
// failed, its failure kept by the caller; the procedure then cleans up and returns success.
// The errors returned are those of the procedure's own steps.
std::expected<void, IoError> write_through_handle(const std::filesystem::path& target,
                                                  std::string_view temp_prefix,
                                                  const std::function<bool(TempFile&)>& write);
std::expected<void, IoError> write_through_path(
    const std::filesystem::path& target, std::string_view temp_prefix,
    const std::function<bool(const std::filesystem::path&)>& write);

template <typename Op, typename Arg>
using WriteError = typename std::invoke_result_t<Op&, Arg>::error_type;

template <typename Arg, typename Op, typename Core>
std::expected<void, WriteError<Op, Arg>> write_atomically(Core core,
                                                          const std::filesystem::path& target,
                                                          std::string_view temp_prefix, Op& op) {
    using E = WriteError<Op, Arg>;
    static_assert(std::is_same_v<std::invoke_result_t<Op&, Arg>, std::expected<void, E>>,
                  "the write operation returns std::expected<void, E>");
    static_assert(std::is_constructible_v<E, IoError>, "the error type is made from IoError");
    std::optional<E> failure;
    auto done = core(target, temp_prefix, [&](Arg arg) {
        auto result = std::invoke(op, arg);
        if (!result) failure.emplace(std::move(result).error());
        return result.has_value();
    });
    if (failure) return std::unexpected(std::move(*failure));
    if (!done) return std::unexpected(E(std::move(done).error()));
    return {};
}

}  // namespace detail

// Handle form: `op` writes the content through the open temporary file and returns
// std::expected<void, E>. Its failure is returned unchanged; failures of the procedure's own
// steps are converted from IoError: "the target is a folder" (EISDIR), "the file is read-only"
// (EACCES, a target without any write permission bit), the temporary file's creation, the
// flush, the permission change and the rename. A new target gets mode 0666 less the umask.
// The temporary file's name begins with `temp_prefix` in place of ".".
template <typename Op>
requires std::invocable<Op&, TempFile&>
auto write_file_atomically(const std::filesystem::path& target, Op&& op,
                           std::string_view temp_prefix = ".") {
    return detail::write_atomically<TempFile&>(detail::write_through_handle, target, temp_prefix,
                                               op);
}

// Path form, for components that create the file themselves: the reserved temporary file is
// removed before `op` gets its path, and `op` must leave the complete file there. It is flushed
// through a fresh read-only handle. A new target keeps the mode the component gave it.
template <typename Op>
requires std::invocable<Op&, const std::filesystem::path&>
auto write_file_atomically(const std::filesystem::path& target, Op&& op) {
    return detail::write_atomically<const std::filesystem::path&>(detail::write_through_path,
                                                                  target, ".", op);
}

}  // namespace base
