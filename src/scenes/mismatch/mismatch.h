// Scene 8: a line whose load resistance Ra differs from its characteristic
// impedance Z. The user types Z and Ra, the formula frame shows every step
// from the reflection factor r to Umax and Umin for a forward voltage of 10 V,
// then the forward and the reflected wave (scaled by r) run on the upper
// diagram while their sums fill in the waviness band on the lower one.
#pragma once

#include <string>
#include <vector>

#include "state/app_state.h"
#include "scenes/framework/line_diagram.h"
#include "state/text_items.h"

namespace lumiroka {

// --- the dialogue and the characteristic values -----------------------

// How the dialogue ended.
enum class MismatchOutcome {
    Computed,  // values computed and shown: the waves follow
    Leave,     // Z was 0: back to the menu, without the end-of-scene sequence
    Restart,   // Ra was empty (or the line has no reflection factor): the
               // whole scene again from its entry step
};

// The static page with the empty formula frame, and the animation's start
// values.
void MismatchText(App& app);
// Reads Z and Ra, computes and fills the formula frame. The stop key pressed
// while a value is typed throws StopRequested once that line is entered.
MismatchOutcome MismatchInput(App& app);

// r, |r|, SWR, Urück, Umax and Umin from lineZ and loadRa (uHin already 10).
// The dialogue never calls it with Z + Ra = 0: that line has no reflection
// factor.
void CalculateMismatch(MismatchValues& v);
// The display text of Ra: the unit prefix chosen by its magnitude.
std::string FormatLoadRa(float loadRa);
// The display text of the standing-wave ratio.
std::string FormatSwr(float swr);
// All result texts from the computed values.
void FormatMismatchResults(MismatchValues& v);

// --- the waviness display ---------------------------------------------

// From the first picture through the finish overlay and the common close.
void MismatchLoop(App& app);
// One frame from the current state, readout included; neither waits nor
// reads keys.
void MismatchFrame(App& app);
// The finish overlay, before the common close.
void MismatchFinish(App& app);

enum class ReflectionSign { Negative, Positive };
// The travelling and the standing share of the wave with their brackets.
void DrawComponentLabels(App& app, ReflectionSign sign);
// The names of the maxima and minima with their pointers, placed for the
// language of `texts`, as r places them furthest and nearest.
std::vector<SceneLabels> MismatchExtremeLabels(const Catalogue& texts);

// The names of the travelling and the standing share (two rows each, the
// travelling ones first), and the dotted marks of the distances below the
// axis beside them.
// clang-format off
inline constexpr TextItem kShareLabels[] = {
    {.y = 318, .x = 30,  .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1, .id = TextId::MismatchTravelling1},
    {.y = 328, .x = 30,  .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1, .id = TextId::MismatchTravelling2},
    {.y = 318, .x = 240, .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1, .id = TextId::MismatchStanding1},
    {.y = 328, .x = 240, .role = &ColourRoles::cHigh, .font = FontId::F32, .spacing = 1, .id = TextId::MismatchStanding2},
};
// clang-format on
struct MarkLine {
    int x = 0, top = 0, bottom = 0;
};
inline constexpr MarkLine kLambdaMarkLines[] = {{530, 310, 335}, {350, 310, 335}};

}  // namespace lumiroka
