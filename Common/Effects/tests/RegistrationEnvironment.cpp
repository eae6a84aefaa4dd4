// The band runner builds its workers by type id: every test runs with the filters registered, as
// a program does after start-up.
#include "Effects/EffectsFilters.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"

#include <gtest/gtest.h>

namespace {
class Registration : public ::testing::Environment {
public:
    void SetUp() override {
        RegisterBlurFilters();
        RegisterArtisticFilters();
        RegisterEffectsFilters();
    }
};
const auto* const g_registration = ::testing::AddGlobalTestEnvironment(new Registration);
}  // namespace
