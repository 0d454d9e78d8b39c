#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include <stb_image_write.h>

#include "Content.hpp"
#include "Images.hpp"

namespace content {

namespace {
// The lettering of the pictures; the package that ships it is a build dependency.
constexpr const char* letteringFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
} // namespace

void writeImages(const std::filesystem::path& runDir) {
    std::vector<ImageJob> jobs;
    addMenuImages(jobs);
    addBackdropImages(jobs);
    addMatchImages(jobs);

    const Font lettering{letteringFont};
    stbi_write_png_compression_level = 6; // a good size for a fraction of the default's time

    std::atomic<std::size_t> nextJob{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        for (std::size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            try {
                jobs[i].paint(lettering).savePng(runDir / jobs[i].path);
            } catch (...) {
                const std::lock_guard lock{failureLock};
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace content
