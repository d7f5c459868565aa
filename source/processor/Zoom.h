#pragma once

#include <array>
#include <cmath>

// The editor's zoom: the window drawn at 75 % to 200 % of its 1160 × 680 size, in steps of 25 %. It is
// kept with the instance (an attribute of the saved state's root, absent at 100 %), and the host's
// own display scale applies on top of it.
namespace zoom
{
inline constexpr std::array<float, 6> PAS{0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};

// The step nearest to `z`; 100 % for a value that is not a finite positive number.
inline float permis(float z) noexcept
{
    if (!std::isfinite(z) || z <= 0.0f) return 1.0f;
    float meilleur = 1.0f;
    for (const float p : PAS)
        if (std::abs(p - z) < std::abs(meilleur - z)) meilleur = p;
    return meilleur;
}

// The attribute of the saved state's root that holds it.
inline constexpr const char* ATTRIBUT = "zoom";
} // namespace zoom
