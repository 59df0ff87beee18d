// The node and depth limits of the two XML timeline readers, counted on what the parser builds:
// nothing in a document type declaration hides what follows it, deep nesting never reaches the
// readers' walk, and attributes count as nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "caption_testing.hpp"
#include "interchange/fcpxml.hpp"
#include "interchange/xmeml.hpp"

namespace interchange {
namespace {

using document::Project;

using Reader =
    std::function<std::expected<TimelineRead, base::MediaError>(Project&, std::string_view)>;

struct XmlKind {
    const char* name;
    Reader read;
    // The document's opening tags, down to where elements nest, and its closing tags.
    std::string open;
    std::string close;
};

const XmlKind kinds[] = {
    {"FCPXML", [](Project& p, std::string_view t) { return read_fcpxml(p, t, {}); },
     "<fcpxml version=\"1.10\"><library><event><project><sequence><spine>",
     "</spine></sequence></project></event></library></fcpxml>"},
    {"FCP 7 XML", [](Project& p, std::string_view t) { return read_xmeml(p, t, {}); },
     "<xmeml version=\"5\"><sequence><media><video><track>",
     "</track></video></media></sequence></xmeml>"},
};

std::string repeated(std::string_view part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

// The kind's document with `levels` nested storylines (FCPXML) or clip items (FCP 7 XML).
std::string nested(const XmlKind& kind, std::size_t levels) {
    const bool fcpxml = kind.open.starts_with("<fcpxml");
    return kind.open + repeated(fcpxml ? "<spine>" : "<clipitem>", levels) +
           repeated(fcpxml ? "</spine>" : "</clipitem>", levels) + kind.close;
}

// The kind's document with `count` empty elements inside it.
std::string wide(const XmlKind& kind, std::size_t count) {
    return kind.open + repeated("<a/>", count) + kind.close;
}

const base::MediaError too_deep = base::MediaError::limit("the XML nests too deeply");
const base::MediaError too_many = base::MediaError::parse("the XML holds more than 2000000 nodes");

TEST(XmlLimits, HostileShapesAreRefusedWithTheirLimit) {
    // Declarations whose quoted values hold what opens a comment, a CDATA section or a
    // processing instruction, written before the root.
    const std::string quoted[] = {
        "<!DOCTYPE x [<!ENTITY q \"<!--\">]>", "<!DOCTYPE x [<!ENTITY q '<![CDATA['>]>",
        "<!DOCTYPE x [<!ENTITY q \"<?\">]>", "<!DOCTYPE x SYSTEM \"<!--\">", ""};
    for (const XmlKind& kind : kinds) {
        for (const std::string& prolog : quoted) {
            SCOPED_TRACE(std::string(kind.name) + " after " + prolog);
            Project p;
            EXPECT_EQ(kind.read(p, prolog + nested(kind, 100000)), std::unexpected(too_deep));
            EXPECT_EQ(kind.read(p, prolog + wide(kind, 2000000)), std::unexpected(too_many));
        }
        SCOPED_TRACE(kind.name);
        Project p;
        // About 6,000 storylines in 90 KB, the size that once overflowed the stack.
        EXPECT_EQ(kind.read(p, "<!DOCTYPE x [<!ENTITY q \"<!--\">]>" + nested(kind, 6000)),
                  std::unexpected(too_deep));
        // One element of 13 million attributes, within the largest text.
        const std::string attributes = "<" + kind.open.substr(1, kind.open.find(' ') - 1) +
                                       repeated(" a=\"\"", 13000000) + "/>";
        ASSERT_LE(attributes.size(), std::size_t{64} << 20);
        EXPECT_EQ(kind.read(p, attributes), std::unexpected(too_many));
        // Attributes count beside elements: the root, its two attributes and 1,999,998
        // elements are one node too many.
        const std::string root = kind.open.substr(0, kind.open.find('>')) + " b=\"\">";
        const std::string end = kind.close.substr(kind.close.rfind('<'));
        EXPECT_EQ(kind.read(p, root + repeated("<a/>", 1999998) + end), std::unexpected(too_many));
    }
}

TEST(XmlLimits, WhatFitsTheLimitsIsRead) {
    for (const XmlKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::size_t opened = std::size_t(std::ranges::count(kind.open, '<'));
        Project p;
        // The deepest element lies 64 levels below the root.
        EXPECT_TRUE(kind.read(p, nested(kind, 65 - opened)).has_value());
        EXPECT_EQ(kind.read(p, nested(kind, 66 - opened)), std::unexpected(too_deep));
        // Two million nodes in all.
        EXPECT_TRUE(kind.read(p, wide(kind, 2000000 - opened - 1)).has_value());
    }
}

}  // namespace
}  // namespace interchange
