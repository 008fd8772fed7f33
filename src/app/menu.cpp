#include "app/menu.h"

#include <cmath>
#include <span>
#include <string_view>

#include "app/colour_page.h"
#include "app/help_pages.h"
#include "app/quit_question.h"
#include "state/prompts.h"
#include "state/text_items.h"

namespace lumiroka {

namespace {

// The title comes first: it is drawn before the maker line and the frame,
// the rest after them. The blanks inside the texts are the page's layout.
// clang-format off
constexpr TextItem kMenuPage[] = {
    MenuText(  2,  70, TextId::MenuTitle),
    MenuText( 30,  30, TextId::MenuTravelling),
    MenuText( 42,  30, TextId::MenuLossless),
    MenuText( 54,  30, TextId::MenuDamped),
    MenuText( 78,  30, TextId::MenuStanding),
    MenuText(102,  30, TextId::MenuOpenVoltage),
    MenuText(114,  30, TextId::MenuOpenCurrent),
    MenuText(138,  30, TextId::MenuShortVoltage),
    MenuText(150,  30, TextId::MenuShortCurrent),
    MenuText(174,  30, TextId::MenuOpenPair),
    MenuText(186,  30, TextId::MenuShortPair),
    MenuText(209,  30, TextId::MenuMismatch),
    MenuKey(  30, 500, "= 1"),
    MenuKey(  42, 300, "= o"),
    MenuKey(  54, 300, "= m"),
    MenuKey( 102, 500, "= 2"),
    MenuKey( 114, 500, "= 3"),
    MenuKey( 138, 500, "= 4"),
    MenuKey( 150, 500, "= 5"),
    MenuKey( 174, 500, "= 6"),
    MenuKey( 186, 500, "= 7"),
    MenuKey( 209, 500, "= 8"),
    MenuText(250,  30, TextId::MenuGeneral),
    MenuText(250, 270, TextId::MenuColours),
    MenuText(262, 270, TextId::MenuProgramNotes),
    MenuText(274, 270, TextId::MenuPrintingNotes),
    MenuText(286, 270, TextId::MenuQuit),
    MenuKey( 250, 500, "= f"),
    MenuKey( 262, 500, "= F1"),
    MenuKey( 274, 500, "= F2"),
    MenuKey( 286, 500, "= <─┘"),
};
// clang-format on

enum class MenuAction { Scene, ColourPage, Redraw, Quit };

struct MenuChoice {
    std::string_view menuKey;
    std::string_view secondKey;  // empty for every key but "1"
    MenuAction action;
    SceneId scene = SceneId::S1o;
};

// Keys are compared exactly: "O", "M" and "F" select nothing.
// clang-format off
constexpr MenuChoice kMenuChoices[] = {
    {.menuKey = "f",  .secondKey = "",  .action = MenuAction::ColourPage},
    {.menuKey = "1",  .secondKey = "o", .action = MenuAction::Scene, .scene = SceneId::S1o},
    {.menuKey = "1",  .secondKey = "m", .action = MenuAction::Scene, .scene = SceneId::S1m},
    {.menuKey = "2",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S2},
    {.menuKey = "3",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S3},
    {.menuKey = "4",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S4},
    {.menuKey = "5",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S5},
    {.menuKey = "6",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S6},
    {.menuKey = "7",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S7},
    {.menuKey = "8",  .secondKey = "",  .action = MenuAction::Scene, .scene = SceneId::S8},
    {.menuKey = "9",  .secondKey = "",  .action = MenuAction::Redraw},
    {.menuKey = "\r", .secondKey = "",  .action = MenuAction::Quit},
};
// clang-format on

// The menu's prompt in a text cell, blinking "?" and "¿" every 0.2 s. The key
// is read at the start of a cycle and echoed in the cell when the cycle ends,
// so a key pressed during a cycle is acted on at the end of the next one.
std::string ReadKeyAtCell(App& app, int row, int column) {
    Platform& p = app.platform;
    for (;;) {
        std::string key = p.pollKey();
        p.delay(0.2);
        p.locateCursor(row, column);
        p.printText("?", true);
        p.delay(0.2);
        p.locateCursor(row, column);
        p.printText("¿", true);
        if (!key.empty()) {
            p.locateCursor(row, column);
            p.printText(key, true);
            return key;
        }
    }
}

// From the menu entry point to the blinking prompt: the whole page from a
// cleared screen, in the scheme in force.
void DrawMenuPage(App& app) {
    Platform& p = app.platform;
    const ColourRoles& c = app.colours;
    p.trapOn(kTrapF1);
    p.trapOn(kTrapF2);
    p.clearScreen();
    app.secondKey.clear();
    p.setColours(c.cText, c.cBg);
    p.fillBox(0, 0, 639, 16, c.cBar);
    p.fillBox(0, 463, 639, 479, c.cBar);
    const std::span<const TextItem> page(kMenuPage);
    DrawTextItems(app, page.first(1));
    DrawMakerLine(app);
    p.drawBox(0, 0, 639, 479);
    p.drawBox(0, 16, 639, 16);
    p.drawLine(0, 341, 639, 341);
    p.drawLine(0, 463, 639, 463);
    DrawTextItems(app, page.subspan(1));
    p.setForeground(c.cHigh);
    p.setTrapHandler(kTrapF1, [&app] { ShowProgramNotes(app); });
    p.setTrapHandler(kTrapF2, [&app] { ShowPrintingNotes(app); });
}

void ReadMenuKey(App& app) {
    app.platform.locateCursor(9, 73);
    app.platform.printText(EntryText(app, TextId::MenuChoice), true);
    {
        const PlaceScope place(app.platform, {.kind = WaitKind::Menu});
        app.menuKey = ReadKeyAtCell(app, 10, 76);
    }
    if (app.menuKey == "1") ReadSecondKey(app);
    // The scenes' diagrams draw their ticks in the foreground left here.
    app.platform.setForeground(app.colours.cAxis);
}

const MenuChoice* FindMenuChoice(const App& app) {
    for (const MenuChoice& choice : kMenuChoices)
        if (choice.menuKey == app.menuKey && choice.secondKey == app.secondKey) return &choice;
    return nullptr;
}

// Acts on the keys taken; returning means the menu is drawn again.
void DispatchMenuKey(App& app, SceneEntry enterScene) {
    const MenuChoice* choice = FindMenuChoice(app);
    if (!choice) {
        // A key that selects nothing draws the page anew, which also removes
        // the echo and the second prompt of a "1" with a wrong second key.
        app.platform.setForeground(app.colours.cText);
        return;
    }
    switch (choice->action) {
    case MenuAction::Scene:
        app.scene = choice->scene;
        enterScene(app);
        break;
    case MenuAction::ColourPage: ColourSelectionPage(app); break;
    case MenuAction::Redraw: break;
    case MenuAction::Quit: QuitQuestion(app); break;
    }
}

}  // namespace

void MainMenu(App& app, SceneEntry enterScene) {
    // One pass is one visit from the menu entry point; a jump back to it from
    // deep inside a page or scene unwinds to here, so visits never pile up on
    // the stack.
    for (;;) {
        try {
            DrawMenuPage(app);
            ReadMenuKey(app);
            DispatchMenuKey(app, enterScene);
        } catch (const BackToMenu&) {
        }
    }
}

void ReadSecondKey(App& app) {
    app.platform.locateCursor(4, 52);
    app.platform.printText(EntryText(app, TextId::MenuChoice), true);
    const PlaceScope place(app.platform, {.kind = WaitKind::Elsewhere});
    app.secondKey = ReadKeyAtCell(app, 4, 61);
}

}  // namespace lumiroka
