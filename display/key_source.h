#pragma once

#include <cstdint>

namespace mapedit {

class Screen;

// Where key bytes come from: the window's keyboard, a key file, a test's script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until a byte is waiting; false when none will ever come. A host that shows the
  // screen presents `screen` page 0 here before it sleeps.
  virtual bool waitForByte(const Screen& screen) = 0;
  // Never blocks.
  virtual bool byteWaiting() = 0;
  // Only called while a byte is waiting.
  virtual std::uint8_t takeByte() = 0;
};

}  // namespace mapedit
