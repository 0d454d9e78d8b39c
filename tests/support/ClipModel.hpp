#pragma once
// A model without meshes that holds named clips, for tests of systems that pick clips by name.
// A clip's length in frames is its duration in ticks at 60 ticks per second.
#include <memory>
#include <string_view>
#include <vector>

#include "types/Model.hpp"

struct ClipSpec {
    std::string_view name;
    double frames;
};

std::unique_ptr<vexil::ModelNew> makeClipModel(const std::vector<ClipSpec>& clips);
