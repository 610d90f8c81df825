/*
 * Draws text with a bitmap font described by a text file of key=value lines, one sprite per
 * visible glyph. Initialising parses the file into glyph and kerning tables and loads the page
 * texture, then layout builds the children. A label without a page texture shows a single TTF
 * label instead, so a missing font does not make initialisation fail. Changes to text, alignment
 * or width run layout again, which rebuilds all children from the stored fields.
 */
#include "engine/render/LabelBMFont.h"

#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

namespace {

constexpr float kFallbackFontSize = 16;
const char* const kFallbackFont = "fonts/04b03.ttf";

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fieldsOf(const std::string& line)
{
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        std::size_t eq = line.find('=', i);
        if (eq == std::string::npos) {
            break;
        }
        std::string key = line.substr(i, eq - i);
        // The first key of a line still carries the line's tag: "char id=65" gives "char id" here,
        // and only "id" is kept.
        std::size_t space = key.rfind(' ');
        if (space != std::string::npos) {
            key = key.substr(space + 1);
        }
        std::size_t v = eq + 1;
        std::string value;
        // A quoted value runs to its closing quote, so it may hold spaces; without a closing quote
        // it takes the rest of the line.
        if (v < line.size() && line[v] == '"') {
            std::size_t close = line.find('"', v + 1);
            if (close == std::string::npos) {
                close = line.size();
            }
            value = line.substr(v + 1, close - v - 1);
            i = close + 1;
        } else {
            std::size_t end = line.find(' ', v);
            if (end == std::string::npos) {
                end = line.size();
            }
            value = line.substr(v, end - v);
            i = end;
        }
        out[key] = value;
    }
    return out;
}

float number(const std::map<std::string, std::string>& fields, const char* key)
{
    // A missing field reads as 0, as does text that is not a number, so callers cannot tell either
    // from a real 0.
    auto it = fields.find(key);
    return it == fields.end() ? 0.0f : std::strtof(it->second.c_str(), nullptr);
}

// Code points of a UTF-8 text; bad bytes count as themselves.
std::vector<unsigned int> codepoints(const std::string& text)
{
    std::vector<unsigned int> out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; a stray continuation byte falls
        // through to 1.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text must not read past it, so its lead byte stands
        // alone.
        if (i + len > text.size()) {
            len = 1;
        }
        // The mask drops the length bits: for bytes C3 A9, C3 & 1F is 3, and the loop makes 3 * 64
        // + 41 = 233.
        unsigned int cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
        for (std::size_t k = 1; k < len; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

} // namespace

LabelBMFont::~LabelBMFont()
{
    if (page_) {
        page_->release();
    }
}

LabelBMFont* LabelBMFont::create()
{
    return create(std::string(), std::string());
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Point& imageOffset)
{
    auto* label = new LabelBMFont();
    if (label->initWithString(text, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelBMFont::init()
{
    return initWithString(std::string(), std::string(), -1, TextHAlignment::Left, Point());
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Point& imageOffset)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    width_ = width;
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    fntFile_ = fntFile;
    // Failure leaves page_ null, which is what sends layout to the TTF font. The static set limits
    // the message to one per font file, however many labels use it.
    if (!fntFile.empty() && !loadFont(fntFile)) {
        static std::set<std::string> reported;
        if (reported.insert(fntFile).second) {
            std::fprintf(stderr, "engine: bitmap font \"%s\" unreadable; drawing with the TTF font\n", fntFile.c_str());
        }
    }
    // Assigned directly, since setString would skip the layout when the text equals the current
    // one, as an empty text does on a new label.
    string_ = text;
    layout();
    return true;
}

bool LabelBMFont::loadFont(const std::string& fntFile)
{
    std::string text = FileUtils::getInstance().getStringFromFile(fntFile);
    if (text.empty()) {
        return false;
    }
    std::istringstream in(text);
    std::string line;
    std::string pageFile;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        auto fields = fieldsOf(line);
        if (line.rfind("common ", 0) == 0) {
            lineHeight_ = number(fields, "lineHeight");
        } else if (line.rfind("page ", 0) == 0) {
            if (number(fields, "id") == 0) {
                pageFile = fields["file"];
            }
        } else if (line.rfind("char ", 0) == 0) {
            // Only page 0 is loaded, so glyphs on other pages have no texture to be cut from. A
            // char line without a page field counts as page 0.
            if (number(fields, "page") != 0) {
                continue;
            }
            Glyph g;
            g.rect = Rect(number(fields, "x"), number(fields, "y"), number(fields, "width"), number(fields, "height"));
            g.xOffset = number(fields, "xoffset");
            g.yOffset = number(fields, "yoffset");
            g.xAdvance = number(fields, "xadvance");
            if (g.rect.size.width < 0 || g.rect.size.height < 0) {
                continue;
            }
            glyphs_[static_cast<unsigned int>(number(fields, "id"))] = g;
        } else if (line.rfind("kerning ", 0) == 0) {
            kerning_[{static_cast<unsigned int>(number(fields, "first")), static_cast<unsigned int>(number(fields, "second"))}] =
                number(fields, "amount");
        }
    }
    // A usable font needs a page file, at least one glyph and a positive line height, whatever
    // order the lines came in.
    if (pageFile.empty() || glyphs_.empty() || lineHeight_ <= 0) {
        glyphs_.clear();
        return false;
    }
    // The page file is named relative to the font file: "fonts/a.fnt" with page "a.png" loads
    // "fonts/a.png".
    auto slash = fntFile.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : fntFile.substr(0, slash + 1);
    Texture2D* page = TextureCache::getInstance().addImage(dir + pageFile);
    // The cache answers an unreadable picture with a placeholder, which must not be cut up as
    // glyphs.
    if (page->isPlaceholder()) {
        glyphs_.clear();
        return false;
    }
    assignRetained(page_, page);
    return true;
}

Texture2D* LabelBMFont::getTexture() const
{
    if (fallback_) {
        return fallback_->getTexture();
    }
    return page_;
}

void LabelBMFont::setString(const std::string& text)
{
    // Layout recreates every child, so an unchanged value is worth skipping; the other setters do
    // the same.
    if (text != string_) {
        string_ = text;
        layout();
    }
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    if (alignment != alignment_) {
        alignment_ = alignment;
        layout();
    }
}

void LabelBMFont::setWidth(float width)
{
    if (width != width_) {
        width_ = width;
        layout();
    }
}

void LabelBMFont::layout()
{
    // This removes the fallback label too, so the pointer to it is cleared along with it.
    removeAllChildrenWithCleanup(true);
    fallback_ = nullptr;
    if (!page_) {
        Size box = width_ > 0 ? Size(width_, 0) : Size();
        fallback_ = LabelTTF::create(string_, kFallbackFont, kFallbackFontSize, box, alignment_);
        if (fallback_) {
            fallback_->setAnchorPoint({0, 0});
            addChild(fallback_);
            setContentSize(fallback_->getContentSize());
        }
        return;
    }

    // The font file measures in texture pixels and nodes in points: at scale 2, a line height of
    // 32 becomes 16.
    float scale = page_->getContentScale();
    float lineHeight = lineHeight_ / scale;
    struct Placed {
        Sprite* sprite;
        std::size_t line;
    };
    // Glyphs are placed in two passes, because alignment and height depend on line widths and a
    // line count known only after the whole text is walked.
    std::vector<Placed> placed;
    std::vector<float> lineWidths(1, 0.0f);
    float x = 0;
    unsigned int previous = 0;
    for (unsigned int cp : codepoints(string_)) {
        if (cp == '\n') {
            lineWidths.push_back(0);
            x = 0;
            previous = 0;
            continue;
        }
        auto it = glyphs_.find(cp);
        if (it == glyphs_.end()) {
            // An unknown character takes no space, and resetting previous keeps its neighbours
            // from being kerned as a pair.
            previous = 0;
            continue;
        }
        const Glyph& g = it->second;
        auto kern = kerning_.find({previous, cp});
        if (kern != kerning_.end()) {
            x += kern->second / scale;
        }
        // A glyph without an area, such as a space, gets no sprite but still advances x below.
        if (g.rect.size.width > 0 && g.rect.size.height > 0) {
            Rect points(g.rect.origin / scale, g.rect.size / scale);
            Sprite* sprite = Sprite::createWithTexture(page_, points);
            sprite->setAnchorPoint({0, 0});
            // Positions within the line for now; y is measured from the line's top.
            sprite->setPosition({x + g.xOffset / scale + imageOffset_.x, -(g.yOffset + g.rect.size.height) / scale + imageOffset_.y});
            placed.push_back({sprite, lineWidths.size() - 1});
        }
        x += g.xAdvance / scale;
        lineWidths.back() = std::max(lineWidths.back(), x);
        previous = cp;
    }
    float widest = 0;
    for (float w : lineWidths) {
        widest = std::max(widest, w);
    }
    // A positive width sets the box the lines are aligned in; here lines break only at newline
    // characters.
    float boxWidth = width_ > 0 ? width_ : widest;
    float height = lineHeight * static_cast<float>(lineWidths.size());
    setContentSize({boxWidth, string_.empty() ? 0 : height});
    for (const Placed& p : placed) {
        float shift = 0;
        if (alignment_ == TextHAlignment::Center) {
            // With a box of 100 and a line of 60, centring shifts the line by 20 and right
            // alignment by 40.
            shift = (boxWidth - lineWidths[p.line]) / 2;
        } else if (alignment_ == TextHAlignment::Right) {
            shift = boxWidth - lineWidths[p.line];
        }
        Point pos = p.sprite->getPosition();
        // Y grows upwards, so the first line starts at the full height: two lines of 16 have their
        // tops at 32 and 16, and a glyph whose stored y is -12 ends up at 20 on the first.
        float top = height - lineHeight * static_cast<float>(p.line);
        p.sprite->setPosition({pos.x + shift, top + pos.y});
        addChild(p.sprite);
    }
}

} // namespace engine
