#include "platform/ui/element_id.hpp"

namespace platform::ui {

std::string ElementId::to_string() const {
    if (auto* name = std::get_if<std::string>(&value_)) return *name;
    if (auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
    const auto& pair = std::get<std::pair<std::string, std::int64_t>>(value_);
    return pair.first + "-" + std::to_string(pair.second);
}

std::string to_string(const GlobalElementId& id) {
    std::string out;
    for (const ElementId& part : id) {
        if (!out.empty()) out += '/';
        out += part.to_string();
    }
    return out;
}

}  // namespace platform::ui
