/*
 * Builds one Landlock ruleset and places the calling thread under it. The kernel's ABI number,
 * asked for first, decides which rights are handled and how much of the attribute is passed. A
 * handled right is denied unless a rule grants it, so the one rule for the target is the only
 * exception. Restricting comes last; a failure before it leaves the thread as it was.
 */
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "base/unique_fd.hpp"
#include "confinement.hpp"

namespace drovel {
namespace {

// The system headers know Landlock ABI 2 at most; the later rights are the kernel's values.
constexpr std::uint64_t access_fs_truncate = 1ULL << 14;   // ABI 3
constexpr std::uint64_t access_fs_ioctl_dev = 1ULL << 15;  // ABI 5
constexpr std::uint64_t access_net_bind_tcp = 1ULL << 0;   // ABI 4
constexpr std::uint64_t access_net_connect_tcp = 1ULL << 1;
constexpr std::uint64_t scope_abstract_unix_socket = 1ULL << 0;  // ABI 6
constexpr std::uint64_t scope_signal = 1ULL << 1;

// The ruleset attribute of ABI 6; earlier ABIs read only its leading fields.
struct RulesetAttr {
    std::uint64_t handled_access_fs = 0;
    std::uint64_t handled_access_net = 0;
    std::uint64_t scoped = 0;
};

constexpr std::uint64_t access_fs_of_abi_1 =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE |
    LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
    LANDLOCK_ACCESS_FS_MAKE_SYM;

// The kernel refuses a ruleset that names a right it does not know, so each is added only from the
// ABI that introduced it. ABI 4, for example, gets refer, truncate and both TCP rights, but
// neither ioctl_dev nor the scopes.
RulesetAttr handled_by(long abi) {
    RulesetAttr attr;
    attr.handled_access_fs = access_fs_of_abi_1;
    if (abi >= 2) attr.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) attr.handled_access_fs |= access_fs_truncate;
    if (abi >= 5) attr.handled_access_fs |= access_fs_ioctl_dev;
    if (abi >= 4) attr.handled_access_net = access_net_bind_tcp | access_net_connect_tcp;
    if (abi >= 6) attr.scoped = scope_abstract_unix_socket | scope_signal;
    return attr;
}

// The size ends after the last field the ABI has: 8 bytes up to ABI 3, 16 for 4 and 5, 24 from 6
// on.
std::size_t attr_size_for(long abi) {
    if (abi >= 6) return sizeof(RulesetAttr);
    if (abi >= 4) return offsetof(RulesetAttr, scoped);
    return offsetof(RulesetAttr, handled_access_net);
}

}  // namespace

std::expected<void, std::string> restrict_file_access(const std::string& canonical_path) {
    // With the version flag the call creates nothing and returns the ABI number; it is negative
    // when the kernel has no Landlock or has it disabled.
    const long abi =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 0) return std::unexpected(step_failure("landlock_create_ruleset", errno));
    const RulesetAttr attr = handled_by(abi);
    const base::UniqueFd ruleset(
        static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attr, attr_size_for(abi), 0)));
    if (!ruleset) return std::unexpected(step_failure("landlock_create_ruleset", errno));

    // O_PATH yields a handle without opening the file for reading. Together with O_NOFOLLOW, a
    // symbolic link in last place is opened as the link itself, fails the regular-file test and
    // gets no rule.
    const base::UniqueFd target(::open(canonical_path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!target) return std::unexpected(step_failure("open", errno));
    struct stat status;
    if (::fstat(target.get(), &status) != 0) return std::unexpected(step_failure("fstat", errno));
    // A rule on a folder would grant its whole tree: only a regular file gets one.
    if (S_ISREG(status.st_mode)) {
        const landlock_path_beneath_attr rule{.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE,
                                              .parent_fd = target.get()};
        if (::syscall(SYS_landlock_add_rule, ruleset.get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) !=
            0) {
            return std::unexpected(step_failure("landlock_add_rule", errno));
        }
    }
    // Also reached with no rule added, when the target is not a regular file; then no file can be
    // opened for reading afterwards, yet the function succeeds.
    if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0) {
        return std::unexpected(step_failure("landlock_restrict_self", errno));
    }
    return {};
}

}  // namespace drovel
