#pragma once
#include "components/ItemCMP.hpp"
#include "components/TransformCMP.hpp"

// One item barrel of a server snapshot (80 bytes on the wire).
struct PowerupData {
    TransformCMP transform{}; // where the barrel is
    ItemCMP item{};           // what it holds and how it bobs or falls
};
