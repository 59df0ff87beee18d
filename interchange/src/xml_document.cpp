#include "xml_document.hpp"

#include <algorithm>
#include <cstdint>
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

constexpr std::uint64_t bytes_per_node = 72;
constexpr std::uint64_t times_text = 8;
constexpr std::uint64_t first_pages = std::uint64_t{1} << 20;
// No element of a timeline file needs more.
constexpr std::uint64_t max_attributes = 1000;

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t node_bytes(std::uint64_t nodes) {
    return nodes >= UINT64_MAX / bytes_per_node - 1 ? UINT64_MAX : (nodes + 1) * bytes_per_node;
}

std::uint64_t text_share(std::uint64_t text_bytes) {
    return text_bytes > UINT64_MAX / times_text ? UINT64_MAX : text_bytes * times_text;
}

bool counts(pugi::xml_node_type type) {
    return type == pugi::node_element || type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Parse "the XML holds more than {n} nodes" once the elements, texts and attributes counted in
// document order pass the limits' node count, Limit "the XML nests too deeply" for an element
// more than the limits' depth below the root, Limit "an XML element has more than 1000
// attributes", whichever comes first; the parser walks the tree, without recursion.
class TreeCheck final : public pugi::xml_tree_walker {
  public:
    TreeCheck(const base::MediaLimits& limits, XmlElementVisitor* visitor)
        : limits_(limits), visitor_(visitor) {}

    bool for_each(pugi::xml_node& node) override {
        const pugi::xml_node_type type = node.type();
        if (!counts(type)) return true;
        std::uint64_t attributes = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            ++attributes;
        nodes_ += 1 + attributes;
        if (nodes_ > limits_.max_xml_nodes) {
            result = std::unexpected(base::MediaError::parse(
                "the XML holds more than " + std::to_string(limits_.max_xml_nodes) + " nodes"));
        } else if (attributes > max_attributes) {
            result = std::unexpected(base::MediaError::limit(
                "an XML element has more than " + std::to_string(max_attributes) + " attributes"));
        } else if (type == pugi::node_element && std::uint64_t(depth()) > limits_.max_xml_depth) {
            // The root lies at level 0: an element's level is the count of elements around it.
            result = std::unexpected(base::MediaError::limit("the XML nests too deeply"));
        } else if (type == pugi::node_element && visitor_) {
            visitor_->element(node, depth());
        }
        return result.has_value();
    }

    std::expected<void, base::MediaError> result;

  private:
    const base::MediaLimits& limits_;
    XmlElementVisitor* visitor_;
    std::uint64_t nodes_ = 0;
};

std::expected<void, base::MediaError> check_xml_tree(pugi::xml_document& document,
                                                     const base::MediaLimits& limits,
                                                     XmlElementVisitor* visitor) {
    TreeCheck check(limits, visitor);
    document.traverse(check);
    return check.result;
}

}  // namespace

std::expected<void, base::MediaError> parse_xml(pugi::xml_document& document, std::string_view text,
                                                const base::MediaLimits& limits,
                                                XmlElementVisitor* visitor) {
    pugi::xml_parse_result result;
    {
        const std::uint64_t bytes = xml_parse_budget(text.size(), limits.max_xml_nodes);
        const ParseBudget budget(std::size_t(std::min<std::uint64_t>(bytes, SIZE_MAX)));
        result = document.load_buffer(
            text.data(), text.size(),
            pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute,
            pugi::encoding_utf8);
    }
    // What was built before a failure is checked too, so that a limit met first is named.
    if (auto shape = check_xml_tree(document, limits, visitor); !shape) return shape;
    if (result.status == pugi::status_out_of_memory)
        return std::unexpected(
            base::MediaError::limit("the XML takes more memory than a file of its size may"));
    if (!result)
        return std::unexpected(base::MediaError::parse(
            std::string(result.description()) + " at byte " + std::to_string(result.offset)));
    return {};
}

std::uint64_t xml_parse_budget(std::uint64_t text_bytes, std::uint64_t max_nodes) {
    const std::uint64_t nodes = std::min(node_bytes(max_nodes), text_share(text_bytes));
    return saturating_sum(saturating_sum(text_bytes, nodes), first_pages);
}

bool xml_fits_parse_budget(std::uint64_t text_bytes, std::uint64_t nodes) {
    return node_bytes(nodes) <= saturating_sum(text_share(text_bytes), first_pages);
}

std::string_view local_name(const char* name) {
    // One pass over the short name, for its end and its first colon.
    const char* after_colon = nullptr;
    const char* end = name;
    for (; *end; ++end)
        if (*end == ':' && !after_colon) after_colon = end + 1;
    const char* start = after_colon ? after_colon : name;
    return {start, std::size_t(end - start)};
}

std::optional<std::string_view> xml_attribute(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (local_name(a.name()) == name) return std::string_view(a.value());
    return std::nullopt;
}

bool is_element(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && local_name(node.name()) == name;
}

}  // namespace interchange
