// Level 4 as the program draws it for each weather and time of day stored in a progress file:
// the sky's colour, how bright the ground is, rain streaks and snowflakes, checked on the
// picture with coarse colour bounds (the renderer may change; the look may not). Skipped
// where no off-screen rendering is available.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    /// Channel c (0..2) of the pixel at fractions (x, y) of the picture, y from the top, 0..1.
    float at(int px, int py, int c) const { return rgb[size_t((py * w + px) * 3 + c)] / 255.0f; }
};

/// Luminance of a pixel.
float lum(const Picture& p, int x, int y) {
    return 0.2126f * p.at(x, y, 0) + 0.7152f * p.at(x, y, 1) + 0.0722f * p.at(x, y, 2);
}

/// Measures over a region given in fractions of the picture (x0, y0, x1, y1; y from the top).
struct Region {
    float r = 0, g = 0, b = 0;
    float speckShare = 0;   ///< grey pixels brighter than their neighbours left and right
    float streakShare = 0;  ///< of those, the share that go on 3 rows below (a falling streak)
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

Region measure(const Picture& p, float x0, float y0, float x1, float y1) {
    Region out;
    const int ax = int(x0 * p.w), bx = int(x1 * p.w), ay = int(y0 * p.h), by = int(y1 * p.h);
    const float n = float((bx - ax) * (by - ay));
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            out.r += p.at(x, y, 0) / n;
            out.g += p.at(x, y, 1) / n;
            out.b += p.at(x, y, 2) / n;
        }
    // A speck: a thin grey light thing over whatever is behind it (rain, snow).
    auto speck = [&](int x, int y) {
        if (x < 3 || x + 3 >= p.w || y + 3 >= p.h) return false;
        const float r = p.at(x, y, 0), g = p.at(x, y, 1), b = p.at(x, y, 2);
        if (std::max({r, g, b}) - std::min({r, g, b}) > 0.12f) return false;
        const float around = 0.5f * (lum(p, x - 3, y) + lum(p, x + 3, y));
        return lum(p, x, y) > around + 0.05f;
    };
    int specks = 0, streaks = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x)
            if (speck(x, y)) {
                ++specks;
                if (speck(x, y + 3) || speck(x - 1, y + 3) || speck(x + 1, y + 3)) ++streaks;
            }
    out.speckShare = float(specks) / n;
    out.streakShare = specks ? float(streaks) / float(specks) : 0.0f;
    return out;
}

struct Setting {
    const char* name;
    int weather, daynight;
};

class WeatherPictures : public testing::TestWithParam<Setting> {};

TEST_P(WeatherPictures, ShowTheSkyLightAndWeatherOfTheSetting) {
    const Setting s = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("switchback-weather-" + std::string(s.name) +
                                                      "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream f(dir / "progress.json");
        f << "{\"version\": 1, \"ints\": {\"weather\": " << s.weather
          << ", \"daynight\": " << s.daynight << ", \"sound2\": 2}}\n";
    }
    // The objective dialog is confirmed first, so the picture shows the level as it is driven.
    {
        std::ofstream f(dir / "input.jsonl");
        f << "{\"at\": 0.5, \"tap\": \"OkButton\"}\n";
    }
    const fs::path shot = dir / "shot.png";
    const std::string cmd = std::string("'") + SWITCHBACK_PROGRAM +
                            "' --scene Gameplay --level 4 --bus 1 --frames 300"
                            " --screenshot '" +
                            shot.string() + "' --data-dir '" + dir.string() + "' --input '" +
                            (dir / "input.jsonl").string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, pipe)) output += buf;
        pclose(pipe);
    }
    if (!fs::exists(shot)) {
        fs::remove_all(dir);
        if (output.find("no off-screen context") != std::string::npos)
            GTEST_SKIP() << "no off-screen rendering here: " << output;
        FAIL() << "no picture written: " << output;
    }
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(shot.string().c_str(), &p.w, &p.h, &channels, 3);
    ASSERT_NE(data, nullptr);
    p.rgb.assign(data, data + size_t(p.w * p.h * 3));
    stbi_image_free(data);
    fs::remove_all(dir);

    // Sky between the top panels, high above the horizon (the chase view looks down on the
    // bus from behind); ground either side of the bus, under the horizon.
    const Region skyL = measure(p, 0.2f, 0.04f, 0.38f, 0.12f);
    const Region skyR = measure(p, 0.6f, 0.04f, 0.74f, 0.12f);
    const Region groundL = measure(p, 0.2f, 0.3f, 0.38f, 0.46f);
    const Region groundR = measure(p, 0.62f, 0.3f, 0.8f, 0.46f);
    const float sky = 0.5f * (skyL.luminance() + skyR.luminance());
    const float blue = 0.5f * (skyL.b - skyL.r + skyR.b - skyR.r);
    const float ground = 0.5f * (groundL.luminance() + groundR.luminance());
    const bool night = s.daynight == 2;
    // Falling rain and snow are looked for over the ground, and by night or in snow over the sky
    // as well: flakes stand out most on the dark night sky, and are white on white over
    // snowed-over ground. Clear air is judged on the ground (stars are no rain).
    const float groundSpecks = 0.5f * (groundL.speckShare + groundR.speckShare);
    const float skySpecks = 0.5f * (skyL.speckShare + skyR.speckShare);
    RecordProperty("sky specks", std::to_string(skySpecks));
    const float specks = night || s.weather == 2 ? 0.5f * (groundSpecks + skySpecks) : groundSpecks;
    const float streaks = 0.5f * (groundL.streakShare + groundR.streakShare);
    RecordProperty("sky", std::to_string(sky) + " blue " + std::to_string(blue));
    RecordProperty("ground", std::to_string(ground));
    RecordProperty("specks", std::to_string(specks) + " streaks " + std::to_string(streaks));

    if (night) {
        EXPECT_LT(sky, 0.15f) << "a dark night sky";
        EXPECT_LT(ground, 0.2f) << "a dark ground";
    } else if (s.weather == 3) {
        EXPECT_GT(sky, 0.55f) << "a bright day sky";
        EXPECT_GT(blue, 0.12f) << "and blue";
        EXPECT_GT(ground, 0.25f);
    } else {
        EXPECT_GT(sky, 0.3f) << "an overcast day";
        EXPECT_LT(std::fabs(blue), 0.12f) << "grey, not blue";
        EXPECT_GT(ground, 0.15f);
    }
    // Rain streaks and snowflakes over the ground; nothing of the kind in the sun.
    if (s.weather == 3)
        EXPECT_LT(groundSpecks, 0.0005f) << "clear air";
    else
        EXPECT_GT(specks, 0.0012f) << (s.weather == 1 ? "rain" : "snow") << " in the air";
}

INSTANTIATE_TEST_SUITE_P(Level4, WeatherPictures,
                         testing::Values(Setting{"DaySunny", 3, 1}, Setting{"DayRain", 1, 1},
                                         Setting{"DaySnow", 2, 1}, Setting{"NightSunny", 3, 2},
                                         Setting{"NightRain", 1, 2}, Setting{"NightSnow", 2, 2}),
                         [](const testing::TestParamInfo<Setting>& i) { return i.param.name; });

}  // namespace
