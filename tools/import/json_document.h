// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "gamedata/game_block.h"
#include "tools/import/map_reading.h"

namespace mapedit {

// Deeper than any map of mapedit's shape or Tiled's, with a few group layers.
inline constexpr std::size_t JsonDepthLimit = 16;

// The JSON document `text`, called `name` in messages, read with nlohmann's SAX parser: a file
// that is no JSON, nests deeper than `depthLimit` or holds more values than a map has is a
// MapFileTrouble, found while it is read.
nlohmann::json jsonDocumentOf(std::string_view text, const std::string& name,
                              std::size_t depthLimit = JsonDepthLimit);

// A document read as a map in Tiled's JSON format.
MapProposal readTiledDocument(const nlohmann::json& document, const std::string& name,
                              const GameBlock& block);

}  // namespace mapedit
