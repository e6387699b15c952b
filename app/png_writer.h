#pragma once

#include <string>

#include "display/graphics.h"

namespace mapedit {

// Writes page `n` as a 4-bit palette PNG whose pixel values are the colour indices.
// Returns false (with a reason in `error`) when the file cannot be written.
bool writePagePng(const Screen& screen, int n, const std::string& path, std::string& error);

}  // namespace mapedit
