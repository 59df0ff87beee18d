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

}  // namespace platform::ui
