#pragma once
// The picture writers, one group a file. Each job paints one picture; writeImages runs them
// on a few threads (each picture depends on nothing but its own job, so the bytes never vary).

#include <functional>
#include <string>
#include <vector>
#include "Canvas.hpp"

namespace content {

struct ImageJob {
    std::string path; // relative to the run directory, exactly as the game names it (without "./")
    std::function<Canvas(const Font& lettering)> paint;
};

void addMenuImages(std::vector<ImageJob>& jobs);     // cursor, loading image, option labels, splash logos, title frames
void addBackdropImages(std::vector<ImageJob>& jobs); // the twelve scrolling backdrop layers
void addMatchImages(std::vector<ImageJob>& jobs);    // item icons, health-bar frame, faces, shop card, arena pictures

} // namespace content
