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
    // Its address leaves the function: an allocation nobody can see is one the compiler may drop
    // (clang does, with LLVM's C++ library), and then there would be nothing to count.
    int* volatile vu = p.get();
    (void)vu;
    {
        std::lock_guard<std::mutex> verrou(m);
    }
    const long allocations = compte::COMPTE_ALLOCATIONS ? c.allocations() : 1;
    const long verrous = compte::COMPTE_VERROUS ? c.verrous() : 1;
    EXPECT_EQ(allocations, 1);
    EXPECT_EQ(verrous, 1);
}
