#pragma once
// Lines of XML documents written from fixed templates: elements with attributes at an
// indentation, texts escaped so that any name gives a well-formed document, numbers in plain
// decimal.

#include <cstdint>
#include <string>
#include <string_view>

namespace interchange {

// The text for character data and attribute values: ill-formed UTF-8 as U+FFFD; & < > " ' as
// entity references; tab and line feed kept; every other character below U+0020 and the
// non-characters U+FFFE and U+FFFF left out.
std::string escape_xml_text(std::string_view text);

// A finite number in its shortest plain decimal, without ".0" after whole numbers ("0.5", "1",
// "-6", "0.0000001").
std::string xml_number(double value);

// The nodes a reader builds of a document written here: its elements, their attributes and its
// texts that are not blank (the declaration and document type line count none).
std::uint64_t written_xml_nodes(std::string_view text);

// One element's line: "<name", its attributes in the order added, then "/>" or ">".
class XmlTag {
  public:
    explicit XmlTag(std::string_view name);

    // An attribute whose value is escaped.
    XmlTag& text(std::string_view key, std::string_view value);
    // An attribute whose value is written as given (numbers, times, fixed words).
    XmlTag& raw(std::string_view key, std::string_view value);

    // The line at the indentation, ending "/>" and a line feed.
    std::string empty(int indent) const;
    // The line at the indentation, ending ">" and a line feed.
    std::string open(int indent) const;
    // The element with the child lines between its opening and closing lines, or empty when
    // there are none.
    std::string with_children(int indent, std::string_view children) const;

  private:
    std::string name_;
    std::string attributes_;
};

// "</name>" at the indentation, with a line feed.
std::string close_tag(int indent, std::string_view name);

}  // namespace interchange
