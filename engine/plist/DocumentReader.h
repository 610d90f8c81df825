#pragma once

#include "engine/plist/Builder.h"
#include "engine/plist/Scalars.h"

#include <pugixml.hpp>

#include <cstring>
#include <stdexcept>
#include <string>

namespace engine::plist {

// The exact XML reader: pugixml parses the whole document, then the tree is
// built from its nodes. Slower than the one-pass reader and the reference it
// is checked against; it reads whatever well-formed XML the other leaves.
// Element text is the whole text, whitespace included, CDATA sections
// joined with the text around them and comments left out.
template <Builder B>
class DocumentReader {
public:
    using Value = typename B::Value;

    explicit DocumentReader(B& builder) : _b(builder) {}

    Value read(const char* data, std::size_t size)
    {
        pugi::xml_document doc;
        // Whitespace-only text is kept: a string of blanks is a string of
        // blanks. Between elements it is skipped below.
        const pugi::xml_parse_result result =
            doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
        if (!result) {
            throw std::runtime_error(std::string("Plist: XML parsed with error ") + result.description());
        }
        pugi::xml_node plist = doc.child("plist");
        if (!plist && B::kBareRoot) {
            return element(firstElement(doc), 0);
        }
        return element(firstElement(plist), 0);
    }

private:
    static bool isNode(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

    static bool isBlankText(const pugi::xml_node& node)
    {
        if (node.type() != pugi::node_pcdata) {
            return false;
        }
        for (const char* p = node.value(); *p; ++p) {
            if (!isXMLSpace(*p)) {
                return false;
            }
        }
        return true;
    }

    // The node itself or the next after it that is not blank text between
    // elements; anything else, text included, is for the caller to refuse.
    static pugi::xml_node skipBlanks(pugi::xml_node node)
    {
        while (node && isBlankText(node)) {
            node = node.next_sibling();
        }
        return node;
    }

    static pugi::xml_node firstElement(const pugi::xml_node& parent) { return skipBlanks(parent.first_child()); }

    static std::string wholeText(const pugi::xml_node& node)
    {
        pugi::xml_node child = node.first_child();
        if (child && !child.next_sibling() && child.type() == pugi::node_pcdata) {
            return child.value();
        }
        std::string text;
        for (; child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            }
        }
        return text;
    }

    Value dictionary(const pugi::xml_node& node, int depth)
    {
        auto dict = _b.dictionary();
        for (pugi::xml_node child = firstElement(node); child; child = skipBlanks(child.next_sibling())) {
            if (!isNode(child, "key")) {
                throw std::runtime_error("Plist: XML dictionary key expected but not found");
            }
            std::string key = wholeText(child);
            const pugi::xml_node value = skipBlanks(child.next_sibling());
            if (!value) {
                throw std::runtime_error("Plist: XML dictionary value expected for key " + key + "but not found");
            }
            if (isNode(value, "key")) {
                throw std::runtime_error("Plist: XML dictionary value expected for key " + key +
                                         "but found another key node");
            }
            _b.insert(dict, std::move(key), element(value, depth + 1));
            child = value;
        }
        return _b.finish(std::move(dict));
    }

    Value array(const pugi::xml_node& node, int depth)
    {
        std::size_t count = 0;
        for (pugi::xml_node child = firstElement(node); child; child = skipBlanks(child.next_sibling())) {
            ++count;
        }
        auto items = _b.array(count);
        for (pugi::xml_node child = firstElement(node); child; child = skipBlanks(child.next_sibling())) {
            _b.append(items, element(child, depth + 1));
        }
        return _b.finish(std::move(items));
    }

    Value element(const pugi::xml_node& node, int depth)
    {
        if (depth > B::kMaxDepth) {
            throwDepth(B::kMaxDepth);
        }
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            return dictionary(node, depth);
        }
        if (std::strcmp(name, "array") == 0) {
            return array(node, depth);
        }
        if (std::strcmp(name, "string") == 0) {
            return _b.string(wholeText(node));
        }
        if (std::strcmp(name, "integer") == 0) {
            const std::string text = wholeText(node);
            return _b.integer(parseXMLInteger(text.data(), text.data() + text.size()));
        }
        if (std::strcmp(name, "real") == 0) {
            const std::string text = wholeText(node);
            return _b.real(parseXMLReal(text.data(), text.data() + text.size()));
        }
        if (std::strcmp(name, "false") == 0) {
            return _b.boolean(false);
        }
        if (std::strcmp(name, "true") == 0) {
            return _b.boolean(true);
        }
        if (std::strcmp(name, "data") == 0) {
            const std::string text = wholeText(node);
            return _b.dataText(text.data(), text.size());
        }
        if (std::strcmp(name, "date") == 0) {
            return _b.dateText(wholeText(node));
        }
        throw std::runtime_error(std::string("Plist: XML unknown node type ") + name);
    }

    B& _b;
};

} // namespace engine::plist
