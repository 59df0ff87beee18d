/*
 * Keeps a JSON object's members in a plain vector and, once there are more than 16, adds a hash
 * index over them. The index is an open-addressing table whose slots hold positions in the vector;
 * lookups probe from a key's home slot until they meet the key or an empty slot. Insertion and
 * removal must therefore keep vector and table in step, and the table stays at most half full so
 * that a probe ends. Equality of values and objects is decided here too, by recursion through
 * arrays and members.
 */
#include "base/json_value.hpp"

#include <bit>
#include <functional>

namespace base {

namespace {

constexpr std::size_t small_object = 16;
// Marks a slot without an entry, so this number cannot also serve as a position in entries_.
constexpr uint32_t empty_slot = UINT32_MAX;

std::size_t key_hash(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

}  // namespace

// Tries each numeric kind in turn and gives nullopt for the others. An integer that needs more
// than the 53 significant bits of a double is rounded.
std::optional<double> JsonValue::as_double() const {
    if (const auto* u = as_uint()) return static_cast<double>(*u);
    if (const auto* i = as_int()) return static_cast<double>(*i);
    if (const auto* f = as_float()) return *f;
    return std::nullopt;
}

// The slots hold positions rather than pointers, so a plain copy of the table is valid for the
// copied entries.
JsonObject::JsonObject(const JsonObject& other)
    : entries_(other.entries_),
      slots_(other.slots_ ? std::make_unique<std::vector<uint32_t>>(*other.slots_) : nullptr) {}

JsonObject& JsonObject::operator=(const JsonObject& other) {
    // The copy is complete before anything here changes, so a throw while copying leaves this
    // object as it was, and `other` may even lie inside one of its own values.
    if (this != &other) *this = JsonObject(other);
    return *this;
}

JsonObject::~JsonObject() = default;

const JsonEntry& JsonObject::operator[](std::size_t i) const {
    return entries_[i];
}
std::vector<JsonEntry>::const_iterator JsonObject::begin() const {
    return entries_.begin();
}
std::vector<JsonEntry>::const_iterator JsonObject::end() const {
    return entries_.end();
}

// Returns the slot that holds the key, or the empty slot that ended the search. Needs slots_ to be
// set and its size to be a power of two, because the mask replaces a modulo: with 64 slots, hash
// 130 starts at 130 & 63 = 2.
std::size_t JsonObject::slot_of(std::string_view key) const {
    const std::vector<uint32_t>& slots = *slots_;
    const std::size_t mask = slots.size() - 1;
    std::size_t s = key_hash(key) & mask;
    while (slots[s] != empty_slot && entries_[slots[s]].key != key) s = (s + 1) & mask;
    return s;
}

std::optional<std::size_t> JsonObject::index_of(std::string_view key) const {
    if (!slots_) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].key == key) return i;
        return std::nullopt;
    }
    const uint32_t at = (*slots_)[slot_of(key)];
    if (at == empty_slot) return std::nullopt;
    return at;
}

const JsonValue* JsonObject::find(std::string_view key) const {
    const auto i = index_of(key);
    return i ? &entries_[*i].value : nullptr;
}

JsonValue* JsonObject::find(std::string_view key) {
    const auto i = index_of(key);
    return i ? &entries_[*i].value : nullptr;
}

// Skips the key comparison of slot_of, so the key of entry i must not be in the table yet.
void JsonObject::index_entry(std::size_t i) {
    std::vector<uint32_t>& slots = *slots_;
    const std::size_t mask = slots.size() - 1;
    std::size_t s = key_hash(entries_[i].key) & mask;
    while (slots[s] != empty_slot) s = (s + 1) & mask;
    slots[s] = static_cast<uint32_t>(i);
}

void JsonObject::rebuild_index() {
    if (entries_.size() <= small_object) {
        slots_.reset();
        return;
    }
    // 17 entries ask for 34 slots and get 64; that table lasts until the 33rd entry, when 66 > 64
    // rebuilds it with 128.
    slots_ =
        std::make_unique<std::vector<uint32_t>>(std::bit_ceil(entries_.size() * 2), empty_slot);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_entry(i);
}

// An existing key keeps its position and has its value replaced. The returned reference points
// into the vector, so a later insertion or removal can invalidate it.
JsonValue& JsonObject::insert(std::string key, JsonValue value) {
    if (const auto i = index_of(key)) {
        entries_[*i].value = std::move(value);
        return entries_[*i].value;
    }
    entries_.push_back(JsonEntry{std::move(key), std::move(value)});
    const std::size_t i = entries_.size() - 1;
    // The new entry is already in entries_, so a rebuild indexes it as well; calling index_entry
    // after that would list it twice.
    if (slots_ ? entries_.size() * 2 > slots_->size() : entries_.size() > small_object)
        rebuild_index();
    else if (slots_)
        index_entry(i);
    return entries_[i].value;
}

// Empties a slot without leaving a marker, which keeps lookups able to stop at the first empty
// slot. It reads keys through entries_, so the entries must not have moved yet.
void JsonObject::clear_slot(std::size_t hole) {
    std::vector<uint32_t>& slots = *slots_;
    const std::size_t mask = slots.size() - 1;
    slots[hole] = empty_slot;
    // Later slots of the same probe run move back into the hole unless that would put them
    // before their home slot.
    for (std::size_t s = (hole + 1) & mask; slots[s] != empty_slot; s = (s + 1) & mask) {
        const std::size_t home = key_hash(entries_[slots[s]].key) & mask;
        // Compares distances around the ring. With the hole at 5 and an entry at 7, home 4 gives 3
        // >= 2 and the entry moves back; home 6 gives 1 >= 2, so it stays, as slot 5 lies before
        // its home.
        if (((s - home) & mask) >= ((s - hole) & mask)) {
            slots[hole] = slots[s];
            slots[s] = empty_slot;
            hole = s;
        }
    }
}

// Fills the gap with the last entry instead of shifting the rest, so removal does not preserve the
// order of members.
std::optional<JsonValue> JsonObject::remove(std::string_view key) {
    const auto i = index_of(key);
    if (!i) return std::nullopt;
    const std::size_t last = entries_.size() - 1;
    if (slots_) {
        // Both table updates come before any entry moves, since slot_of compares keys in entries_.
        // The last entry is looked up after clear_slot, which may have shifted its slot.
        clear_slot(slot_of(key));
        if (*i != last) (*slots_)[slot_of(entries_[last].key)] = static_cast<uint32_t>(*i);
    }
    JsonValue removed = std::move(entries_[*i].value);
    if (*i != last) entries_[*i] = std::move(entries_[last]);
    entries_.pop_back();
    if (entries_.size() <= small_object) slots_.reset();
    return removed;
}

// Order of members does not matter. Keys are unique within an object, so equal sizes and a match
// for each member of `a` leave nothing extra in `b`.
bool json_object_eq(const JsonObject& a, const JsonObject& b) {
    if (a.size() != b.size()) return false;
    for (const auto& entry : a) {
        const JsonValue* other = b.find(entry.key);
        if (!other || !json_value_eq(entry.value, *other)) return false;
    }
    return true;
}

// Kinds must match first, so an integer 1 and a float 1.0 differ. Floats use ==, which makes NaN
// unequal to itself and 0.0 equal to -0.0.
bool json_value_eq(const JsonValue& a, const JsonValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case JsonKind::Null:
            return true;
        case JsonKind::Bool:
            return *a.as_bool() == *b.as_bool();
        case JsonKind::UInt:
            return *a.as_uint() == *b.as_uint();
        case JsonKind::Int:
            return *a.as_int() == *b.as_int();
        case JsonKind::Float:
            return *a.as_float() == *b.as_float();
        case JsonKind::String:
            return *a.as_string() == *b.as_string();
        case JsonKind::Array: {
            const auto& x = *a.as_array();
            const auto& y = *b.as_array();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!json_value_eq(x[i], y[i])) return false;
            return true;
        }
        case JsonKind::Object:
            return json_object_eq(*a.as_object(), *b.as_object());
    }
    return false;
}

}  // namespace base
