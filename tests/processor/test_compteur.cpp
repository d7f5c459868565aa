#include "CompteAllocations.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

// The real-time tests rely on this counter: show that it does count.
TEST(Compteur, CompteAllocationsEtVerrousDeCeFilSeulement)
{
    if (!compte::COMPTE)
        GTEST_SKIP() << "this build's runtime owns operator new and the mutex functions";
    std::mutex m;
    compte::Compteur c;
    auto p = std::make_unique<int>(3);
    {
        std::lock_guard<std::mutex> verrou(m);
    }
    EXPECT_EQ(c.allocations(), 1);
    EXPECT_EQ(c.verrous(), 1);
}
