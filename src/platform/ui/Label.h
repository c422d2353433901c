#pragma once
// A rich-text label. Inline sprites are written as "<sprite=N>" tags and drawn
// from the label's sprite sheet (picture N of it). Any other text, including
// a tag that is not a well-formed sprite tag, is drawn as it stands.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

class Label final : public Component {
    GR_COMPONENT(Label, 0)
public:
    std::string text;         // the rich text
    std::string spriteSheet;  // content name of the sheet the sprite tags draw from
    Color color;              // text colour, white by default
    float fontSize = 36;      // pixels

    // One piece of the text in drawing order: a run of plain text, or a sprite.
    struct Piece {
        std::string text;  // plain text (empty for a sprite)
        int sprite = -1;   // sprite index, -1 for text
    };

    static void Describe(TypeBuilder<Label>& t);

    // Replaces the text.
    void SetText(const std::string& t);
    // The N of each "<sprite=N>" tag, in order.
    const std::vector<int>& SpriteTags() const;
    // The text with the sprite tags removed.
    const std::string& PlainText() const;
    // Text runs and sprites in drawing order.
    const std::vector<Piece>& Pieces() const;

private:
    // Re-reads the text when it changed since the last parse.
    void Parse() const;
    mutable bool parsed_ = false;
    mutable std::string parsedText_;
    mutable std::vector<int> tags_;
    mutable std::string plain_;
    mutable std::vector<Piece> pieces_;
};

}  // namespace gr
