/*
 * Splits rich text into plain runs and sprite indices on demand. The accessors go through Parse,
 * which scans again only when the text differs from the copy it last read, so writing the field
 * directly works as well as SetText. The references they return point into that cache, whose
 * contents are replaced by the first access after a change.
 */
#include "platform/ui/Label.h"

#include <cctype>

#include "platform/content/FieldCodec.h"

namespace gr {

namespace {
// Reads a sprite tag at `i` ("<sprite=N>", "<sprite=\"N\">" or
// "<sprite index=N>"); on success stores N and the index after the tag.
bool ReadSpriteTag(const std::string& s, size_t i, int& index, size_t& end) {
    size_t j;
    if (s.compare(i, 8, "<sprite=") == 0)
        j = i + 8;
    else if (s.compare(i, 14, "<sprite index=") == 0)
        j = i + 14;
    else
        return false;
    bool quoted = j < s.size() && s[j] == '"';
    if (quoted) ++j;
    size_t k = j;
    long value = 0;
    // Nine digits at most keep the value within int; a tenth digit then fails the check for the
    // closing quote or bracket, and the tag stays text.
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])) && k - j < 9) {
        value = value * 10 + (s[k] - '0');
        ++k;
    }
    if (k == j) return false;
    if (quoted) {
        if (k >= s.size() || s[k] != '"') return false;
        ++k;
    }
    if (k >= s.size() || s[k] != '>') return false;
    index = static_cast<int>(value);
    end = k + 1;
    return true;
}
}  // namespace

void Label::Describe(TypeBuilder<Label>& t) {
    t.Field("text", &Label::text)
        .Field("spriteSheet", &Label::spriteSheet)
        .Field("color", &Label::color)
        .Field("fontSize", &Label::fontSize)
        .Op("SetText", &Label::SetText);
}

void Label::SetText(const std::string& t) {
    if (text != t) text = t;
}

void Label::Parse() const {
    if (parsed_ && parsedText_ == text) return;
    parsed_ = true;
    parsedText_ = text;
    tags_.clear();
    plain_.clear();
    pieces_.clear();
    size_t runStart = 0;  // start of the current plain run in plain_
    // Closes the plain run gathered since the last sprite; empty runs add no piece. "a<sprite=3>b"
    // gives the pieces "a", sprite 3, "b" and the plain text "ab".
    auto flush = [&] {
        if (plain_.size() > runStart) pieces_.push_back({plain_.substr(runStart), -1});
        runStart = plain_.size();
    };
    for (size_t i = 0; i < text.size();) {
        int index;
        size_t end;
        if (text[i] == '<' && ReadSpriteTag(text, i, index, end)) {
            flush();
            tags_.push_back(index);
            pieces_.push_back({std::string(), index});
            i = end;
            continue;
        }
        // Steps a single character even after a failed tag, so "<<sprite=2>" still yields "<" and
        // sprite 2.
        plain_ += text[i++];
    }
    flush();
}

const std::vector<int>& Label::SpriteTags() const {
    Parse();
    return tags_;
}

const std::string& Label::PlainText() const {
    Parse();
    return plain_;
}

const std::vector<Label::Piece>& Label::Pieces() const {
    Parse();
    return pieces_;
}

}  // namespace gr
