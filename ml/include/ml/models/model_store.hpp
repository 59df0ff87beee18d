#pragma once
// The catalogue models' files on this computer: which are meant for it, whether they are there
// and intact, how much a download weighs, and removing a model.
//
// Installed files lie at models folder / model name / version / file name. A file is used only
// after its SHA-256 digest matched the catalogue's once in this run; the process keeps the
// verified (path, digest) pairs in memory, and its lock is never held while hashing.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "ml/models/catalogue.hpp"

namespace ml::models {

// The platform text of this build's files.
inline constexpr std::string_view kThisPlatform = "linux-x86_64";

// The model's files without platform or with this platform, in catalogue order.
std::vector<const ModelFile*> model_files_here(const Model& model);

// Where a model file lies when installed.
std::filesystem::path model_file_path(const std::filesystem::path& folder, const Model& model,
                                      const ModelFile& file);

// True when the installed path is a regular file (not through a link) of the catalogue size.
bool model_file_present(const std::filesystem::path& folder, const Model& model,
                        const ModelFile& file);

// The installed paths of the model's files here, each hashed once per run: NotForThisComputer,
// NotInstalled (wrong size or missing), Damaged (the file's name) or Io.
std::expected<std::vector<std::filesystem::path>, ModelError> resolve_model_files(
    const std::filesystem::path& folder, const Model& model);

// True when the model has files here and so has the model it needs (one level).
bool model_is_available_here(const Model& model, std::span<const Model> models);

// True when the catalogue says where to fetch the model and what each file here weighs and
// hashes to, for the model and the model it needs: its address is not under the reserved
// ".invalid" domain and no file carries the all-zero placeholder digest. A model that is not
// hosted is never offered for download.
bool model_is_hosted(const Catalogue& catalogue, const Model& model);

// The bytes of the model's files here and of its needed model's, installed or not.
std::uint64_t model_download_size(const Model& model, std::span<const Model> models);

// Removes folder / name with every version (a missing folder is success) and forgets the
// verified files under it.
std::expected<void, ModelError> delete_model_folder(const std::filesystem::path& folder,
                                                    std::string_view name);

// Adds a file whose digest was just checked (a finished download) to the verified set.
void remember_verified_file(const std::filesystem::path& path, std::string_view sha256);

// The SHA-256 of a file as 64 lower-case hex digits, the file read in pieces by
// base::read_file_pieces.
std::expected<std::string, base::IoError> file_sha256(const std::filesystem::path& path);
// The same of an open descriptor, read from its start.
std::expected<std::string, base::IoError> descriptor_sha256(int fd);

}  // namespace ml::models
