#include "CompteAllocations.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

// The real-time tests rely on this counter: show that it does count.
TEST(Compteur, CompteAllocationsEtVerrousDeCeFilSeulement)
{
    std::mutex m;
    compte::Compteur c;
    auto p = std::make_unique<int>(3);
    {
        std::lock_guard<std::mutex> verrou(m);
    }
    if (compte::COMPTE_ALLOCATIONS) EXPECT_EQ(c.allocations(), 1);
    if (compte::COMPTE_VERROUS) EXPECT_EQ(c.verrous(), 1);
}
