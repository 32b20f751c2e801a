#include "engine/platform/raster_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using engine::RasterPolicy;

// The choice is made from the GL's name, the cores, the kind of GL and the variable; each row
// is one machine a player may have.
TEST(RasterPolicy, StretchesOnTheProcessorOnlyOnASoftwareRasteriserWithFewCores) {
    struct Case {
        const char* glName;
        int cores;
        bool desktop;
        const char* setting;
        bool onCpu;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, true, nullptr, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 8, true, nullptr, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 9, true, nullptr, false},
        {"softpipe", 4, true, "auto", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", 4, true, nullptr, false},
        {nullptr, 2, true, nullptr, false},
        // A browser's GL has no processor's stretch, whatever it is named or told.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, false, nullptr, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, false, "on", false},
        // The variable overrides the name and the cores both ways.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, true, "off", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", 16, true, "on", true},
        // An unknown value decides as unset does.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, true, "yes", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", 2, true, "yes", false},
    };
    for (const Case& c : cases) {
        const RasterPolicy p = RasterPolicy::choose(c.glName, c.cores, c.desktop, c.setting);
        const std::string what = std::string(c.glName ? c.glName : "(no name)") + " on " +
                                 std::to_string(c.cores) + (c.desktop ? " desktop " : " web ") +
                                 (c.setting ? c.setting : "(unset)");
        EXPECT_EQ(p.stretchOnCpu, c.onCpu) << what;
        EXPECT_EQ(p.holdRasteriserThreads, c.onCpu) << what;
    }
}

TEST(RasterPolicy, SharesTheStretchAmongAtMostFourThreads) {
    const std::pair<int, int> coresThreads[] = {{1, 1}, {2, 2}, {4, 4}, {15, 4}, {0, 1}};
    for (auto [cores, threads] : coresThreads)
        EXPECT_EQ(RasterPolicy::choose("llvmpipe", cores, true, nullptr).stretchThreads, threads)
            << cores << " cores";
}

TEST(RasterPolicy, TheLogLineSaysWhatWasChosenAndFromWhat) {
    const std::string on = RasterPolicy::choose("llvmpipe", 2, true, nullptr).describe();
    EXPECT_NE(on.find("stretch on the processor (2 threads"), std::string::npos) << on;
    EXPECT_NE(on.find("\"llvmpipe\", 2 cores"), std::string::npos) << on;
    const std::string forced = RasterPolicy::choose("llvmpipe", 2, true, "off").describe();
    EXPECT_NE(forced.find(": off ("), std::string::npos) << forced;
    EXPECT_NE(forced.find("SWITCHBACK_SOFTWARE_GL=off"), std::string::npos) << forced;
    const std::string unknown = RasterPolicy::choose("llvmpipe", 2, true, "yes").describe();
    EXPECT_NE(unknown.find("=yes unknown, taken as auto"), std::string::npos) << unknown;
    EXPECT_EQ(on.find('\n'), std::string::npos) << "one line";
}

}  // namespace
