/*
 * Finds, checks and deletes model files laid out as folder/name/version/file. resolve_model_files
 * takes the files meant for this platform, checks presence and size each time, and hashes a file
 * unless its path and checksum are already recorded as verified. That record is shared by the
 * whole process under one lock; delete_model_folder removes the entries that lay in the deleted
 * folder. Availability, hosting and download size are worked out from the catalogue alone, without
 * touching the disk.
 */
#include "ml/models/model_store.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "base/file_pieces.hpp"
#include "base/hex.hpp"
#include "base/unique_fd.hpp"
#include "platform/sys/remove_tree.hpp"

namespace ml::models {
namespace {

struct VerifiedFiles {
    std::mutex lock;
    // The checksum is part of the key, so a path whose expected checksum changes is hashed again.
    std::set<std::pair<std::filesystem::path, std::string>> pairs;
};

// Never torn down: a download thread may still record a file while the program ends.
VerifiedFiles& verified_files() {
    static VerifiedFiles& files = *new VerifiedFiles;
    return files;
}

bool is_verified(const std::filesystem::path& path, const std::string& sha256) {
    VerifiedFiles& v = verified_files();
    const std::lock_guard guard(v.lock);
    return v.pairs.contains({path, sha256});
}

// Whether `path` lies inside `folder`, comparing whole components.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    // A plain text prefix would wrongly put a/speech-base inside a/speech.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) return true;  // a final "/"
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace

// The pointers lead into model.file, so the model must outlive the result and its list must not
// change meanwhile. A file with no platform belongs to every platform.
std::vector<const ModelFile*> model_files_here(const Model& model) {
    std::vector<const ModelFile*> out;
    for (const ModelFile& file : model.file) {
        if (!file.platform || *file.platform == kThisPlatform) out.push_back(&file);
    }
    return out;
}

std::filesystem::path model_file_path(const std::filesystem::path& folder, const Model& model,
                                      const ModelFile& file) {
    return folder / model.name / model.version / file.name;
}

bool model_file_present(const std::filesystem::path& folder, const Model& model,
                        const ModelFile& file) {
    struct stat info {};
    // lstat does not follow a link in the file's place, so a link counts as absent, as does a file
    // of any other size, such as a partly written one.
    if (::lstat(model_file_path(folder, model, file).c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == file.size;
}

std::expected<std::string, base::IoError> file_sha256(const std::filesystem::path& path) {
    const base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) return std::unexpected(base::IoError::last());
    return descriptor_sha256(fd.get());
}

// The descriptor stays open and remains the caller's; file_sha256 closes its own through UniqueFd.
std::expected<std::string, base::IoError> descriptor_sha256(int fd) {
    // sodium_init returns 0 the first time and 1 when already done, so only a negative value is a
    // failure. The static runs it once and keeps the answer, failure included.
    static const bool sodium_ready = sodium_init() >= 0;
    if (!sodium_ready)
        return std::unexpected(base::IoError::custom(EIO, "libsodium did not start"));
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    const auto read = base::read_file_pieces(fd, [&](std::span<const std::byte> piece) {
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                                  static_cast<unsigned long long>(piece.size()));
    });
    if (!read) return std::unexpected(read.error());
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return base::to_hex(digest);
}

// All or nothing: the first file that fails ends the call; otherwise the paths follow the order of
// model.file. NotForThisComputer and NotInstalled carry the model's id, while Damaged carries the
// file's name.
std::expected<std::vector<std::filesystem::path>, ModelError> resolve_model_files(
    const std::filesystem::path& folder, const Model& model) {
    const auto files = model_files_here(model);
    if (files.empty())
        return std::unexpected(ModelError(ModelError::Kind::NotForThisComputer, model.id));
    std::vector<std::filesystem::path> paths;
    for (const ModelFile* file : files) {
        std::filesystem::path path = model_file_path(folder, model, *file);
        if (!model_file_present(folder, model, *file)) {
            return std::unexpected(ModelError(ModelError::Kind::NotInstalled, model.id));
        }
        // No lock is held while hashing, so two threads may hash the same file at once; both then
        // record the same pair, which the set stores once.
        if (!is_verified(path, file->sha256)) {
            auto digest = file_sha256(path);
            if (!digest) return std::unexpected(ModelError::io(digest.error()));
            if (*digest != file->sha256) {
                return std::unexpected(ModelError(ModelError::Kind::Damaged, file->name));
            }
            remember_verified_file(path, file->sha256);
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

void remember_verified_file(const std::filesystem::path& path, std::string_view sha256) {
    VerifiedFiles& v = verified_files();
    const std::lock_guard guard(v.lock);
    v.pairs.emplace(path, std::string(sha256));
}

// Needs are followed one step only: what the needed model itself needs is not looked at.
bool model_is_available_here(const Model& model, std::span<const Model> models) {
    if (model_files_here(model).empty()) return false;
    if (!model.needs) return true;
    const Model* needed = find_model(models, *model.needs);
    return needed != nullptr && !model_files_here(*needed).empty();
}

namespace {

// The host of an "https://host[:port]/…" address, in lower case.
std::string address_host(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (!address.starts_with(scheme)) return {};
    address.remove_prefix(scheme.size());
    std::string host(address.substr(0, address.find_first_of(":/")));
    std::ranges::transform(host, host.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return host;
}

bool files_here_are_known(const Model& model) {
    const auto files = model_files_here(model);
    const std::string placeholder(64, '0');
    // With no files for this platform none_of would be true, so the empty list is ruled out first.
    return !files.empty() && std::ranges::none_of(files, [&](const ModelFile* file) {
        return file->sha256 == placeholder;
    });
}

}  // namespace

bool model_is_hosted(const Catalogue& catalogue, const Model& model) {
    const std::string host = address_host(catalogue.base_url);
    // The host is empty when the address does not use the https scheme, and "invalid" is a
    // reserved name that never resolves. The dot in the suffix keeps a host such as "notinvalid"
    // from matching.
    if (host.empty() || host == "invalid" || host.ends_with(".invalid")) return false;
    if (!files_here_are_known(model)) return false;
    if (!model.needs) return true;
    const Model* needed = find_model(catalogue.model, *model.needs);
    return needed != nullptr && files_here_are_known(*needed);
}

std::uint64_t model_download_size(const Model& model, std::span<const Model> models) {
    const auto sum = [](const Model& m) {
        std::uint64_t total = 0;
        for (const ModelFile* file : model_files_here(m)) total += file->size;
        return total;
    };
    std::uint64_t total = sum(model);
    if (model.needs) {
        // A needed model that the list does not hold adds nothing. Files already on disk are
        // counted too.
        if (const Model* needed = find_model(models, *model.needs)) total += sum(*needed);
    }
    return total;
}

std::expected<void, ModelError> delete_model_folder(const std::filesystem::path& folder,
                                                    std::string_view name) {
    const std::filesystem::path removed = folder / name;
    // A folder already gone counts as deleted; any other failure returns here and leaves the
    // records as they were.
    if (auto done = platform::sys::remove_tree(removed); !done && done.error().kind() != ENOENT) {
        return std::unexpected(ModelError::io(done.error()));
    }
    // Without this, a file downloaded again to the same path could be accepted on its old record,
    // without being hashed.
    VerifiedFiles& v = verified_files();
    const std::lock_guard guard(v.lock);
    std::erase_if(v.pairs, [&](const auto& pair) { return lies_inside(pair.first, removed); });
    return {};
}

}  // namespace ml::models
