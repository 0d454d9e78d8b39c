#pragma once
// The match poses knights by clip name (idle, pain, celebration); a model without that clip
// falls back on its first clip, and a model without clips gives none.
#include <string_view>

#include "types/Model.hpp"

inline vexil::Animation* clipOrFirst(const vexil::ModelNew& model, std::string_view name) {
    if (vexil::Animation* clip = model.getAnimation(name)) return clip;
    return model.animations.empty() ? nullptr : model.animations.front().get();
}
