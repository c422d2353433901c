#pragma once
// The sprites of a content folder: PNG pictures under <content>/sprites/,
// named by their path there without ".png" ("icons/gem" is
// sprites/icons/gem.png), and sprites/sprites.json, which tells the
// pictures that are sheets and those that stretch by their borders:
//   {"ui/gates": {"cells": 4}, "ui/button": {"border": 40}}
// A sheet holds `cells` square pictures side by side; "<sprite=N>" in a
// label draws cell N of the label's sheet. A border (in the picture's pixels)
// stays unstretched when the picture fills a larger rectangle. No GL here:
// validate reads it too.
#include <map>
#include <string>
#include <vector>

namespace gr {

struct SpriteLayout {
    int cells = 1;     // pictures side by side in the file
    float border = 0;  // pixels kept unstretched at every edge
};

class SpriteFiles {
public:
    // Reads what <content>/sprites holds; `error` tells a sprites.json that cannot be read.
    explicit SpriteFiles(const std::string& contentDir);

    // Whether a picture of this name exists.
    bool Has(const std::string& name) const { return files_.count(name) != 0; }
    // The PNG file of a name ("" when there is none).
    std::string File(const std::string& name) const;
    // The layout of a picture (one cell, no border unless sprites.json says so).
    SpriteLayout Layout(const std::string& name) const;
    // Every picture's name, in order.
    std::vector<std::string> Names() const;
    // A problem with sprites.json, "" when none.
    const std::string& error() const { return error_; }

private:
    std::map<std::string, std::string> files_;  // name -> file
    std::map<std::string, SpriteLayout> layouts_;
    std::string error_;
};

}  // namespace gr
