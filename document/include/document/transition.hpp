#pragma once
// A transition across a cut of one track, and the span it covers.

#include <cstdint>
#include <string>

#include "base/json_value.hpp"
#include "base/time.hpp"
#include "document/json_form.hpp"
#include "document/param_json.hpp"

namespace document {

enum class TransitionType : uint8_t {
    CrossDissolve,
    DipToBlack,
    DipToWhite,
    Wipe,
    Slide,
    Push,
    Iris,
    Zoom,
    CrossFade,
    // A kind that has no value of its own, kept by its name.
    Other,
};

struct TransitionKind {
    TransitionType type = TransitionType::CrossDissolve;
    // The kind's name when `type` is Other, else empty.
    std::string other;

    friend bool operator==(const TransitionKind&, const TransitionKind&) = default;
};

enum class TransitionAlignment : uint8_t { Center, StartAtCut, EndAtCut };

struct Transition {
    uint64_t id = 0;
    TransitionKind kind;
    // The time of the cut.
    base::Time at;
    base::Time duration;
    TransitionAlignment alignment = TransitionAlignment::Center;
    ParamMap params;

    // From at - duration/2 (center), at (start at cut) or at - duration (end at cut), lasting
    // `duration`; a duration that is not positive covers nothing.
    base::TimeRange time_range() const;

    bool eq(const Transition& other) const { return *this == other; }
    friend bool operator==(const Transition&, const Transition&) = default;
};

// An object, or an array [id, kind, at, duration, alignment, params]; unknown keys are
// skipped. The kind "other" is an object {"other": name}.
ReadResult<Transition> read_transition(const base::JsonValue& v);
base::JsonValue write_transition(const Transition& t);

}  // namespace document
