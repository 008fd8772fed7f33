#include "scenes/text_clearance.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/canvas.h"
#include "platform/text.h"
#include "state/prompts.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/framework/scene_loop.h"
#include "scenes/mismatch/mismatch.h"
#include "scenes/standing/standing.h"

namespace lumiroka {
namespace {

struct Box {
    int x1 = kScreenWidth, y1 = kScreenHeight, x2 = -1, y2 = -1;
    bool empty() const { return x2 < x1; }
};

// The set pixels of one drawing, on a canvas of its own.
class Ink {
public:
    Ink() : canvas_(std::make_unique<Canvas>()) {}

    void text(double y, double x, FontId font, int spacing, std::string_view text) {
        drawText(*canvas_, roundPixel(y), roundPixel(x), 1, font, spacing, text);
    }
    void text(const Catalogue& texts, const TextItem& item, int x) {
        text(item.y, x, item.font, item.spacing, item.glyph.empty() ? texts.text(item.id) : item.glyph);
    }
    void line(double x1, double y1, double x2, double y2, std::uint16_t style = kSolid) {
        canvas_->drawLine(roundPixel(x1), roundPixel(y1), roundPixel(x2), roundPixel(y2), 1, style);
    }
    bool at(int x, int y) const { return canvas_->pixel(x, y) > 0; }

    Box box() const {
        Box b;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (at(x, y)) b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
        return b;
    }

    // Whether a pixel of `other` lies within this drawing's box or touches
    // it: a line through the gap between two letters runs into the text.
    bool near(const Ink& other) const {
        const Box b = box();
        for (int y = b.y1 - 1; y <= b.y2 + 1; ++y)
            for (int x = b.x1 - 1; x <= b.x2 + 1; ++x)
                if (other.at(x, y)) return true;
        return false;
    }

private:
    std::unique_ptr<Canvas> canvas_;
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string Columns(const Box& b) { return "x " + std::to_string(b.x1) + "–" + std::to_string(b.x2); }

// A name of a finish overlay must keep a blank pixel between its ink and its
// pointer lines.
void CheckPointedLabels(const Catalogue& texts, const SceneLabels& scene, std::vector<TextClash>& clashes) {
    for (const PointedLabel& label : scene.labels) {
        Ink name, lines;
        name.text(label.y, label.x, label.font, label.spacing, texts.text(label.text));
        for (const auto& l : label.lines) lines.line(l.x1, l.y1, l.x2, l.y2);
        if (!name.near(lines)) continue;
        // The lines' columns nearest the name at its height, on either side
        // of its centre (the frame where a side has none).
        const Box ink = name.box();
        const int centre = (ink.x1 + ink.x2) / 2;
        int left = 0, right = kScreenWidth - 1;
        for (int y = ink.y1 - 1; y <= ink.y2 + 1; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                if (!lines.at(x, y)) continue;
                if (x <= centre) left = std::max(left, x);
                else right = std::min(right, x);
            }
        std::string where = std::string("scene ") + scene.sceneKey + "'s finish";
        if (*scene.when) where += std::string(" ") + scene.when;
        clashes.push_back({label.text, where + ": runs into its pointer lines (at x " + std::to_string(left) +
                                           " and " + std::to_string(right) + " at its height): it takes " +
                                           std::to_string(ink.x2 - ink.x1 + 1) + " px, they leave " +
                                           std::to_string(std::max(0, right - left - 3)) + " px: shorten it"});
    }
}

struct Word {
    std::string_view text;
    Ink ink;
    Box box;
};

// The words of `item`'s text, each drawn where the item draws it.
std::vector<Word> WordsOf(const Catalogue& texts, const TextItem& item) {
    const std::string_view text = texts.text(item.id);
    std::vector<Word> words;
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        Word& w = words.emplace_back();
        w.text = text.substr(start, end - start);
        w.ink.text(item.y, item.x + textWidth(item.font, item.spacing, text.substr(0, start)), item.font, item.spacing,
                   w.text);
        w.box = w.ink.box();
        start = text.find_first_not_of(' ', end);
    }
    return words;
}

// After a run the repeat prompt clears the start of the run prompt and
// writes its own text there; the keys' part of the run prompt stays. The
// strip must take the words before the keys whole and leave the keys whole,
// and the repeat prompt's text must stay clear of what remains.
void CheckRepeatPrompt(const Catalogue& texts, std::vector<TextClash>& clashes) {
    const TextItem& run = ControlPromptItems()[0];
    const ClearedStrip& strip = kRepeatStrip;
    const std::string where = "the prompt bar after a run: the repeat prompt clears x " + std::to_string(strip.x1) +
                              "–" + std::to_string(strip.x2);
    const std::vector<Word> words = WordsOf(texts, run);
    // The keys start with the name before the first "=" ("fast = s"); a
    // text without one has no part that must stay, only words not to cut.
    std::size_t keys = words.size();
    for (std::size_t i = 0; i < words.size() && keys == words.size(); ++i) {
        const std::size_t eq = words[i].text.find('=');
        if (eq != std::string_view::npos) keys = eq == 0 && i > 0 ? i - 1 : i;
    }
    std::string wrong;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Box& b = words[i].box;
        const bool cleared = b.x2 <= strip.x2, kept = b.x1 > strip.x2;
        const bool whole = keys == words.size() ? cleared || kept : i < keys ? cleared : kept;
        if (whole) continue;
        const char* how = !cleared && !kept ? "cuts " : i < keys ? "leaves standing " : "clears ";
        wrong += std::string(wrong.empty() ? ", which " : ", ") + how + Quoted(words[i].text) + " (" + Columns(b) + ")";
    }
    if (!wrong.empty())
        clashes.push_back({run.id, where + wrong + ": let the words before the keys end by x " +
                                       std::to_string(strip.x2) + " and the keys start after it"});
    Ink repeat;
    repeat.text(texts, kRepeatText, kRepeatText.x);
    for (const Word& w : words) {
        if (w.box.x1 <= strip.x2 || !repeat.near(w.ink)) continue;
        clashes.push_back({kRepeatText.id, where + " and writes it there: it runs into " + Quoted(w.text) + " of " +
                                               EntryName(run.id) + " (from x " + std::to_string(w.box.x1) +
                                               "): end it by x " + std::to_string(w.box.x1 - 2)});
        break;
    }
}

// The run prompt ends before the stop key's sign; at a scene's end the close
// clears the prompt, writes "to the menu" and the maker line beside it.
void CheckPromptBar(const Catalogue& texts, std::vector<TextClash>& clashes) {
    const std::span<const TextItem> prompt = ControlPromptItems();
    const TextItem& run = prompt[0];
    const TextItem& finish = prompt[3];
    Ink runInk, keySign;
    runInk.text(texts, run, run.x);
    keySign.text(texts, prompt[1], prompt[1].x);
    keySign.text(texts, prompt[2], prompt[2].x);
    const Box sign = keySign.box();
    if (runInk.near(keySign))
        clashes.push_back({run.id, "the prompt bar: runs into the stop key's sign at x " + std::to_string(sign.x1) +
                                       ": end it by x " + std::to_string(sign.x1 - 2)});

    const ClearedStrip& strip = kCloseStrip;
    Ink finishInk;
    finishInk.text(texts, finish, finish.x);
    const Box f = finishInk.box();
    if (f.x2 > strip.x2)
        clashes.push_back({finish.id, "the prompt bar at a scene's end: the close clears x " + std::to_string(strip.x1) +
                                          "–" + std::to_string(strip.x2) + ", which leaves its end (x " +
                                          std::to_string(std::max(f.x1, strip.x2 + 1)) + "–" + std::to_string(f.x2) +
                                          ") standing: end it by x " + std::to_string(strip.x2)});
    Ink toMenu, maker;
    toMenu.text(texts, kToMenuText, kToMenuText.x);
    maker.text(texts, kMakerLine, kMakerLine.x);
    if (toMenu.near(maker)) {
        const Box m = maker.box();
        clashes.push_back({kToMenuText.id, "the prompt bar at a scene's end: runs into the maker line (" +
                                               EntryName(kMakerLine.id) + ", from x " + std::to_string(m.x1) +
                                               "): end it by x " + std::to_string(m.x1 - 2)});
    }
}

// Scene 8's finish names the travelling and the standing share below the
// lower diagram: the travelling share's names stay clear of the standing
// share's, and these of the dotted mark of the distances beside them.
void CheckShareLabels(const Catalogue& texts, std::vector<TextClash>& clashes) {
    const std::span<const TextItem> labels = kShareLabels;
    Ink marks, standing;
    for (const MarkLine& m : kLambdaMarkLines) marks.line(m.x, m.top, m.x, m.bottom, kDotted);
    for (const TextItem& label : labels.last(2)) standing.text(texts, label, label.x);
    const int markX = marks.box().x1, standingX = standing.box().x1;
    for (const TextItem& label : labels) {
        Ink name;
        name.text(texts, label, label.x);
        const bool isStanding = &label >= &labels[2];
        if (!name.near(isStanding ? marks : standing)) continue;
        const int limit = isStanding ? markX : standingX;
        clashes.push_back({label.id, std::string("scene 8's finish: runs into ") +
                                         (isStanding ? "the dotted mark of the distances at x " : "the standing share's names at x ") +
                                         std::to_string(limit) + ": end it by x " + std::to_string(limit - 2)});
    }
}

}  // namespace

std::vector<TextClash> TextClashes(const Catalogue& texts) {
    std::vector<TextClash> clashes;
    CheckRepeatPrompt(texts, clashes);
    CheckPromptBar(texts, clashes);
    for (auto labels : {StandingFinishLabels, PairFinishLabels, MismatchExtremeLabels})
        for (const SceneLabels& scene : labels(texts)) CheckPointedLabels(texts, scene, clashes);
    CheckShareLabels(texts, clashes);
    return clashes;
}

}  // namespace lumiroka
