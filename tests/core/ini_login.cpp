#include "core/Funkcie.h"
#include "core/Shell.h"

#include <gtest/gtest.h>

namespace {

// The core's tests run start-up without the login window of the administration: the user
// code of the INI files stands, with the restriction the settings give. Tests that check
// the login hook itself put their own in its place.
class IniLoginEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        rozsirenia().prihlasenie = [] {
            G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
            G_RESTRICTION_WHERE = podmienkaObmedzenia(G_RESTRICTION_KIND, G_RESTRICTION_LIST);
            return true;
        };
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new IniLoginEnvironment);

} // namespace
