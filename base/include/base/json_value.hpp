#pragma once
// The JSON value: null, booleans, three kinds of number, strings, arrays and insertion-ordered
// objects.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base {

class JsonValue;
struct JsonEntry;
using JsonArray = std::vector<JsonValue>;

// An insertion-ordered map from key to value. Lookup is by exact bytes. Inserting a present key
// replaces its value in place; removing a key moves the last entry into its position. Larger
// objects keep a hash index beside the entries, so lookups and removals stay cheap.
class JsonObject {
  public:
    JsonObject() = default;
    JsonObject(const JsonObject& other);
    JsonObject& operator=(const JsonObject& other);
    JsonObject(JsonObject&&) noexcept;
    JsonObject& operator=(JsonObject&&) noexcept;
    ~JsonObject();

    std::size_t size() const;
    bool empty() const;
    void reserve(std::size_t n);

    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Appends an absent key; a present key keeps its position and takes the new value.
    JsonValue& insert(std::string key, JsonValue value);
    // Takes the key out, moving the last entry into its position; nothing when absent.
    std::optional<JsonValue> remove(std::string_view key);

    const JsonEntry& operator[](std::size_t i) const;
    std::vector<JsonEntry>::const_iterator begin() const;
    std::vector<JsonEntry>::const_iterator end() const;

  private:
    std::optional<std::size_t> index_of(std::string_view key) const;
    // With an index: the slot holding `key`'s entry, or the empty slot that ends its probe.
    std::size_t slot_of(std::string_view key) const;
    void rebuild_index();
    void index_entry(std::size_t i);
    // Empties a slot and closes the gap it leaves in its probe run.
    void clear_slot(std::size_t slot);

    std::vector<JsonEntry> entries_;
    // Open-addressed slots holding entry positions; none while the object is small.
    std::unique_ptr<std::vector<uint32_t>> slots_;
};

enum class JsonKind : uint8_t { Null, Bool, UInt, Int, Float, String, Array, Object };

// A number keeps its kind: a non-negative integer (UInt), a negative integer (Int, always below
// zero) or a double (Float). Numbers are made only by the named factories, so an integer never
// turns into a boolean on its way in.
class JsonValue {
  public:
    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    // Exactly a bool: no integer, floating-point number or pointer converts to it here.
    template <std::same_as<bool> B>
    JsonValue(B b) : v_(b) {}
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(std::string_view s) : v_(std::string(s)) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(JsonArray a) : v_(std::move(a)) {}
    JsonValue(JsonObject o) : v_(std::move(o)) {}

    static JsonValue unsigned_integer(uint64_t n) { return JsonValue(Storage(n)); }
    // A non-negative n gives the UInt kind.
    static JsonValue integer(int64_t n) {
        return n < 0 ? JsonValue(Storage(n)) : unsigned_integer(static_cast<uint64_t>(n));
    }
    static JsonValue number(double d) { return JsonValue(Storage(d)); }

    JsonKind kind() const { return static_cast<JsonKind>(v_.index()); }
    bool is_null() const { return kind() == JsonKind::Null; }
    bool is_number() const {
        return kind() == JsonKind::UInt || kind() == JsonKind::Int || kind() == JsonKind::Float;
    }

    const bool* as_bool() const { return std::get_if<bool>(&v_); }
    const uint64_t* as_uint() const { return std::get_if<uint64_t>(&v_); }
    const int64_t* as_int() const { return std::get_if<int64_t>(&v_); }
    const double* as_float() const { return std::get_if<double>(&v_); }
    // Any number as a double; nothing for other kinds.
    std::optional<double> as_double() const;
    const std::string* as_string() const { return std::get_if<std::string>(&v_); }
    const JsonArray* as_array() const { return std::get_if<JsonArray>(&v_); }
    JsonArray* as_array() { return std::get_if<JsonArray>(&v_); }
    const JsonObject* as_object() const { return std::get_if<JsonObject>(&v_); }
    JsonObject* as_object() { return std::get_if<JsonObject>(&v_); }

  private:
    using Storage = std::variant<std::monostate, bool, uint64_t, int64_t, double, std::string,
                                 JsonArray, JsonObject>;
    explicit JsonValue(Storage v) : v_(std::move(v)) {}

    Storage v_;
};

struct JsonEntry {
    std::string key;
    JsonValue value;
};

// Defined where JsonEntry is complete: clang instantiates the vector's constexpr members at once.
inline JsonObject::JsonObject(JsonObject&&) noexcept = default;
inline JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;
inline std::size_t JsonObject::size() const {
    return entries_.size();
}
inline bool JsonObject::empty() const {
    return entries_.empty();
}
inline void JsonObject::reserve(std::size_t n) {
    entries_.reserve(n);
}

// Same kind and equal content: numbers only within one kind (1 and 1.0 differ), objects as maps
// whatever their order.
bool json_value_eq(const JsonValue& a, const JsonValue& b);
bool json_object_eq(const JsonObject& a, const JsonObject& b);

}  // namespace base
