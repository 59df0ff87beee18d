/*
 * Reads and writes a track's chain of audio effects, kept as an array among the track's extra
 * fields. The two public readers share one loop and differ in what a bad entry costs: the whole
 * chain, or that entry alone.
 */
#include "document/audio_effect_chain.hpp"

#include "lenient_read.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

constexpr std::string_view chain_key = "effects";

std::vector<AudioEffect> read_chain(const JsonObject& extras, Unreadable mode) {
    const JsonValue* stored = extras.find(chain_key);
    const JsonArray* array = stored ? stored->as_array() : nullptr;
    if (!array) return {};
    std::vector<AudioEffect> chain;
    for (const auto& item : *array) {
        auto effect = read_audio_effect(item);
        if (!effect && mode == Unreadable::SpoilsRecord) return {};
        // The cap drops surplus entries, but they are still read, so a bad entry past the cap
        // still empties the chain under SpoilsRecord.
        if (effect && chain.size() < max_audio_effects) chain.push_back(std::move(*effect));
    }
    return chain;
}

}  // namespace

std::vector<AudioEffect> read_audio_effect_chain(const JsonObject& track_extras) {
    return read_chain(track_extras, Unreadable::SpoilsRecord);
}

std::vector<AudioEffect> read_audio_effect_chain_to_edit(const JsonObject& track_extras) {
    return read_chain(track_extras, Unreadable::DropsPart);
}

void write_audio_effect_chain(const std::vector<AudioEffect>& chain, JsonObject& track_extras) {
    if (chain.empty()) {
        // An empty chain is stored as no key at all, which reads back as an empty chain.
        track_extras.remove(chain_key);
        return;
    }
    JsonArray items;
    items.reserve(chain.size());
    for (const auto& effect : chain) items.push_back(write_audio_effect(effect));
    track_extras.insert(std::string(chain_key), JsonValue(std::move(items)));
}

}  // namespace document
