// The built-in catalogue: models/manifest.toml, scrambled at compile time.

#include <array>
#include <mutex>
#include <string>

#include "base/panic.hpp"
#include "base/unscramble.hpp"
#include "base/utf8.hpp"
#include "ml/models/catalogue.hpp"

namespace ml::models {
namespace {

constexpr std::uint64_t kCatalogueSeed = 0x6c75'6d6f'7261'6d6cULL;

// The plain text exists only while compiling: the program holds the scrambled bytes.
#include "manifest_plain.inc"

constexpr auto kStored = base::unscramble_bytes(manifest_plain(), kCatalogueSeed);

}  // namespace

Catalogue load_model_catalogue(std::span<const std::uint8_t> stored, std::uint64_t seed) {
    std::string text;
    {
        const auto bytes = base::unscramble_bytes(stored, seed);
        text.assign(bytes.begin(), bytes.end());
    }
    if (!base::is_valid_utf8(text)) text.clear();
    auto catalogue = parse_model_catalogue(text);
    if (!catalogue) {
        base::panic("models/manifest.toml is checked by a test: " + catalogue.error().debug());
    }
    return std::move(*catalogue);
}

const Catalogue& model_catalogue() {
    static const Catalogue catalogue = load_model_catalogue(kStored, kCatalogueSeed);
    return catalogue;
}

}  // namespace ml::models
