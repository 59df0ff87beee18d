#include "xml_document.hpp"

#include <cstdlib>

namespace interchange {
namespace {

// The bytes the parser on this thread may still take, or none while no parse is limited.
thread_local std::size_t* parse_budget = nullptr;

void* budgeted_allocate(std::size_t size) {
    if (parse_budget) {
        if (size > *parse_budget) return nullptr;
        *parse_budget -= size;
    }
    return std::malloc(size);
}

void budgeted_deallocate(void* pointer) {
    std::free(pointer);
}

// Charges what the parser allocates on this thread to `bytes` while it lives.
class ParseBudget {
  public:
    explicit ParseBudget(std::size_t bytes) : bytes_(bytes) {
        // Installed once; both functions are the parser's own malloc and free when no budget
        // is set, so documents made before or outside a budget are freed alike.
        static const bool installed = [] {
            pugi::set_memory_management_functions(budgeted_allocate, budgeted_deallocate);
            return true;
        }();
        (void)installed;
        parse_budget = &bytes_;
    }
    ~ParseBudget() { parse_budget = nullptr; }
    ParseBudget(const ParseBudget&) = delete;
    ParseBudget& operator=(const ParseBudget&) = delete;

  private:
    std::size_t bytes_;
};

// Room for the text's copy and more than `nodes` nodes: the parser keeps each element, text
// or attribute in at most 64 bytes of pages of 32 KiB.
std::size_t budget_for(std::size_t text_bytes, std::uint64_t nodes) {
    constexpr std::uint64_t per_node = 72;
    constexpr std::uint64_t slack = std::uint64_t{1} << 20;
    const std::uint64_t node_bytes = (nodes + 1) * per_node + slack;
    return text_bytes + std::size_t(std::min<std::uint64_t>(node_bytes, SIZE_MAX - text_bytes));
}

bool counts(const pugi::xml_node& node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Parse "the XML holds more than {n} nodes" once the elements, texts and attributes counted in
// document order pass the limits' node count, Limit "the XML nests too deeply" for an element
// more than the limits' depth below the root, whichever comes first; walked without recursion.
std::expected<void, base::MediaError> check_xml_tree(const pugi::xml_document& document,
                                                     const base::MediaLimits& limits) {
    std::uint64_t nodes = 0;
    std::uint64_t depth = 0;
    const pugi::xml_node top = document;
    pugi::xml_node at = top.first_child();
    while (at) {
        if (counts(at)) {
            nodes += 1 + std::uint64_t(std::distance(at.attributes_begin(), at.attributes_end()));
            if (nodes > limits.max_xml_nodes)
                return std::unexpected(base::MediaError::parse(
                    "the XML holds more than " + std::to_string(limits.max_xml_nodes) + " nodes"));
            // The root lies at level 0: an element's level is the count of elements around it.
            if (at.type() == pugi::node_element && depth > limits.max_xml_depth)
                return std::unexpected(base::MediaError::limit("the XML nests too deeply"));
        }
        if (at.first_child()) {
            at = at.first_child();
            ++depth;
            continue;
        }
        while (at != top && !at.next_sibling()) {
            at = at.parent();
            --depth;
        }
        if (at == top) break;
        at = at.next_sibling();
    }
    return {};
}

}  // namespace

std::expected<void, base::MediaError> parse_xml(pugi::xml_document& document, std::string_view text,
                                                const base::MediaLimits& limits) {
    pugi::xml_parse_result result;
    {
        const ParseBudget budget(budget_for(text.size(), limits.max_xml_nodes));
        result = document.load_buffer(
            text.data(), text.size(),
            pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute,
            pugi::encoding_utf8);
    }
    // What was built before a failure is checked too, so that a limit met first is named.
    if (auto shape = check_xml_tree(document, limits); !shape) return shape;
    if (result.status == pugi::status_out_of_memory)
        return std::unexpected(base::MediaError::parse(
            "the XML holds more than " + std::to_string(limits.max_xml_nodes) + " nodes"));
    if (!result)
        return std::unexpected(base::MediaError::parse(
            std::string(result.description()) + " at byte " + std::to_string(result.offset)));
    return {};
}

std::string_view local_name(const char* name) {
    const std::string_view full(name);
    const auto colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

std::optional<std::string_view> xml_attribute(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& a : node.attributes())
        if (local_name(a.name()) == name) return std::string_view(a.value());
    return std::nullopt;
}

bool is_element(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && local_name(node.name()) == name;
}

}  // namespace interchange
