// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <string>
#include <vector>

#include "display/run_blocking.h"
#include "tests/edit_fixture.h"

namespace mapedit {
namespace {

using testing::EditFixture;
using testing::moveFromStart;
using testing::repeat;
using Kind = InputEvent::Kind;
using Button = InputEvent::Button;

// What a step does with the pointer: a click is a press and a release at one place.
enum class Act { LeftClick, RightClick, WheelUp, WheelDown };

constexpr int Free = 39;

// A step of a script: key bytes, or pointer events.
struct Input {
  // Each helper below fills just one of the two members. A step with both would have its keys
  // queued first.
  std::string keys;
  std::vector<InputEvent> pointer;
};
Input keys(std::string bytes) {
  return {std::move(bytes), {}};
}
Input event(Act act, int x, int y) {
  // WheelDown leaves the switch for the return at the end, so the function returns a value on
  // every path.
  switch (act) {
    case Act::LeftClick:
    case Act::RightClick: {
      const Button button = act == Act::LeftClick ? Button::Left : Button::Right;
      return {"", {InputEvent::press(button, x, y), InputEvent::release(button, x, y)}};
    }
    case Act::WheelUp:
      return {"", {InputEvent::pointer(Kind::WheelUp, x, y)}};
    case Act::WheelDown:
      break;
  }
  return {"", {InputEvent::pointer(Kind::WheelDown, x, y)}};
}
// A click in the middle of a cell of the small map.
Input onCell(Act act, int cx, int cy) {
  // Cells are 5 pixels wide and high and counted from 1, so cell (20, 30) is clicked at (97, 147).
  return event(act, 5 * (cx - 1) + 2, 5 * (cy - 1) + 2);
}

// Plains with a Fortress at (10, 90) recorded for one character, and a City at (30, 40).
struct MouseFixture : EditFixture {
  MouseFixture() {
    cell(10, 90) = 0x08;
    place(Free, 10, 90);
    cell(30, 40) = 0x0C;
    // The scripts start with an empty history, whatever the set-up did.
    editor->document.history().clear();
  }
  // The whole script is queued before the body starts, because the body reads its input without
  // returning here between steps. Running out of input ends it with ProgramEnd, the normal end for
  // a script that does not leave the screen itself.
  void run(const std::vector<Input>& script, const std::function<void(Editor&)>& body) {
    for (const Input& input : script) {
      keys.add(input.keys);
      for (const InputEvent& event : input.pointer) keys.add(event);
    }
    try {
      body(*editor);
    } catch (const ProgramEnd&) {
    }
  }
  void edit(const std::vector<Input>& script) {
    run(script, [](Editor& e) { runBlocking(e.graphics, e.edit.editScreen()); });
  }
};

// Counts all the differing pixels instead of stopping at the first, so a failure shows how far
// apart the screens are.
int differentPixels(const MouseFixture& a, const MouseFixture& b) {
  int differ = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  return differ;
}

// Each case: a script with the mouse, and key bytes that must leave the editor the same.
TEST(Mouse, InTheEditScreenActsAsTheKeysWould) {
  struct Case {
    const char* what;
    std::vector<Input> withMouse;
    std::string withKeys;
  };
  // The key scripts spell out where a click should land. In the zoom view (105, 203) is column 105
  // / 10 + 1 = 11 and row 49 + 20 = 69. In the wheel case two turns down go from 49 to 1 to 33 and
  // one up goes back to 1, so the click at (5, 5) means cell (1, 1). After the refused drop, the
  // click one cell to the right is paired with a single Right, so both must treat the input that
  // dismisses the message alike.
  const Case cases[] = {
      {"a left click moves the cursor", {onCell(Act::LeftClick, 20, 30)}, moveFromStart(20, 30)},
      {"on the map's last cell",
       {event(Act::LeftClick, 319, 479)},
       moveFromStart(MapColumns, MapRows)},
      {"a right click takes", {onCell(Act::RightClick, 10, 90)}, moveFromStart(10, 90) + "G"},
      {"a second right click drops",
       {onCell(Act::RightClick, 10, 90), onCell(Act::RightClick, 12, 88)},
       moveFromStart(10, 90) + "G" + repeat(testing::Right, 2) + repeat(testing::Up, 2) + "D"},
      {"a left click keeps the held cell",
       {onCell(Act::RightClick, 10, 90), onCell(Act::LeftClick, 1, 1)},
       moveFromStart(10, 90) + "G" + repeat(testing::Left, 9) + repeat(testing::Up, 89)},
      {"a refused drop shows the message, which the next click dismisses",
       {onCell(Act::RightClick, 10, 90), onCell(Act::RightClick, 30, 40),
        onCell(Act::LeftClick, 31, 40)},
       moveFromStart(10, 90) + "G" + repeat(testing::Right, 20) + repeat(testing::Up, 50) + "D" +
           std::string(testing::Right)},
      {"clicks off the map and the wheel do nothing",
       {event(Act::LeftClick, 320, 10), event(Act::RightClick, 500, 300),
        event(Act::WheelUp, 10, 10), event(Act::WheelDown, 10, 10)},
       ""},
      {"a click in the zoom view leaves it on the cell",
       {keys("Z"), event(Act::LeftClick, 105, 203)},
       "Z\x1b" + moveFromStart(11, 49 + 20)},
      {"the wheel turns the zoom view's bands; right clicks do nothing there",
       {keys("Z"), event(Act::WheelDown, 0, 0), event(Act::WheelDown, 0, 0),
        event(Act::RightClick, 5, 5), event(Act::WheelUp, 0, 0), event(Act::LeftClick, 5, 5)},
       "Z" + repeat(testing::Down, 2) + std::string(testing::Up) + "\x1b" + moveFromStart(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two editors with the same start, one for each script, so neither sees what the other did.
    MouseFixture a, b;
    a.edit(c.withMouse);
    b.edit({keys(c.withKeys)});
    EXPECT_EQ(a->cursor.x, b->cursor.x);
    EXPECT_EQ(a->cursor.y, b->cursor.y);
    EXPECT_EQ(a.document.hold().holding, b.document.hold().holding);
    EXPECT_EQ(a->zoomView.state.active, b->zoomView.state.active);
    // The bytes catch a wrong edit that the screen would not show, and the pixels below catch
    // stale drawing over correct data.
    EXPECT_EQ(a->document.block.bytes, b->document.block.bytes);
    EXPECT_EQ(differentPixels(a, b), 0) << "pixels differ";
  }
}

TEST(Mouse, AClickInTheZoomViewOfTheMainMenuDoesNothing) {
  MouseFixture t;
  // zoomIn is run directly here, not through the edit screen, so there is no cell cursor to go
  // back to. The wheel event comes after the click to show that the view was still reading input:
  // it moves the first row from 49 to 33.
  t.run({event(Act::LeftClick, 105, 203), event(Act::WheelUp, 0, 0)},
        [](Editor& e) { runBlocking(e.graphics, e.edit.zoomIn()); });
  EXPECT_TRUE(t->zoomView.state.active) << "still in the zoom view when the input ran out";
  EXPECT_EQ(t->zoomView.state.firstRow, 33) << "the wheel went up from the last band";
}

TEST(Mouse, AClickOnAMenuLineActsAsItsKey) {
  struct Case {
    int x, y;
    std::uint8_t key;  // 0: nothing
  };
  // Several points sit on the edges of the menu: x 153 and 477 still hit a line while 152 and 478
  // miss, and y 223 is the last row of Q while 224 is nothing.
  const Case cases[] = {
      {170, 130, 'Z'}, {300, 124, 'Z'}, {153, 150, 'E'}, {477, 170, 'L'},
      {200, 190, 'S'}, {200, 223, 'Q'}, {200, 110, 0},   {152, 150, 0},
      {478, 150, 0},   {200, 224, 0},   {200, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    MouseFixture t;
    // The byte 1 queued after the click is what readMenuKey returns if it passes the click over,
    // so an ignored click gives a definite result instead of running out of input.
    t.run({event(Act::RightClick, c.x, c.y), keys("\x01")}, [](Editor& e) {
      EXPECT_EQ(runBlocking(e.graphics, e.title.readMenuKey()), 1) << "a right click is no choice";
    });
    MouseFixture u;
    u.run({event(Act::LeftClick, c.x, c.y), keys("\x01")}, [&](Editor& e) {
      // A left click at (153, 150) must give E before the 1 is reached; at (152, 150) it is
      // skipped and the 1 comes back.
      EXPECT_EQ(runBlocking(e.graphics, e.title.readMenuKey()), c.key ? c.key : 1);
    });
  }
}

}  // namespace
}  // namespace mapedit
