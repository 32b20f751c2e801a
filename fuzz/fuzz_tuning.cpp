// A tuning file as any byte string, read as each kind (a sandbox vehicle, the trailer, a rig,
// the quality presets): it is read or refused with one line naming file, field and reason,
// and what is read holds the bounds its reader promises.

#include <cmath>
#include <string>

#include "engine/render/quality_settings.h"
#include "fuzz/fuzz_target.h"
#include "scenes/bus_model.h"
#include "scenes/drivetrain_tuning.h"

namespace {

template <class Result>
bool refusedInOneLine(const Result& result) {
    if (result) return false;
    FUZZ_CHECK(result.error.message().find('\n') == std::string::npos);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const auto v = game::parseDrivetrainVehicle(text, "vehicle.json"); !refusedInOneLine(v)) {
        FUZZ_CHECK(!v.value->axles.empty());
        FUZZ_CHECK(v.value->minRpm < v.value->maxRpm);
        FUZZ_CHECK(v.value->gearRatios.size() >= 3 && v.value->gearRatios[1] == 0);
        for (float p : v.value->powerKw) FUZZ_CHECK(std::isfinite(p));
    }
    if (const auto t = game::parseDrivetrainTrailer(text, "trailer.json"); !refusedInOneLine(t)) {
        FUZZ_CHECK(!t.value->axleZ.empty());
        FUZZ_CHECK(t.value->mass > 0 && t.value->spring > 0);
    }
    if (const auto r = game::parseRigTuning(text, "rig.json"); !refusedInOneLine(r)) {
        FUZZ_CHECK(r.value->maxDriveForce > 0 && std::isfinite(r.value->maxDriveForce));
        FUZZ_CHECK(!r.value->name.empty() && !r.value->tag.empty());
    }
    if (const auto q = engine::parseQualityPresets(text, "presets.json"); !refusedInOneLine(q)) {
        for (const engine::QualityPreset& p : *q.value) {
            FUZZ_CHECK(p.renderScale >= 0.25f && p.renderScale <= 1);
            FUZZ_CHECK(p.particleBudget >= 0 && p.particleBudget <= 1);
            FUZZ_CHECK((p.shadowResolution & (p.shadowResolution - 1)) == 0);
        }
    }
    return 0;
}
