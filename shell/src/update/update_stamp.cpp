/*
 * Keeps the time of the last update check in a small JSON file and decides from it whether another
 * check is due. Times are whole seconds since 1970.
 */
#include "shell/update/update_stamp.hpp"

#include <cerrno>
#include <string>

#include "base/atomic_write.hpp"
#include "base/file_read.hpp"
#include "base/json_parse.hpp"
#include "platform/sys/data_folder.hpp"

namespace shell::update {

// Anything unreadable or malformed, including a duplicate key or a negative number, gives nothing,
// which update_check_due treats as never checked.
std::optional<std::uint64_t> read_update_stamp(const std::filesystem::path& path) {
    auto bytes = base::read_file_limited(path, 4096);
    if (!bytes) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto value = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!value || !value->as_object()) return std::nullopt;
    const base::JsonValue* last = value->as_object()->find("last_check");
    if (!last || !last->as_uint()) return std::nullopt;
    return *last->as_uint();
}

std::expected<void, base::IoError> write_update_stamp(const std::filesystem::path& path,
                                                      std::uint64_t seconds) {
    if (!path.has_parent_path())
        return std::unexpected(base::IoError::custom(ENOENT, "no parent directory"));
    // The folder has to exist before the atomic write can create its temporary file.
    if (auto made = platform::sys::create_private_folders(path.parent_path()); !made)
        return std::unexpected(made.error());
    const std::string text = "{\n  \"last_check\": " + std::to_string(seconds) + "\n}";
    return base::write_file_atomically(path,
                                       [&](base::TempFile& file) { return file.write_all(text); });
}

bool update_check_due(std::optional<std::uint64_t> last_check, std::int64_t now) {
    if (now < 0) return false;
    const auto clock = static_cast<std::uint64_t>(now);
    // A stamp more than one interval ahead of the clock counts as due. Otherwise a clock that was
    // once set far ahead would block checks until that time came round.
    if (!last_check || *last_check > clock + static_cast<std::uint64_t>(kCheckInterval))
        return true;
    // This also keeps the unsigned subtraction below from wrapping round.
    if (*last_check > clock) return false;
    return clock - *last_check >= static_cast<std::uint64_t>(kCheckInterval);
}

}  // namespace shell::update
