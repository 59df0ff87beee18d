#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "raster/adjust/tone_lut.hpp"

namespace raster {
namespace {

// How many ops keep their tables: a few effects of a frame, each with its own.
constexpr std::size_t kept_ops = 4;

// The op's numbers as their bits, with its kind and lengths: ops with the same key make the same
// tables bit for bit (0 and -0, or two NaNs, are told apart or alike as the tables would be).
std::vector<std::uint32_t> op_key(const ToneOp& op) {
    std::vector<std::uint32_t> key{static_cast<std::uint32_t>(op.index())};
    const auto add = [&](float v) { key.push_back(std::bit_cast<std::uint32_t>(v)); };
    if (const auto* levels = std::get_if<LevelsTone>(&op)) {
        for (const LevelsSpec& s : *levels)
            for (const float v :
                 {s.input_black, s.input_white, s.gamma, s.output_black, s.output_white})
                add(v);
    } else {
        for (const auto& points : std::get<CurvesTone>(op)) {
            key.push_back(static_cast<std::uint32_t>(points.size()));
            for (const Point2f& p : points) {
                add(p[0]);
                add(p[1]);
            }
        }
    }
    return key;
}

struct Kept {
    std::vector<std::uint32_t> key;
    std::shared_ptr<const PremultipliedTables> tables;
};

// The tables of the ops used last, the latest first.
class KeptTables {
  public:
    std::shared_ptr<const PremultipliedTables> find(const std::vector<std::uint32_t>& key) {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].key == key) {
                std::rotate(kept_.begin(), kept_.begin() + std::ptrdiff_t(i),
                            kept_.begin() + std::ptrdiff_t(i) + 1);
                return kept_.front().tables;
            }
        return nullptr;
    }

    void keep(std::vector<std::uint32_t> key, std::shared_ptr<const PremultipliedTables> tables) {
        const std::lock_guard lock(mutex_);
        if (kept_.size() == kept_ops) kept_.pop_back();
        kept_.insert(kept_.begin(), Kept{std::move(key), std::move(tables)});
    }

  private:
    std::mutex mutex_;
    std::vector<Kept> kept_;
};

KeptTables& kept_tables() {
    static KeptTables kept;
    return kept;
}

}  // namespace

void apply_tone_premultiplied(const ToneOp& op, PictureData& picture) {
    if (picture.channels != 4) return;
    std::vector<std::uint32_t> key = op_key(op);
    std::shared_ptr<const PremultipliedTables> tables = kept_tables().find(key);
    if (!tables) {
        // made outside the lock: two threads may both make the same tables, never wait
        tables = std::make_shared<const PremultipliedTables>(
            ToneLut::build(op).premultiplied_tables());
        kept_tables().keep(std::move(key), tables);
    }
    tables->apply(picture);
}

}  // namespace raster
