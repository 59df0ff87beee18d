#pragma once
// AssetSource: where the application's embedded files (icons, logos) come from.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

using Bytes = std::vector<std::uint8_t>;

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The file's bytes, nothing when there is no such asset, or the text of a failure.
    virtual std::expected<std::optional<Bytes>, std::string> load(std::string_view path) const = 0;
    // The paths that start with prefix, in ascending order.
    virtual std::expected<std::vector<std::string>, std::string> list(
        std::string_view prefix) const = 0;
};

// Assets held in memory, keyed by path.
class MemoryAssets final : public AssetSource {
public:
    MemoryAssets() = default;
    explicit MemoryAssets(std::map<std::string, Bytes, std::less<>> files)
        : files_(std::move(files)) {}

    std::expected<std::optional<Bytes>, std::string> load(std::string_view path) const override;
    std::expected<std::vector<std::string>, std::string> list(
        std::string_view prefix) const override;

private:
    std::map<std::string, Bytes, std::less<>> files_;
};

// Assets from a table of embedded files, answered the way the component kit's source answers:
// an empty path gives nothing, backslashes count as slashes, and a path the table does not
// hold is the error `could not find asset at path "<path as asked>"`.
class AssetTable final : public AssetSource {
public:
    explicit AssetTable(std::map<std::string, Bytes, std::less<>> files) : files_(std::move(files)) {}

    std::expected<std::optional<Bytes>, std::string> load(std::string_view path) const override;
    std::expected<std::vector<std::string>, std::string> list(
        std::string_view prefix) const override {
        return files_.list(prefix);
    }

private:
    MemoryAssets files_;
};

}  // namespace platform::ui
