// The overlap check: a text that what its screen draws or clears later cuts
// or touches is named, with where and what to do; every language of the
// program is clear; and the places it measures are the ones the screens draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program.h"
#include "headless/render_run.h"
#include "scenes/framework/line_diagram.h"
#include "scenes/standing/standing.h"
#include "scenes/text_clearance.h"

namespace lumiroka {
namespace {

TEST(TextClearance, EveryLanguageOfTheProgramIsClear) {
    for (const Catalogue* catalogue : ProgramCatalogues())
        for (const TextClash& clash : TextClashes(*catalogue))
            ADD_FAILURE() << catalogue->code << " " << EntryName(clash.id) << ": " << clash.fault;
}

// English with one entry's text replaced.
class OneTextChanged {
public:
    OneTextChanged(TextId id, std::string text) : text_(std::move(text)) {
        const Catalogue& en = EnglishCatalogue();
        entries_.assign(en.entries.begin(), en.entries.end());
        entries_[static_cast<std::size_t>(id)] = {.text = text_};
    }
    Catalogue catalogue() const {
        return {.language = Language::Translation, .code = "xx", .source = "", .entries = entries_};
    }

private:
    std::string text_;
    std::vector<CatalogueEntry> entries_;
};

TEST(TextClearance, NamesTheTextThatALaterDrawingCutsOrTouches) {
    const struct {
        TextId changed;
        std::string text;
        TextId named;
        std::vector<std::string> faults;  // words of each clash, in order
    } cases[] = {
        // The English of an earlier release: "Run again :   ast = s".
        {TextId::ControlRun, "Run the waves:       fast = s         slow = l         stop = ", TextId::ControlRun,
         {"the repeat prompt clears x 1–145, which cuts \"fast\" (x 142–"}},
        {TextId::ControlRun, "Now let all the waves run:  fast = s  slow = l  stop = ", TextId::ControlRun,
         {"leaves standing \"run:\""}},
        {TextId::ControlRun, "Run:   fast = s        slow = l   stop = ", TextId::ControlRun,
         {"which clears \"fast\" (x 50–72), clears \"=\" (x 80–85), clears \"s\" (x 93–97), cuts \"slow\""}},
        {TextId::ControlRun, "Run the waves:          fast = s       slow = l         stop = (key)", TextId::ControlRun,
         {"runs into the stop key's sign at x 388: end it by x 386"}},
        {TextId::ControlRepeat, "Let the waves run once again:", TextId::ControlRepeat,
         {"and writes it there: it runs into \"fast\" of Control.Run (from x 1"}},
        {TextId::ControlFinish, "<┘ = finish the scene", TextId::ControlFinish,
         {"the close clears x 1–550, which leaves its end (x 551–"}},
        {TextId::ControlToMenu, "<┘ = back to the main menu, please", TextId::ControlToMenu,
         {"runs into the maker line (Menu.MakerLine, from x 22"}},
        // Scenes 3 and 5 put the name between pointer lines 84 px apart.
        {TextId::StandingCurrentAntinodes, "Current antinodes", TextId::StandingCurrentAntinodes,
         {"scene 3's finish: runs into its pointer lines (at x 218 and 302 at its height): it takes 98 px",
          "scene 5's finish: runs into its pointer lines"}},
        {TextId::StandingCurrentNodes, "Current nodes", TextId::StandingCurrentNodes,
         {"scene 5's finish: runs into its pointer lines (at x 220 and 300 at its height): it takes 77 px, they "
          "leave 77 px"}},
        {TextId::PairCurrentWaves, "Standing current waves", TextId::PairCurrentWaves,
         {"scene 6's finish", "scene 7's finish"}},
        {TextId::MismatchMaxima, "Voltage maxima here", TextId::MismatchMaxima,
         {"scene 8's finish with r = 0", "scene 8's finish with r = 1"}},
        // The standing share's name has 200 px before the frame but only
        // about 110 before the dotted mark at x 350.
        {TextId::MismatchStanding2, "components of the standing wave", TextId::MismatchStanding2,
         {"scene 8's finish: runs into the dotted mark of the distances at x 350: end it by x 348"}},
        {TextId::MismatchTravelling1, "the travelling components of the wave", TextId::MismatchTravelling1,
         {"scene 8's finish: runs into the standing share's names at x 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EntryName(c.changed) + " \"" + c.text + "\"");
        const OneTextChanged language(c.changed, c.text);
        const std::vector<TextClash> clashes = TextClashes(language.catalogue());
        ASSERT_EQ(clashes.size(), c.faults.size());
        for (std::size_t i = 0; i < clashes.size(); ++i) {
            EXPECT_EQ(clashes[i].id, c.named);
            EXPECT_NE(clashes[i].fault.find(c.faults[i]), std::string::npos) << clashes[i].fault;
        }
    }
}

// The finish overlays' names stand where the check measures them, in every
// language.
TEST(TextClearance, MeasuresTheNamesWhereTheFinishOverlaysDrawThem) {
    for (const Catalogue* catalogue : ProgramCatalogues()) {
        std::vector<SceneLabels> scenes = StandingFinishLabels(*catalogue);
        const std::vector<SceneLabels> pairs = PairFinishLabels(*catalogue);
        scenes.insert(scenes.end(), pairs.begin(), pairs.end());
        for (const SceneLabels& scene : scenes) {
            SCOPED_TRACE(std::string(catalogue->code) + " scene " + scene.sceneKey);
            const auto r = renderKeys(std::string("wait 5 ") + scene.sceneKey + " wait 30 RET wait 20", 0,
                                      [catalogue](Platform& p) { runProgram(p, *catalogue); });
            for (const PointedLabel& label : scene.labels) {
                // By name: English says "Nodes" of voltage and current nodes.
                const auto drawn = std::find_if(r.texts.begin(), r.texts.end(),
                                                [&](const TextRecord& t) { return t.name == EntryName(label.text); });
                ASSERT_NE(drawn, r.texts.end()) << EntryName(label.text);
                EXPECT_EQ(drawn->x, label.x);
                EXPECT_EQ(drawn->y, label.y);
                // Each pointer line starts where the check puts it.
                for (const auto& line : label.lines)
                    EXPECT_NE(r.pixel(static_cast<int>(line.x1), static_cast<int>(line.y1)),
                              r.pixel(static_cast<int>(line.x1), static_cast<int>(line.y1) - 6));
            }
        }
    }
}

}  // namespace
}  // namespace lumiroka
