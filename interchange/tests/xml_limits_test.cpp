// The node, depth and memory limits of the two XML timeline readers under the import's limits,
// counted on what the parser builds: nothing in a document type declaration hides what follows
// it, deep nesting never reaches the readers' walk, attributes count as nodes, and the parser
// takes no more memory than a few times the text's size.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/fcpxml.hpp"
#include "interchange/timeline_files.hpp"
#include "interchange/timeline_limits.hpp"
#include "interchange/xmeml.hpp"

namespace interchange {
namespace {

using document::Project;

using Reader = std::function<std::expected<TimelineRead, base::MediaError>(
    Project&, std::string_view, const base::MediaLimits&)>;

struct XmlKind {
    const char* name;
    Reader read;
    // The document's opening tags, down to where elements nest, and its closing tags.
    std::string open;
    std::string close;
    // What the file door reads a file of the kind under.
    base::MediaLimits limits;
    const char* file;
};

const XmlKind kinds[] = {
    {"FCPXML", read_fcpxml, "<fcpxml version=\"1.10\"><library><event><project><sequence><spine>",
     "</spine></sequence></project></event></library></fcpxml>",
     timeline_limits(TimelineFormat::Fcpxml), "a.fcpxml"},
    {"FCP 7 XML", read_xmeml, "<xmeml version=\"5\"><sequence><media><video><track>",
     "</track></video></media></sequence></xmeml>", timeline_limits(TimelineFormat::Xmeml),
     "a.xml"},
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

// The kind's document with `count` empty elements inside it, of `bytes` each (4 or 16).
std::string wide(const XmlKind& kind, std::size_t count, std::size_t bytes = 16) {
    return kind.open + repeated(bytes == 4 ? "<a/>" : "<abcdefghijklm/>", count) + kind.close;
}

const base::MediaError too_deep = base::MediaError::limit("the XML nests too deeply");
const base::MediaError too_many = base::MediaError::parse("the XML holds more than 2000000 nodes");
const base::MediaError too_costly =
    base::MediaError::limit("the XML takes more memory than a file of its size may");
const base::MediaError too_wide =
    base::MediaError::limit("an XML element has more than 1000 attributes");

// The import's limits with a node limit of two million: what the node count's rules need, in a
// text small enough to build quickly.
base::MediaLimits two_million_nodes(const XmlKind& kind) {
    base::MediaLimits limits = kind.limits;
    limits.max_xml_nodes = 2000000;
    return limits;
}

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
            EXPECT_EQ(kind.read(p, prolog + nested(kind, 100000), kind.limits),
                      std::unexpected(too_deep));
            EXPECT_EQ(kind.read(p, prolog + wide(kind, 2000000), two_million_nodes(kind)),
                      std::unexpected(too_many));
            // Empty elements of four bytes each take more than eight times their text.
            EXPECT_EQ(kind.read(p, prolog + wide(kind, 2000000, 4), kind.limits),
                      std::unexpected(too_costly));
        }
        SCOPED_TRACE(kind.name);
        Project p;
        // About 6,000 storylines in 90 KB, the size that once overflowed the stack.
        EXPECT_EQ(
            kind.read(p, "<!DOCTYPE x [<!ENTITY q \"<!--\">]>" + nested(kind, 6000), kind.limits),
            std::unexpected(too_deep));
        // One element of 13 million attributes, within the node limit and the largest text.
        const std::string attributes = "<" + kind.open.substr(1, kind.open.find(' ') - 1) +
                                       repeated(" a=\"\"", 13000000) + "/>";
        ASSERT_LE(attributes.size(), std::size_t{64} << 20);
        EXPECT_EQ(kind.read(p, attributes, kind.limits), std::unexpected(too_wide));
        const std::string element = kind.open.substr(0, kind.open.find('>'));
        EXPECT_EQ(kind.read(p, element + repeated(" a=\"\"", 1001) + "/>", kind.limits),
                  std::unexpected(too_wide));
        // Attributes count beside elements: the root, its two attributes and 1,999,998
        // elements are one node too many.
        const std::string root = kind.open.substr(0, kind.open.find('>')) + " b=\"\">";
        const std::string end = kind.close.substr(kind.close.rfind('<'));
        EXPECT_EQ(kind.read(p, root + repeated("<abcdefghijklm/>", 1999998) + end,
                            two_million_nodes(kind)),
                  std::unexpected(too_many));
    }
}

// Through the file door: 60 MiB of empty elements, within the import's node limit, are refused
// by the parser's memory and leave the project as it was.
TEST(XmlLimits, ACraftedFileIsRefusedByItsMemory) {
    base::test::ScratchDir dir;
    for (const XmlKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string text = wide(kind, (std::size_t{60} << 20) / 4, 4);
        ASSERT_LT(text.size() / 4, kind.limits.max_xml_nodes);
        base::test::write_file(dir / kind.file, text);
        Project p;
        const Project before = p;
        EXPECT_EQ(read_timeline_file(p, dir / kind.file), std::unexpected(too_costly.text()));
        EXPECT_EQ(p.timeline.sequences->size(), before.timeline.sequences->size());
    }
}

TEST(XmlLimits, WhatFitsTheLimitsIsRead) {
    for (const XmlKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::size_t opened = std::size_t(std::ranges::count(kind.open, '<'));
        Project p;
        // The deepest element lies 64 levels below the root.
        EXPECT_TRUE(kind.read(p, nested(kind, 65 - opened), kind.limits).has_value());
        EXPECT_EQ(kind.read(p, nested(kind, 66 - opened), kind.limits), std::unexpected(too_deep));
        // Two million nodes in all.
        EXPECT_TRUE(
            kind.read(p, wide(kind, 2000000 - opened - 1), two_million_nodes(kind)).has_value());
    }
}

}  // namespace
}  // namespace interchange
