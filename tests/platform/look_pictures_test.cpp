// Levels 1, 5 and 10 as the program draws them in each environment, by day, from the chase
// camera behind bus 1, each at another quality: the yellow bus stands out in a sensible share
// of the picture, and the same view under snow has a brighter ground than in the sun. Checked
// on the picture with coarse bounds (the renderer may change; the look may not). Skipped where
// no off-screen rendering is available.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    float at(int x, int y, int c) const { return rgb[size_t((y * w + x) * 3 + c)] / 255.0f; }
};

struct Shot {
    int level, environment, quality;
};

/// The picture of `s` in `weather` (3 sunny, 2 snow), or none with the reason in `why`.
std::optional<Picture> take(const Shot& s, int weather, std::string& why, bool& skip) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("switchback-look-" + std::to_string(s.level) + "-" + std::to_string(s.environment) + "-" +
         std::to_string(weather) + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "progress.json");
        f << "{\"version\": 1, \"ints\": {\"weather\": " << weather
          << ", \"daynight\": 1, \"sound2\": 2}}\n";
    }
    // The objective dialog is confirmed first, so the picture shows the level as it is driven.
    {
        std::ofstream f(dir / "input.jsonl");
        f << "{\"at\": 0.5, \"tap\": \"OkButton\"}\n";
    }
    const fs::path shot = dir / "shot.png";
    const std::string cmd =
        std::string("'") + SWITCHBACK_PROGRAM + "' --scene Gameplay --level " +
        std::to_string(s.level) + " --environment " + std::to_string(s.environment) +
        " --quality " + std::to_string(s.quality) +
        " --bus 1 --frames 200 --width 480 --height 270 --screenshot '" + shot.string() +
        "' --data-dir '" + dir.string() + "' --input '" + (dir / "input.jsonl").string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, pipe)) output += buf;
        pclose(pipe);
    }
    std::optional<Picture> p;
    if (fs::exists(shot)) {
        int channels = 0;
        Picture pic;
        if (unsigned char* data = stbi_load(shot.string().c_str(), &pic.w, &pic.h, &channels, 3)) {
            pic.rgb.assign(data, data + size_t(pic.w * pic.h * 3));
            stbi_image_free(data);
            p = std::move(pic);
        }
    }
    fs::remove_all(dir);
    skip = !p && output.find("no off-screen context") != std::string::npos;
    if (!p) why = output;
    return p;
}

/// Share of the pixels that are the minibus's yellow paint.
float busShare(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float r = p.at(x, y, 0), g = p.at(x, y, 1), b = p.at(x, y, 2);
            if (r > 0.45f && g > 0.6f * r && g < 0.95f * r && b < 0.3f * r) ++n;
        }
    return float(n) / float(p.w * p.h);
}

/// Mean luminance of the ground either side of the bus, under the horizon.
float groundLuminance(const Picture& p) {
    double sum = 0;
    int n = 0;
    for (auto [x0, x1] : {std::pair{0.22f, 0.38f}, std::pair{0.62f, 0.78f}})
        for (int y = int(0.3f * p.h); y < int(0.46f * p.h); ++y)
            for (int x = int(x0 * p.w); x < int(x1 * p.w); ++x, ++n)
                sum += 0.2126 * p.at(x, y, 0) + 0.7152 * p.at(x, y, 1) + 0.0722 * p.at(x, y, 2);
    return float(sum / n);
}

class LookPictures : public testing::TestWithParam<Shot> {};

TEST_P(LookPictures, ShowTheBusAndSnowBrighterThanTheSunnyGround) {
    const Shot s = GetParam();
    std::string why;
    bool skip = false;
    const std::optional<Picture> sunny = take(s, 3, why, skip);
    if (skip) GTEST_SKIP() << "no off-screen rendering here: " << why;
    ASSERT_TRUE(sunny) << "no picture written: " << why;
    const std::optional<Picture> snow = take(s, 2, why, skip);
    ASSERT_TRUE(snow) << "no picture written: " << why;

    const float share = busShare(*sunny);
    const float dry = groundLuminance(*sunny), white = groundLuminance(*snow);
    RecordProperty("bus share", std::to_string(share));
    RecordProperty("ground", std::to_string(dry) + " snow " + std::to_string(white));
    // From the chase camera the bus is plainly in the picture, and not all of it.
    EXPECT_GT(share, 0.004f) << "the bus's paint in the picture";
    EXPECT_LT(share, 0.25f);
    EXPECT_GT(white, dry + 0.08f) << "snow lies on the ground";
}

INSTANTIATE_TEST_SUITE_P(Levels, LookPictures,
                         testing::Values(Shot{1, 1, 0}, Shot{1, 2, 1}, Shot{1, 3, 2}, Shot{5, 1, 3},
                                         Shot{5, 2, 4}, Shot{5, 3, 5}, Shot{10, 1, 5},
                                         Shot{10, 2, 2}, Shot{10, 3, 0}),
                         [](const testing::TestParamInfo<Shot>& i) {
                             return "Level" + std::to_string(i.param.level) + "Environment" +
                                    std::to_string(i.param.environment) + "Quality" +
                                    std::to_string(i.param.quality);
                         });

}  // namespace
